# The three title modules: one engine, one entry file, each with its own
# title id and its own embedded settings file.
if(TARGET title_engine)
  set(QX_TITLE_MODULES gameselvane gameorrick gamecaldrin)
  set(QX_TITLE_SETTINGS selvane orrick caldrin)
  foreach(id RANGE 2)
    list(GET QX_TITLE_MODULES ${id} module)
    list(GET QX_TITLE_SETTINGS ${id} settings)
    add_qx_title_module(${module} ${id} ${CMAKE_CURRENT_SOURCE_DIR}/settings/${settings}.xml)
  endforeach()
endif()
