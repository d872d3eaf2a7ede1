# add_qx_module(NAME SOURCES... [LIBS libs...])
# Builds a run-time loadable module file NAME.so in the application folder.
# Everything the module links statically stays private to it: hidden
# visibility, no GNU unique symbols, and no re-export of static libraries,
# so each module has its own statics and can really be unloaded. The one
# exported symbol is the entry point (QX_MODULE_ENTRY). The platform library
# stays shared: one runtime for the host and every module.
function(add_qx_module NAME)
  cmake_parse_arguments(QXM "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${NAME} MODULE ${QXM_SOURCES})
  set_target_properties(${NAME} PROPERTIES PREFIX "" SUFFIX ".so")
  target_link_libraries(${NAME} PRIVATE ${QXM_LIBS} qxplatform)
  qx_module_private_flags(${NAME})
  # Clang leaves the sanitizer runtime to the executable, so its symbols are
  # undefined in a module; GCC links it into the module.
  if(NOT (QX_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${NAME} PRIVATE -Wl,--no-undefined)
  endif()
  target_link_options(${NAME} PRIVATE -Wl,--exclude-libs,ALL)
  qx_split_debug_info(${NAME})
endfunction()

# qx_split_debug_info(TARGET): the file in the application folder ships
# without its debug information, which goes to build/debug (see
# SplitDebug.cmake). Most of a module file is debug information that a load
# would only read past. Sanitizer builds keep theirs in place for their reports.
function(qx_split_debug_info TARGET)
  if(QX_SANITIZE OR QX_FUZZ OR NOT CMAKE_OBJCOPY OR NOT CMAKE_READELF)
    return()
  endif()
  add_custom_command(TARGET ${TARGET} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:${TARGET}> -DDEBUG_DIR=${CMAKE_BINARY_DIR}/debug
            -DOBJCOPY=${CMAKE_OBJCOPY} -DREADELF=${CMAKE_READELF} -P ${CMAKE_SOURCE_DIR}/cmake/SplitDebug.cmake
    VERBATIM)
endfunction()

# Flags for code that is linked into modules (static libraries included).
# GCC makes statics of inline functions and template static members GNU
# unique symbols, which the dynamic loader merges across modules even under
# RTLD_LOCAL and which keep a module from ever being unloaded.
function(qx_module_private_flags TARGET)
  set_target_properties(${TARGET} PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${TARGET} PRIVATE -fno-gnu-unique)
  endif()
endfunction()

# add_qx_title_module(NAME ID SETTINGS_XML): one title module from the one
# engine and entry file, with its title id and its settings file embedded.
function(add_qx_title_module NAME ID SETTINGS)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${NAME}_settings.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${SETTINGS} -DOUTPUT=${output} -DSYMBOL=qxEmbeddedSettings
            -P ${CMAKE_SOURCE_DIR}/modules/embed/EmbedFile.cmake
    DEPENDS ${SETTINGS} ${CMAKE_SOURCE_DIR}/modules/embed/EmbedFile.cmake
    COMMENT "Embedding the settings into ${NAME}"
    VERBATIM)
  add_qx_module(${NAME} SOURCES ${CMAKE_SOURCE_DIR}/modules/TitleModule.cpp ${output} LIBS title_engine)
  target_compile_definitions(${NAME} PRIVATE QX_TITLE_ID=${ID})
endfunction()
