# The test driver the e2e tests use, and the e2e tests themselves.
file(GLOB QX_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
if(QX_TEST_SUPPORT_SOURCES)
  add_library(qxtestsupport STATIC ${QX_TEST_SUPPORT_SOURCES})
  target_include_directories(qxtestsupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_link_libraries(qxtestsupport PUBLIC qxplatform pugixml::pugixml)
  # The application folder the test folders link to.
  target_compile_definitions(qxtestsupport PRIVATE QX_APP_DIR="${QX_APP_DIR}")
  qx_add_test(test_e2e e2e LIBS qxtestsupport)
  if(TARGET test_e2e)
    add_dependencies(test_e2e qxrun)
  endif()
endif()
