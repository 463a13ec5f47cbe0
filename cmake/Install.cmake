# Install layout. The program's own tree lives under the prefix (default /opt/quorvel-player):
#   <prefix>/bin/QuorvelPlayer    the program
#   <prefix>/bin/QuorvelPlayer.lines  its line table, for the crash reports' source lines
#   <prefix>/Movie/               the clips it plays: the program's folder, cut once more, + Movie
#   <prefix>/Errors/              its crash reports, by the same rule
#   <prefix>/share/autostart/     a desktop autostart entry, for sessions without user systemd
# Its place in the desktop session lives where the session looks for it, outside the prefix:
# the systemd user unit and the icon in the hicolor theme.
#
# Components: "program" is the tree under the prefix alone (`cmake --install build
# --component program --prefix DIR` needs no root); "session" adds the unit and the icons.

set(QUORVEL_SYSTEMD_USER_UNIT_DIR /usr/lib/systemd/user
    CACHE PATH "Where the systemd user unit is installed")
set(QUORVEL_ICON_THEME_DIR /usr/share/icons/hicolor
    CACHE PATH "The hicolor icon theme that receives the program's icon")

install(TARGETS QuorvelPlayer RUNTIME DESTINATION bin COMPONENT program)
# The line table that names functions and source lines in crash reports, beside the program.
install(FILES $<TARGET_FILE:QuorvelPlayer>.lines DESTINATION bin COMPONENT program)
install(DIRECTORY DESTINATION Movie COMPONENT program)
install(DIRECTORY DESTINATION Errors COMPONENT program)

# Installs `template` as `destination`/`name` with @QUORVEL_PROGRAM@ and @QUORVEL_PREFIX@
# filled in when the install runs: `cmake --install --prefix` and CPack choose the prefix then,
# not when the build is configured.
function(quorvel_install_pointing_at_program template destination name component)
  set(generated ${CMAKE_BINARY_DIR}/installed/${name})
  install(CODE "
    set(QUORVEL_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(QUORVEL_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/bin/QuorvelPlayer\")
    configure_file(\"${template}\" \"${generated}\" @ONLY)
    file(INSTALL DESTINATION \"${destination}\" TYPE FILE FILES \"${generated}\")
  " COMPONENT ${component})
endfunction()

quorvel_install_pointing_at_program(
  ${PROJECT_SOURCE_DIR}/resources/session/quorvel-player.desktop.in
  "\${CMAKE_INSTALL_PREFIX}/share/autostart" quorvel-player.desktop program)
quorvel_install_pointing_at_program(
  ${PROJECT_SOURCE_DIR}/resources/session/quorvel-player.service.in
  ${QUORVEL_SYSTEMD_USER_UNIT_DIR} quorvel-player.service session)

foreach(size 16 24 32 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/mainicon/${size}.png
          DESTINATION ${QUORVEL_ICON_THEME_DIR}/${size}x${size}/apps
          RENAME quorvel-player.png COMPONENT session)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/mainicon.svg
        DESTINATION ${QUORVEL_ICON_THEME_DIR}/scalable/apps
        RENAME quorvel-player.svg COMPONENT session)
