# The browser build's outputs, all in ${CMAKE_BINARY_DIR}/site, ready to serve as they are:
# the page and its script, the wasm, two data packages (the game, then the voices, fetched
# once the game runs), the manifest and the service worker, each also brotli- and gzip-compressed.
# The sounds and voices are made by the desktop build's tools, which must run on this machine.
set(TIDEWAY_HOST_BUILD "${CMAKE_SOURCE_DIR}/build/release" CACHE PATH "A desktop build whose sounds/ and voice/ the page packs")
set(site "${CMAKE_BINARY_DIR}/site")
set(stage "${CMAKE_BINARY_DIR}/stage")
set(packager /usr/share/emscripten/tools/file_packager.py)
find_program(PYTHON3 python3 REQUIRED)
find_program(NODE node REQUIRED)

# Optimised for speed (-O2) where a phone runs hot code: the engine's maths, physics, sea,
# renderer and the sprite and font painting of the start; for size (-Os) where the code is
# large and runs seldom: the behaviours, the reflection and loading of scenes, the hosts.
# Measured in Chromium: -Os throughout painted the sprites in 2.7 s (its clang inlines almost
# nothing at -Os), -O2 throughout in 0.33 s for a 2.45 MB wasm, over the 2 MB it may weigh.
set(cold_sources ${GAME_SOURCES} ${APP_LIB_SOURCES})
file(GLOB_RECURSE cold_platform CONFIGURE_DEPENDS src/platform/reflect/*.cpp src/platform/data/*.cpp
  src/platform/ads/*.cpp src/platform/anim/*.cpp src/platform/audio/*.cpp src/platform/prefs/*.cpp
  src/platform/system/*.cpp src/platform/log/*.cpp src/platform/ui/*.cpp src/platform/tween/*.cpp
  src/platform/input/*.cpp)
# Of the interface, the painting at the start is hot.
list(REMOVE_ITEM cold_platform ${CMAKE_SOURCE_DIR}/src/platform/ui/VectorRaster.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/ui/SpriteLibrary.cpp ${CMAKE_SOURCE_DIR}/src/platform/ui/SpriteFile.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/ui/Font.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/ui/TextLayout.cpp)
set_source_files_properties(${cold_sources} ${cold_platform} PROPERTIES COMPILE_OPTIONS "-Os")

add_executable(tideway src/app/web/WebMain.cpp)
target_link_libraries(tideway PRIVATE tideway_app)
set_target_properties(tideway PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}" SUFFIX ".js")
target_link_options(tideway PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1
  -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','allocateUTF8','addRunDependency','removeRunDependency','FS']"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/game-module.js")
# emscripten's JS optimiser needs Debian's node-acorn, which a node from elsewhere does not look for.
set_property(TARGET tideway PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
set_property(TARGET tideway APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/game-module.js")

# The game's data: content, sounds and fonts, mounted at /tideway as beside a desktop binary.
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
set(fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
add_custom_command(
  OUTPUT "${site}/game.data" "${site}/game-data.js"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${stage}/game"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/content" "${stage}/game/content"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${TIDEWAY_HOST_BUILD}/sounds" "${stage}/game/sounds"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${stage}/game/sounds/sounds.stamp"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${stage}/game/fonts"
  COMMAND ${CMAKE_COMMAND} -E copy ${fonts} "${stage}/game/fonts"
  COMMAND ${PYTHON3} ${packager} "${site}/game.data" --preload "${stage}/game@/tideway"
          --js-output="${site}/game-data.js"
  DEPENDS ${content_files} "${TIDEWAY_HOST_BUILD}/sounds/sounds.stamp" ${fonts}
  COMMENT "Packing the game's data for the page")

add_custom_command(
  OUTPUT "${site}/voice.data" "${site}/voice-data.js"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${stage}/voice"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${TIDEWAY_HOST_BUILD}/voice" "${stage}/voice"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${stage}/voice/voice.stamp"
  COMMAND ${PYTHON3} ${packager} "${site}/voice.data" --preload "${stage}/voice@/tideway/voice"
          --js-output="${site}/voice-data.js"
  DEPENDS "${TIDEWAY_HOST_BUILD}/voice/voice.stamp"
  COMMENT "Packing the captain's voice for the page")

# The page's own files, then the service worker's list and the compressed copies of everything.
file(GLOB page_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/page/*")
# The desktop's icon, painted by the desktop build.
set(icon_svg "${CMAKE_SOURCE_DIR}/packaging/linux/io.github.tideway.Tideway.svg")
add_custom_command(
  OUTPUT "${site}/site.stamp"
  COMMAND ${CMAKE_COMMAND} -E copy ${page_files} "${site}"
  COMMAND ${CMAKE_COMMAND} -E copy "${icon_svg}" "${site}/icon.svg"
  COMMAND ${CMAKE_COMMAND} -E copy "${TIDEWAY_HOST_BUILD}/icons/192x192/io.github.tideway.Tideway.png" "${site}/icon-192.png"
  COMMAND ${CMAKE_COMMAND} -E copy "${TIDEWAY_HOST_BUILD}/icons/512x512/io.github.tideway.Tideway.png" "${site}/icon-512.png"
  COMMAND ${NODE} "${CMAKE_SOURCE_DIR}/web/tools/finish-site.mjs" "${site}"
  COMMAND ${CMAKE_COMMAND} -E touch "${site}/site.stamp"
  DEPENDS tideway ${page_files} "${icon_svg}" "${site}/game.data" "${site}/voice.data" "${CMAKE_SOURCE_DIR}/web/tools/finish-site.mjs"
  COMMENT "Finishing the page: service worker list, brotli and gzip")
add_custom_target(tideway_site ALL DEPENDS "${site}/site.stamp")
