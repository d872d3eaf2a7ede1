# The title engine's layers hold: a source of a layer that includes a
# header above it does not compile. Each probe is one include built with
# its layer's include root, and passes when the compiler cannot find it.
if(TARGET title_engine)
  set(QX_LAYER_PROBES
    "title_core:title/save/TSaveGame.h"
    "title_save:title/level/GameScreen.h"
    "title_fenlow:title/windows/TWindowDisplay.h"
    "title_widgets:title/windows/TWindowDisplay.h"
    "title_windows:title/level/GameScreen.h"
    "title_screens:tamrow/Main.h")
  foreach(probe IN LISTS QX_LAYER_PROBES)
    string(REPLACE ":" ";" parts ${probe})
    list(GET parts 0 layer)
    list(GET parts 1 header)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/layer_probes/${layer}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    add_library(probe_${layer} OBJECT EXCLUDE_FROM_ALL ${source})
    target_link_libraries(probe_${layer} PRIVATE ${layer})
    add_test(NAME TitleLayers.${layer}SeesNothingAboveIt
      COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target probe_${layer})
    # One build at a time in the build folder.
    set_tests_properties(TitleLayers.${layer}SeesNothingAboveIt PROPERTIES
      PASS_REGULAR_EXPRESSION "${header}: No such file" RESOURCE_LOCK build_folder)
  endforeach()
endif()
