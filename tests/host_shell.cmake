# The host shell's unit tests.
if(TARGET host_shell)
  qx_add_test(test_qxgamewrapper qxgamewrapper LIBS host_shell)
endif()
