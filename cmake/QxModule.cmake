# add_qx_module(NAME SOURCES... [LIBS libs...])
# Builds a run-time loadable module file NAME.so in the application folder.
# Everything the module links statically stays private to it: hidden
# visibility, no GNU unique symbols, and no re-export of static libraries,
# so each module has its own statics and can really be unloaded.
function(add_qx_module NAME)
  cmake_parse_arguments(QXM "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${NAME} MODULE ${QXM_SOURCES})
  set_target_properties(${NAME} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${NAME} PRIVATE ${QXM_LIBS} qxplatform)
  qx_module_private_flags(${NAME})
  if(NOT QX_SANITIZE)
    target_link_options(${NAME} PRIVATE -Wl,--no-undefined)
  endif()
  target_link_options(${NAME} PRIVATE -Wl,--exclude-libs,ALL)
endfunction()

# Flags for code that is linked into modules (static libraries included).
function(qx_module_private_flags TARGET)
  set_target_properties(${TARGET} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${TARGET} PRIVATE -fno-gnu-unique)
  endif()
endfunction()
