# The advert slot's tests run a local cpp-httplib server (see
# runtime_http.cmake). test_title is made after the area lists are read, so
# the link is added at the end of this folder.
function(qx_link_title_http)
  if(TARGET test_title)
    target_link_libraries(test_title PRIVATE Threads::Threads)
    if(CPP_HTTPLIB_FOUND)
      target_link_libraries(test_title PRIVATE PkgConfig::CPP_HTTPLIB)
    endif()
  endif()
endfunction()
cmake_language(DEFER CALL qx_link_title_http)
