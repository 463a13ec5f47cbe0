# Versions where Linux shows them, and the Debian package.
#
# The file version (PROJECT_VERSION) is the package's version and, with the product version
# (QUORVEL_PRODUCT_VERSION), is stamped into the program file as an ELF note: `readelf -n`
# lists it under owner "Quorvel", `strings` finds "FileVersion=..." and "ProductVersion=...".

string(LENGTH "FileVersion=${PROJECT_VERSION}" file_version_length)
string(LENGTH "ProductVersion=${QUORVEL_PRODUCT_VERSION}" product_version_length)
# Both texts with their terminating NULs, padded to the 4 bytes notes are aligned to.
math(EXPR QUORVEL_NOTE_TEXT_SIZE "${file_version_length} + 1 + ${product_version_length} + 1")
math(EXPR QUORVEL_NOTE_TEXT_CAPACITY "(${QUORVEL_NOTE_TEXT_SIZE} + 3) / 4 * 4")
configure_file(${PROJECT_SOURCE_DIR}/resources/version/version_note.c.in
               ${CMAKE_BINARY_DIR}/generated/version_note.c @ONLY)
target_sources(QuorvelPlayer PRIVATE ${CMAKE_BINARY_DIR}/generated/version_note.c)

# The package installs everything (program and session components) with the program's tree
# under the configured prefix. Its Depends are the shared libraries dpkg-shlibdeps finds
# (Qt, GStreamer core with fakesink, libsystemd, ...) plus what the player loads by name and so
# no linker sees: the crash reports' disassembler libcapstone4, loaded when a report first
# needs it, and the plugin packages of the elements it makes by name: uridecodebin/decodebin,
# videoconvertscale, audioconvert, audioresample and volume (plugins-base), avidemux and
# jpegdec (plugins-good), the avdec_* decoders (libav) and ximagesink (x). adduser creates the
# quorvel group.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel-player)
# The package and cpack's work folder go into the build folder, wherever cpack is run from.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quorvel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Unattended shop-window video loop player")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvel player team <player@quorvel.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
Plays every AVI file in ${CMAKE_INSTALL_PREFIX}/Movie in an endless muted loop in a
borderless window at the top left of the screen, rescans the folder every minute and
stores crash reports in ${CMAKE_INSTALL_PREFIX}/Errors. Members of the quorvel group may
fill the folder and run the show; a systemd user service restarts it after any fault.
.
Product version ${QUORVEL_PRODUCT_VERSION}, file version ${PROJECT_VERSION}.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "adduser, libcapstone4, gstreamer1.0-plugins-base (>= 1.22), gstreamer1.0-plugins-good (>= 1.22), gstreamer1.0-libav (>= 1.22), gstreamer1.0-x (>= 1.22)")

set(QUORVEL_PREFIX ${CMAKE_INSTALL_PREFIX})
foreach(script postinst postrm)
  configure_file(${PROJECT_SOURCE_DIR}/resources/debian/${script}.in
                 ${CMAKE_BINARY_DIR}/debian/${script} @ONLY)
  list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/${script})
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
