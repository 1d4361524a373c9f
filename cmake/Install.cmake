# What `cmake --install` puts under CMAKE_INSTALL_PREFIX for a Linux desktop: the game in bin/,
# its content and the folders the build writes (sounds, voice, fonts) in share/tideway/, and
# the desktop entry, icons and AppStream metadata under the ids desktops look for.
# The game finds share/tideway/content from bin/ (platform::Content::Locate) and the asset
# folders beside the content (platform::LocateAssetFolder), so any prefix works.
include(GNUInstallDirs)

set(TIDEWAY_APP_ID io.github.tideway.Tideway)
set(TIDEWAY_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging/linux)
set(TIDEWAY_ICON_SVG ${TIDEWAY_PACKAGING_DIR}/${TIDEWAY_APP_ID}.svg)

# The PNG icons are painted from the one SVG at build time, so they never drift from it.
add_executable(tideway_iconraster tools/iconraster.cpp)
target_link_libraries(tideway_iconraster PRIVATE tideway_platform)
target_compile_options(tideway_iconraster PRIVATE -O2)
# 192 and 512 are also the browser build's home-screen icons.
set(TIDEWAY_ICON_SIZES 48 192 256 512)
set(ICON_OUTPUTS)
foreach(size ${TIDEWAY_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${TIDEWAY_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND tideway_iconraster ${TIDEWAY_ICON_SVG} ${size} ${png}
    DEPENDS tideway_iconraster ${TIDEWAY_ICON_SVG}
    COMMENT "Painting the ${size}x${size} icon")
  list(APPEND ICON_OUTPUTS ${png})
endforeach()
add_custom_target(tideway_icons ALL DEPENDS ${ICON_OUTPUTS})

set(TIDEWAY_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/tideway)
install(TARGETS tideway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content DESTINATION ${TIDEWAY_INSTALL_DATA})
install(DIRECTORY ${SOUND_DIR} ${VOICE_DIR} ${FONT_DIR} DESTINATION ${TIDEWAY_INSTALL_DATA}
        PATTERN "*.stamp" EXCLUDE)
# The fonts' licence asks that it travel with them.
if(EXISTS /usr/share/doc/fonts-dejavu-core/copyright)
  install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION ${TIDEWAY_INSTALL_DATA}/fonts RENAME LICENSE)
endif()
install(FILES ${TIDEWAY_PACKAGING_DIR}/${TIDEWAY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TIDEWAY_PACKAGING_DIR}/${TIDEWAY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TIDEWAY_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${TIDEWAY_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${TIDEWAY_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The install test installs this very build tree into a scratch prefix. Its definitions go
# on its own file, so that changing them does not rebuild every test.
if(TARGET tideway_tests)
  set_property(SOURCE tests/install/install_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    TIDEWAY_CMAKE="${CMAKE_COMMAND}"
    TIDEWAY_BUILD_DIR="${CMAKE_BINARY_DIR}"
    TIDEWAY_APP_ID="${TIDEWAY_APP_ID}")
  add_dependencies(tideway_tests tideway_icons)
endif()
