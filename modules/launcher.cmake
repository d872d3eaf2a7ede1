# The launcher: the module named game, with its settings and its five
# generated pictures embedded.
if(TARGET launcher)
  set(QX_LAUNCHER_EMBEDDED ${CMAKE_CURRENT_BINARY_DIR}/game_settings.cpp)
  add_custom_command(
    OUTPUT ${QX_LAUNCHER_EMBEDDED}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/settings/launcher.xml
            -DOUTPUT=${QX_LAUNCHER_EMBEDDED} -DSYMBOL=qxLauncherSettings
            -P ${CMAKE_SOURCE_DIR}/modules/embed/EmbedFile.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/settings/launcher.xml ${CMAKE_SOURCE_DIR}/modules/embed/EmbedFile.cmake
    COMMENT "Embedding the launcher's settings"
    VERBATIM)
  set(QX_LAUNCHER_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/LauncherModule.cpp ${QX_LAUNCHER_EMBEDDED})
  # The pictures come from the generated content.
  set(QX_CONTENTGEN_STAMP ${CMAKE_BINARY_DIR}/tools/contentgen/contentgen.stamp)
  foreach(picture IN ITEMS orrick caldrin selvane moregames quit)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/game_picture_${picture}.cpp)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${QX_APP_DIR}/launcher/${picture}.png -DOUTPUT=${out}
              -DSYMBOL=qxLauncherPicture_${picture} -P ${CMAKE_SOURCE_DIR}/modules/embed/EmbedFile.cmake
      DEPENDS ${QX_CONTENTGEN_STAMP} ${CMAKE_SOURCE_DIR}/modules/embed/EmbedFile.cmake
      COMMENT "Embedding the launcher picture ${picture}"
      VERBATIM)
    list(APPEND QX_LAUNCHER_SOURCES ${out})
  endforeach()
  add_qx_module(game SOURCES ${QX_LAUNCHER_SOURCES} LIBS launcher)
  add_dependencies(game contentgen_data)
endif()
