# quorel_strip_debug_info(target): after each link the target's debug
# information moves into <file>.debug beside it, and the file keeps only a
# .gnu_debuglink naming that file (with its checksum), so a debugger still
# finds the symbols while the shipped file stays small.
function(quorel_strip_debug_info target)
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "quorel_strip_debug_info: no objcopy for ${target}")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}> $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --strip-unneeded
            --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Moving the debug information of ${target} into its .debug file"
    VERBATIM)
endfunction()
