# The host bridge with its services and the real launcher and title modules.
if(TARGET qxtestsupport AND TARGET host_shell AND TARGET game)
  qx_add_test(test_host_bridge host_bridge LIBS qxtestsupport host_shell)
  if(TARGET test_host_bridge)
    add_dependencies(test_host_bridge game gameselvane gameorrick gamecaldrin)
  endif()
endif()
