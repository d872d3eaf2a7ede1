# cmake -DFILE=<code file> -DDEBUG_DIR=<folder> -DOBJCOPY=... -DREADELF=... -P SplitDebug.cmake
# Moves FILE's debug information into DEBUG_DIR/<name>.debug, leaves a debug
# link in FILE, and files the debug file under its build id as well
# (DEBUG_DIR/.build-id/xx/yyyy.debug), where gdb finds it once told
# `set debug-file-directory DEBUG_DIR`.
get_filename_component(name ${FILE} NAME)
set(debug ${DEBUG_DIR}/${name}.debug)
file(MAKE_DIRECTORY ${DEBUG_DIR})
execute_process(COMMAND ${OBJCOPY} --only-keep-debug ${FILE} ${debug} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${OBJCOPY} --strip-debug --add-gnu-debuglink=${debug} ${FILE} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${READELF} -n ${FILE} OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
if(notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
  file(MAKE_DIRECTORY ${DEBUG_DIR}/.build-id/${CMAKE_MATCH_1})
  file(CREATE_LINK ../../${name}.debug ${DEBUG_DIR}/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug SYMBOLIC)
endif()
