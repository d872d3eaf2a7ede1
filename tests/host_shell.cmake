# The host shell's unit tests; the module side of the bridge is linked in
# so the services can be called as a module calls them; the content
# generator's writers make the asset modules the tests load.
if(TARGET host_shell)
  qx_add_test(test_qxgamewrapper qxgamewrapper DIRS ui LIBS host_shell qxgameapi qxservicetest contentgen_core)
endif()
# The picker's tests read the real picker module.
if(TARGET test_qxgamewrapper AND TARGET combopicker)
  add_dependencies(test_qxgamewrapper combopicker)
endif()
