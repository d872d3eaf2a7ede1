# The launcher module driven headless through its game API, as the host drives it.
if(TARGET qxtestsupport AND TARGET game)
  qx_add_test(test_launcher launcher LIBS qxtestsupport qxgameapi)
  if(TARGET test_launcher)
    target_sources(test_launcher PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qxgameapi/TestHost.cpp)
    add_dependencies(test_launcher game gameselvane gameorrick gamecaldrin)
  endif()
endif()
