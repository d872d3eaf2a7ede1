# Two modules that carry their own copy of the game API library, for the
# library's tests: each copy must keep statics of its own.
if(TARGET qxgameapi)
  set(QX_GAMEAPI_TEST_MODULE_DIR ${CMAKE_BINARY_DIR}/tests/qxgameapi_modules)
  foreach(id IN ITEMS alpha beta)
    add_qx_module(qxgameapi_module_${id}
      SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/qxgameapi_module/ApiModule.cpp LIBS qxgameapi)
    target_compile_definitions(qxgameapi_module_${id} PRIVATE API_MODULE_GAME_ID="game.${id}")
    set_target_properties(qxgameapi_module_${id} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${QX_GAMEAPI_TEST_MODULE_DIR} BUILD_RPATH "${QX_APP_DIR}")
  endforeach()

  # The test executable is defined after the *.cmake files are read.
  function(qx_gameapi_wire_test_modules)
    if(TARGET test_qxgameapi)
      add_dependencies(test_qxgameapi qxgameapi_module_alpha qxgameapi_module_beta)
      target_compile_definitions(test_qxgameapi PRIVATE
        QX_GAMEAPI_TEST_MODULE_DIR="${QX_GAMEAPI_TEST_MODULE_DIR}")
    endif()
  endfunction()
  cmake_language(DEFER CALL qx_gameapi_wire_test_modules)
endif()
