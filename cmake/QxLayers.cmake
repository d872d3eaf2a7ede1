# qx_layer_headers(TARGET ENTRY...): the target's headers, and those of
# whatever links it, are found only through an include root of its own that
# holds links to just these entries of src/: folders ("title/save") or single
# headers ("tamrow/QXGameLib.h"). An include of another layer's header
# ("title/..." from the platform, "qxgamewrapper/..." from a title) then fails
# to compile instead of tying the layers together.
function(qx_layer_headers TARGET)
  set(root ${CMAKE_BINARY_DIR}/include/${TARGET})
  file(MAKE_DIRECTORY ${root})
  foreach(entry IN LISTS ARGN)
    set(source ${CMAKE_SOURCE_DIR}/src/${entry})
    if(EXISTS ${source} AND NOT EXISTS ${root}/${entry})
      get_filename_component(parent ${root}/${entry} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${source} ${root}/${entry} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${TARGET} PUBLIC ${root})
endfunction()

# The include root of a target made with qx_layer_headers.
function(qx_layer_root TARGET OUT)
  set(${OUT} ${CMAKE_BINARY_DIR}/include/${TARGET} PARENT_SCOPE)
endfunction()
