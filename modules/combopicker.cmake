# The multi-mode picker: its display tree's layout, generated with its
# pictures, embedded in the module; the pictures are files of the
# application folder.
if(TARGET combopicker_art)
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
endif()
