# The multi-mode picker: a display tree built from its generated layout,
# embedded in the module; its pictures are files of the application folder.
file(GLOB_RECURSE QX_PICKER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/combopicker/*.cpp)
add_library(combopicker_art STATIC ${QX_PICKER_SOURCES})
# The picker sees the platform and its own folder, never the host's code.
if(COMMAND qx_layer_headers)
  qx_layer_headers(combopicker_art combopicker)
else()
  set(QX_PICKER_INCLUDE ${CMAKE_BINARY_DIR}/include/combopicker_art)
  file(MAKE_DIRECTORY ${QX_PICKER_INCLUDE})
  if(NOT EXISTS ${QX_PICKER_INCLUDE}/combopicker)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/combopicker ${QX_PICKER_INCLUDE}/combopicker SYMBOLIC)
  endif()
  target_include_directories(combopicker_art PUBLIC ${QX_PICKER_INCLUDE})
endif()
target_link_libraries(combopicker_art PUBLIC qxplatform)
qx_module_private_flags(combopicker_art)

set(QX_PICKER_LAYOUT ${CMAKE_CURRENT_BINARY_DIR}/combopicker_layout.cpp)
add_custom_command(
  OUTPUT ${QX_PICKER_LAYOUT}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${QX_APP_DIR}/combopicker/layout.json -DOUTPUT=${QX_PICKER_LAYOUT}
          -DSYMBOL=qxPickerLayout -P ${CMAKE_SOURCE_DIR}/modules/embed/EmbedFile.cmake
  DEPENDS ${CMAKE_BINARY_DIR}/tools/contentgen/contentgen.stamp ${CMAKE_SOURCE_DIR}/modules/embed/EmbedFile.cmake
  COMMENT "Embedding the picker's layout"
  VERBATIM)
add_qx_module(combopicker SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PickerModule.cpp ${QX_PICKER_LAYOUT}
              LIBS combopicker_art)
add_dependencies(combopicker contentgen_data)
