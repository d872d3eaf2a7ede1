# The three title modules: one engine, one entry file, each with its own
# title id and its own embedded settings file.
if(TARGET title_engine)
  set(QX_TITLE_MODULES gameselvane gameorrick gamecaldrin)
  set(QX_TITLE_SETTINGS selvane orrick caldrin)
  foreach(id RANGE 2)
    list(GET QX_TITLE_MODULES ${id} module)
    list(GET QX_TITLE_SETTINGS ${id} settings)
    set(input ${CMAKE_CURRENT_SOURCE_DIR}/settings/${settings}.xml)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${module}_settings.cpp)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=qxEmbeddedSettings
              -P ${CMAKE_CURRENT_SOURCE_DIR}/embed/EmbedFile.cmake
      DEPENDS ${input} ${CMAKE_CURRENT_SOURCE_DIR}/embed/EmbedFile.cmake
      COMMENT "Embedding ${settings}.xml into ${module}"
      VERBATIM)
    add_qx_module(${module} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TitleModule.cpp ${output} LIBS title_engine)
    target_compile_definitions(${module} PRIVATE QX_TITLE_ID=${id})
  endforeach()
endif()
