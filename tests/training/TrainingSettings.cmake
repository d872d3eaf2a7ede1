# cmake -DINPUT=settings.xml -DOUTPUT=settings_training.xml -P TrainingSettings.cmake
# Copies a title's shipped settings with training switched on; the shipped
# file stays the one source of every other setting.
if(NOT INPUT OR NOT OUTPUT)
  message(FATAL_ERROR "TrainingSettings.cmake needs -DINPUT=<settings.xml> -DOUTPUT=<file>")
endif()
file(READ "${INPUT}" text)
set(off "<TrainingMode>false</TrainingMode>")
string(FIND "${text}" "${off}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds no ${off}: cannot switch training on")
endif()
string(REPLACE "${off}" "<TrainingMode>true</TrainingMode>" text "${text}")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
