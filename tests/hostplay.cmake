# The whole application played as a person would: the host, the launcher and
# each title, in process (to find the scene items to tap) and then as the
# qxgamewrapper process running the same input script.
if(TARGET qxtestsupport AND TARGET host_shell AND TARGET game)
  qx_add_test(test_host_play hostplay LIBS qxtestsupport host_shell qxservicetest)
  if(TARGET test_host_play)
    function(qx_wire_host_play)
      if(TARGET qxgamewrapper)
        add_dependencies(test_host_play qxgamewrapper)
      endif()
    endfunction()
    cmake_language(DEFER CALL qx_wire_host_play)
    add_dependencies(test_host_play game combopicker gameselvane gameorrick gamecaldrin contentgen_data)
  endif()
endif()
