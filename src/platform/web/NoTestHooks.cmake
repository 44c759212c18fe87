# The players' page carries none of the web tests' hooks (run by the velkaro_page target of a
# build without VELKARO_WEB_TEST_HOOKS, after AppShell.cmake): no file the page serves (the HTML,
# the scripts and their source map, the module) names the probe, its page functions, its script
# or its failing hook. A build that finds one fails, naming the file and the name.
# Inputs: OUT (the laid-out page).
set(names velkaroProbe failInHook velkaro_probe ProbeFailingHook "probe[.]js")
file(GLOB served ${OUT}/*.html ${OUT}/*.js ${OUT}/*.wasm ${OUT}/*.map)
if(NOT served)
  message(FATAL_ERROR "No page in ${OUT} to check for the web tests' hooks")
endif()
foreach(file IN LISTS served)
  foreach(name IN LISTS names)
    # STRINGS reads a binary file's text runs as well, and a .gz copy is checked by its source.
    if(NOT file MATCHES "\\.gz$")
      file(STRINGS ${file} found REGEX "${name}" LIMIT_COUNT 1)
      if(found)
        message(FATAL_ERROR "The players' page carries the web tests' hook ${name}: ${file}")
      endif()
    endif()
  endforeach()
endforeach()
