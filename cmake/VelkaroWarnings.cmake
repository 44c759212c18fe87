# Warnings on our own code only, target by target (never through add_compile_options, which
# would reach every target of the tree and whatever a parent project adds):
#
#   velkaro_warnings(<target>...)
#       -Wall -Wextra, and -Werror when VELKARO_WERROR is ON. The test command and CI turn it
#       on; a plain configure leaves it off, so a user's or a packager's build, with any build
#       type and any newer compiler, is never stopped by a warning.
function(velkaro_warnings)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(VELKARO_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endforeach()
endfunction()
