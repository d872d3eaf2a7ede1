# The host shell run as a process: a test-only module named game, in a test
# folder of its own (never build/app, where the launcher is the module
# named game).
if(TARGET qxgameapi AND TARGET qxgamewrapper)
  set(QX_HOST_TEST_APP_DIR ${CMAKE_BINARY_DIR}/tests/hostapp)
  add_qx_module(hostgame SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/modules/hostgame/HostGameModule.cpp LIBS qxgameapi)
  set_target_properties(hostgame PROPERTIES OUTPUT_NAME game LIBRARY_OUTPUT_DIRECTORY ${QX_HOST_TEST_APP_DIR}
    BUILD_RPATH "${QX_APP_DIR}")

  function(qx_wire_host_e2e)
    if(TARGET test_e2e)
      add_dependencies(test_e2e hostgame qxgamewrapper)
      target_compile_definitions(test_e2e PRIVATE QX_HOST_TEST_APP_DIR="${QX_HOST_TEST_APP_DIR}")
      if(TARGET qxstuckresolver)
        add_dependencies(test_e2e qxstuckresolver)
        target_compile_definitions(test_e2e PRIVATE QX_STUCK_RESOLVER="$<TARGET_FILE:qxstuckresolver>")
      endif()
    endif()
    if(TARGET test_qxgamewrapper)
      add_dependencies(test_qxgamewrapper hostgame)
      target_compile_definitions(test_qxgamewrapper PRIVATE QX_HOST_TEST_APP_DIR="${QX_HOST_TEST_APP_DIR}")
    endif()
  endfunction()
  cmake_language(DEFER CALL qx_wire_host_e2e)
endif()
