# Modules the loader's tests load; built for the tests only, never shipped.
set(QX_TEST_MODULE_DIR ${CMAKE_BINARY_DIR}/tests/modules)
set(QX_TEST_MODULES_SRC ${CMAKE_CURRENT_SOURCE_DIR}/modules)

# Linked into every probe module; each must end up with its own statics.
add_library(qxtest_modulestatics STATIC ${QX_TEST_MODULES_SRC}/common/ModuleStatics.cpp)
target_include_directories(qxtest_modulestatics PUBLIC ${QX_TEST_MODULES_SRC}/common)
qx_module_private_flags(qxtest_modulestatics)

# NAME ID FRAME_RATE WIDTH HEIGHT BROKEN (a document constructor that throws)
function(qx_test_probe_module NAME ID RATE WIDTH HEIGHT BROKEN)
  add_qx_module(${NAME} SOURCES ${QX_TEST_MODULES_SRC}/probe/ProbeModule.cpp LIBS qxtest_modulestatics)
  target_compile_definitions(${NAME} PRIVATE PROBE_ID="${ID}" PROBE_FRAME_RATE=${RATE}
    PROBE_WIDTH=${WIDTH} PROBE_HEIGHT=${HEIGHT} PROBE_BROKEN=${BROKEN})
  set_target_properties(${NAME} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${QX_TEST_MODULE_DIR}
    BUILD_RPATH "${QX_APP_DIR}")
endfunction()

qx_test_probe_module(probe_alpha alpha 30 600 1024 0)
qx_test_probe_module(probe_beta beta 24 1024 600 0)
qx_test_probe_module(probe_broken broken 60 10 10 1)

# A shared library that is not a module (no entry point).
add_library(probe_plain MODULE ${QX_TEST_MODULES_SRC}/plain/PlainLibrary.cpp)
set_target_properties(probe_plain PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${QX_TEST_MODULE_DIR})

# The loader's tests load these modules and run qxrun with them.
function(qx_wire_loader_test_modules)
  if(TARGET test_runtime)
    add_dependencies(test_runtime probe_alpha probe_beta probe_broken probe_plain qxrun)
    target_compile_definitions(test_runtime PRIVATE QX_TEST_MODULE_DIR="${QX_TEST_MODULE_DIR}")
  endif()
endfunction()
cmake_language(DEFER CALL qx_wire_loader_test_modules)

# Modules the host bridge's tests load: each meets the host in its own way.
# NAME ID READY (0 constructor, 1 later, 2 never) CREATES HAS_API FRAME_RATE
if(TARGET qxgameapi)
  function(qx_test_handshake_module NAME ID READY CREATES HAS_API RATE)
    add_qx_module(${NAME} SOURCES ${QX_TEST_MODULES_SRC}/handshake/HandshakeModule.cpp LIBS qxgameapi)
    target_compile_definitions(${NAME} PRIVATE HANDSHAKE_ID="${ID}" HANDSHAKE_READY=${READY}
      HANDSHAKE_CREATES=${CREATES} HANDSHAKE_HAS_API=${HAS_API} HANDSHAKE_FRAME_RATE=${RATE})
    set_target_properties(${NAME} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${QX_TEST_MODULE_DIR}
      BUILD_RPATH "${QX_APP_DIR}")
  endfunction()
  qx_test_handshake_module(hs_ready_ctor ready_ctor 0 1 1 24)
  qx_test_handshake_module(hs_ready_later ready_later 1 1 1 30)
  qx_test_handshake_module(hs_never_ready never_ready 2 1 1 30)
  qx_test_handshake_module(hs_no_create no_create 2 0 1 30)
  qx_test_handshake_module(hs_no_api no_api 0 1 0 30)

  function(qx_wire_handshake_test_modules)
    if(TARGET test_qxgamewrapper)
      add_dependencies(test_qxgamewrapper hs_ready_ctor hs_ready_later hs_never_ready hs_no_create hs_no_api
        probe_plain gameselvane)
      target_compile_definitions(test_qxgamewrapper PRIVATE QX_TEST_MODULE_DIR="${QX_TEST_MODULE_DIR}")
    endif()
  endfunction()
  cmake_language(DEFER CALL qx_wire_handshake_test_modules)
endif()
