# The checksum stamp of a Windows program file, for the crash reporter's damage check at start.

# The tool that stamps the PE image checksum into a program file after linking, built for the
# machine that builds.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/stamp_pe_checksum
                 ${CMAKE_BINARY_DIR}/tools/stamp_pe_checksum)

# quorvel_stamp_checksum(<target>): after every link of <target>, stamps the standard image
# checksum of its program file into the optional header's CheckSum field, for the damage check
# at start. Anything that changes the file afterwards (strip, a resource editor) makes the
# check fail, so the program is installed unstripped. Call it after quorvel_line_table: its
# steps run in the order they are added, and the checksum covers the file as it ships.
function(quorvel_stamp_checksum target)
  add_dependencies(${target} quorvel_stamp_pe_checksum_tool)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${QUORVEL_STAMP_PE_CHECKSUM} $<TARGET_FILE:${target}>
    COMMENT "Stamping the image checksum of ${target}"
    VERBATIM)
endfunction()
