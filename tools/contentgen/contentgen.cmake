# The sample-content generator and the data set it writes into build/app.
find_package(Threads REQUIRED)
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
find_path(MP3LAME_INCLUDE_DIR lame/lame.h REQUIRED)

set(CONTENTGEN_LIB_SOURCES ${CONTENTGEN_SOURCES})
list(FILTER CONTENTGEN_LIB_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(contentgen_core STATIC ${CONTENTGEN_LIB_SOURCES})
target_include_directories(contentgen_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${MP3LAME_INCLUDE_DIR})
target_link_libraries(contentgen_core PUBLIC PkgConfig::SDL2 ZLIB::ZLIB nlohmann_json::nlohmann_json
                      ${MP3LAME_LIBRARY} Threads::Threads)

# `unpack` reads with the platform's own packed-image reader; its few sources
# are compiled in so the tool does not need the whole platform library.
set(QX_CODEC_DIR ${CMAKE_SOURCE_DIR}/src/platform/codec)
add_executable(contentgen ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp
  ${QX_CODEC_DIR}/Inflater.cpp ${QX_CODEC_DIR}/PackedImage.cpp ${QX_CODEC_DIR}/PagePrefaulter.cpp
  ${QX_CODEC_DIR}/PageReservation.cpp ${QX_CODEC_DIR}/PixelBuffer.cpp
  ${QX_CODEC_DIR}/Rc4.cpp ${QX_CODEC_DIR}/Rc4KeyStream.cpp ${QX_CODEC_DIR}/Zlib.cpp)
qx_layer_root(qxplatform QX_PLATFORM_HEADERS)
target_include_directories(contentgen PRIVATE ${QX_PLATFORM_HEADERS})
target_link_libraries(contentgen PRIVATE contentgen_core PkgConfig::LIBDEFLATE)
# A build tool, not part of the application folder.
set_target_properties(contentgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

file(GLOB CONTENTGEN_MANIFESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/manifests/*.json
     ${CMAKE_CURRENT_SOURCE_DIR}/manifests/overlays/*.xml)
set(CONTENTGEN_STAMP ${CMAKE_CURRENT_BINARY_DIR}/contentgen.stamp)
add_custom_command(
  OUTPUT ${CONTENTGEN_STAMP}
  COMMAND contentgen generate --manifests ${CMAKE_CURRENT_SOURCE_DIR}/manifests --out ${QX_APP_DIR}
          --stamp ${CONTENTGEN_STAMP}
  DEPENDS contentgen ${CONTENTGEN_MANIFESTS}
  COMMENT "Generating the sample data set in ${QX_APP_DIR}"
  VERBATIM)
add_custom_target(contentgen_data ALL DEPENDS ${CONTENTGEN_STAMP})
