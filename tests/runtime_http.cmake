# The web-request tests run a local cpp-httplib server. Debian ships it as a
# compiled library (pkg-config cpp-httplib); elsewhere it may be header only.
find_package(Threads REQUIRED)
pkg_check_modules(CPP_HTTPLIB QUIET IMPORTED_TARGET cpp-httplib)
if(TARGET test_runtime)
  target_link_libraries(test_runtime PRIVATE Threads::Threads)
  if(CPP_HTTPLIB_FOUND)
    target_link_libraries(test_runtime PRIVATE PkgConfig::CPP_HTTPLIB)
  endif()
endif()

# The exit tests' child process (one request in flight, then the end) and
# the stand-in resolver that hangs every name look-up, preloaded into it.
add_executable(url_exit_probe ${CMAKE_CURRENT_SOURCE_DIR}/support/exitprobe/URLExitProbe.cpp)
target_link_libraries(url_exit_probe PRIVATE qxplatform ${CMAKE_DL_LIBS})
set_target_properties(url_exit_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
  BUILD_RPATH "${QX_APP_DIR}")
add_library(qxstuckresolver SHARED ${CMAKE_CURRENT_SOURCE_DIR}/support/exitprobe/StuckResolver.cpp)
target_link_libraries(qxstuckresolver PRIVATE ${CMAKE_DL_LIBS})
# Preloaded ahead of everything: no sanitizer runtime of its own.
target_compile_options(qxstuckresolver PRIVATE -fno-sanitize=all)
target_link_options(qxstuckresolver PRIVATE -fno-sanitize=all)
set_target_properties(qxstuckresolver PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
if(TARGET test_runtime)
  add_dependencies(test_runtime url_exit_probe qxstuckresolver)
  target_compile_definitions(test_runtime PRIVATE QX_EXIT_PROBE="$<TARGET_FILE:url_exit_probe>"
    QX_STUCK_RESOLVER="$<TARGET_FILE:qxstuckresolver>")
endif()
