# The three title modules with training switched on in their embedded
# settings; built for the e2e tests only, never shipped.
if(TARGET title_engine)
  set(QX_TRAINING_MODULE_DIR ${CMAKE_BINARY_DIR}/tests/training_modules)
  set(QX_TRAINING_MODULES gameselvane gameorrick gamecaldrin)
  set(QX_TRAINING_SETTINGS selvane orrick caldrin)
  set(QX_TRAINING_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/training/TrainingSettings.cmake)
  set(QX_TRAINING_TARGETS)
  foreach(id RANGE 2)
    list(GET QX_TRAINING_MODULES ${id} module)
    list(GET QX_TRAINING_SETTINGS ${id} settings)
    set(input ${CMAKE_SOURCE_DIR}/modules/settings/${settings}.xml)
    set(xml ${CMAKE_CURRENT_BINARY_DIR}/training/${settings}_training.xml)
    add_custom_command(
      OUTPUT ${xml}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/training
      COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${xml} -P ${QX_TRAINING_SCRIPT}
      DEPENDS ${input} ${QX_TRAINING_SCRIPT}
      COMMENT "Switching training on in ${settings}.xml"
      VERBATIM)
    add_qx_title_module(${module}_training ${id} ${xml})
    set_target_properties(${module}_training PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${QX_TRAINING_MODULE_DIR}
      BUILD_RPATH "${QX_APP_DIR}")
    list(APPEND QX_TRAINING_TARGETS ${module}_training)
  endforeach()

  # test_e2e is made later in this folder's lists.
  function(qx_wire_training_modules)
    if(TARGET test_e2e)
      add_dependencies(test_e2e ${QX_TRAINING_TARGETS})
      target_compile_definitions(test_e2e PRIVATE QX_TRAINING_MODULE_DIR="${QX_TRAINING_MODULE_DIR}")
    endif()
  endfunction()
  cmake_language(DEFER CALL qx_wire_training_modules)
endif()
