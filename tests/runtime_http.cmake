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
