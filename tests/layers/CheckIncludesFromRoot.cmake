# cmake -DROOT=<folder> -P CheckIncludesFromRoot.cmake
# Fails when a file below ROOT includes a header by a path that is found from the file's own
# folder (as "desktop/sdl/GameWindow.h" is from src/platform/) or that climbs with "..". A
# compiler looks in the including file's folder before the include path, so such an include
# would reach past the layer views; written from ROOT, it goes through them. Files directly in
# ROOT (main.cpp) are exempt: their folder is ROOT.
if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "No folder to check: ${ROOT}")
endif()
file(GLOB_RECURSE files "${ROOT}/*.h" "${ROOT}/*.cpp")
set(bad 0)
foreach(file IN LISTS files)
  get_filename_component(folder ${file} DIRECTORY)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
    file(RELATIVE_PATH shown ${ROOT} ${file})
    if(header MATCHES "(^|/)\\.\\./")
      message("${shown}: \"${header}\" climbs out of its folder")
      math(EXPR bad "${bad} + 1")
    elseif(NOT folder STREQUAL ROOT AND EXISTS "${folder}/${header}")
      message("${shown}: \"${header}\" is found beside the file; write it from ${ROOT}")
      math(EXPR bad "${bad} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH files count)
if(bad GREATER 0)
  message(FATAL_ERROR "${bad} includes are not written from ${ROOT}")
endif()
message("${count} files checked: every include is written from ${ROOT}")
