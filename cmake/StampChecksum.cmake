# The checksum stamp of a Linux program file, for the crash reporter's damage check at start.

# The tool that stamps a program file's checksum into it after linking.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/stamp_checksum
                 ${CMAKE_BINARY_DIR}/tools/stamp_checksum)

# quorvel_stamp_checksum(<target>): after every link of <target>, stamps the checksum of its
# program file into it, for the damage check at start. Anything that changes the file
# afterwards (strip, RPATH rewriting at install) makes the check fail, so the target is built
# with its install RPATH and must be installed unstripped. Call it after quorvel_line_table:
# its steps run in the order they are added, and the checksum covers the file as it ships.
function(quorvel_stamp_checksum target)
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND quorvel_stamp_checksum_tool $<TARGET_FILE:${target}>
    COMMENT "Stamping the checksum of ${target}"
    VERBATIM)
endfunction()
