# Makes the laid-out page (Page.cmake) an installable app that also plays offline (run by the
# velkaro_page target after Page.cmake):
#  - icons/: the game's icon drawn by rsvg-convert at the sizes browsers ask for (180 for the
#    home screen of iOS, 192 and 512), and a maskable one at 192 and 512 (the background to
#    the edges, the picture inside the safe circle, so that any mask shape cuts only
#    background); PNGs squeezed by optipng when it is there;
#  - manifest.webmanifest, which names them;
#  - service-worker.js: the list of files the page needs (the app shell) and a version made
#    from their contents, so every build that changes a byte is a new version;
#  - a gzip copy (FILE.gz, by zopfli when it is there) beside every file a server may send
#    compressed, for servers that send precompressed files (scripts/web_server.py does).
# Inputs: PAGE (the page's sources), ICON (the game's icon SVG), OUT (the laid-out page), WORK
# (a folder outside the page for the steps' own files).

foreach(input PAGE ICON OUT WORK)
  if(NOT ${input})
    message(FATAL_ERROR "AppShell.cmake needs -D${input}=...")
  endif()
endforeach()
find_program(RSVG_CONVERT rsvg-convert)
find_program(OPTIPNG optipng)
find_program(ZOPFLI zopfli)
find_program(GZIP gzip)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "The web page's icons need rsvg-convert (Debian package librsvg2-bin)")
endif()

# True when `target` exists and is newer than every one of the other arguments.
function(up_to_date result target)
  set(${result} FALSE PARENT_SCOPE)
  if(NOT EXISTS ${target})
    return()
  endif()
  foreach(source IN LISTS ARGN)
    if(NOT ${target} IS_NEWER_THAN ${source} OR ${source} IS_NEWER_THAN ${target})
      return()
    endif()
  endforeach()
  set(${result} TRUE PARENT_SCOPE)
endfunction()

# ---- icons ---------------------------------------------------------------------------------

# The maskable icon: the icon's first shape (its rounded background) drawn square to the edges,
# and the rest scaled to 80 % about the centre, inside the circle every mask keeps.
function(write_maskable_svg source target)
  file(READ ${source} svg)
  string(REGEX MATCH "viewBox=\"0 0 ([0-9.]+) ([0-9.]+)\"" box "${svg}")
  set(width ${CMAKE_MATCH_1})
  set(height ${CMAKE_MATCH_2})
  # The first <rect> drawn: one inside <defs> (a clip path's, say) draws nothing.
  string(FIND "${svg}" "</defs>" defs_end)
  if(defs_end LESS 0)
    set(defs_end 0)
  endif()
  string(SUBSTRING "${svg}" ${defs_end} -1 drawn)
  string(REGEX MATCH "<rect [^>]*/>" background "${drawn}")
  string(FIND "${svg}" "</svg>" end REVERSE)
  if(NOT box OR NOT background OR end LESS 0)
    message(FATAL_ERROR "${source}: the maskable icon needs a viewBox and a first <rect> as background")
  endif()
  string(FIND "${drawn}" "${background}" at)
  math(EXPR at "${defs_end} + ${at}")
  string(LENGTH "${background}" length)
  math(EXPR after "${at} + ${length}")
  math(EXPR rest "${end} - ${after}")
  string(SUBSTRING "${svg}" 0 ${at} head)
  string(SUBSTRING "${svg}" ${after} ${rest} inside)
  string(REGEX REPLACE " r[xy]=\"[^\"]*\"" "" square "${background}")
  math(EXPR cx "${width} / 2")
  math(EXPR cy "${height} / 2")
  # A clip path that is the tile itself keeps what it clips inside the rounded tile; here the tile
  # is the whole square, so the clip becomes that square in the scaled drawing's own units
  # (1/0.8 of the icon: an eighth more on each side).
  string(REGEX REPLACE " fill=\"[^\"]*\"" "" tile "${background}")
  math(EXPR mx "${width} / 8")
  math(EXPR my "${height} / 8")
  math(EXPR sw "${width} + 2 * ${mx}")
  math(EXPR sh "${height} + 2 * ${my}")
  string(REPLACE "${tile}" "<rect x=\"-${mx}\" y=\"-${my}\" width=\"${sw}\" height=\"${sh}\"/>" head "${head}")
  file(WRITE ${target}
       "${head}${square}\n<g transform=\"translate(${cx} ${cy}) scale(0.8) translate(-${cx} -${cy})\">${inside}</g>\n</svg>\n")
endfunction()

function(draw_icon svg size target)
  up_to_date(fresh ${target} ${svg} ${CMAKE_CURRENT_LIST_FILE})
  if(fresh)
    return()
  endif()
  execute_process(COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${target} ${svg}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "rsvg-convert could not draw ${target}")
  endif()
  if(OPTIPNG)
    execute_process(COMMAND ${OPTIPNG} -quiet -o5 -strip all ${target})
  endif()
endfunction()

file(MAKE_DIRECTORY ${OUT}/icons)
set(maskable_svg ${WORK}/icon-maskable.svg)  # a step of the build, not part of the page
up_to_date(fresh ${maskable_svg} ${ICON} ${CMAKE_CURRENT_LIST_FILE})
if(NOT fresh)
  write_maskable_svg(${ICON} ${maskable_svg})
endif()
foreach(size 180 192 512)
  draw_icon(${ICON} ${size} ${OUT}/icons/icon-${size}.png)
endforeach()
foreach(size 192 512)
  draw_icon(${maskable_svg} ${size} ${OUT}/icons/icon-maskable-${size}.png)
endforeach()
configure_file(${PAGE}/manifest.webmanifest ${OUT}/manifest.webmanifest COPYONLY)

# ---- the app shell and its version -----------------------------------------------------------

# What the page loads before the game starts (the SVG pictures are inside assets.json, the
# raster ones beside it; a build for the tests also loads their probe), the game's icon (the
# page's icon, and the notices'), and the manifest; the PNG icons are fetched by the browser
# itself when it installs the app, and the script's source map only by developer tools, so they
# are not kept for offline play.
set(shell index.html velkaro-page.js velkaro.js velkaro.wasm assets.json manifest.webmanifest
    assets/pictures/app_icon.svg)
file(GLOB_RECURSE fonts RELATIVE ${OUT} ${OUT}/fonts/*)
file(GLOB_RECURSE pictures RELATIVE ${OUT} ${OUT}/assets/*.png ${OUT}/assets/*.jpg)
file(GLOB probe RELATIVE ${OUT} ${OUT}/probe.js)
list(FILTER fonts EXCLUDE REGEX "\\.gz$")
list(APPEND shell ${fonts} ${pictures} ${probe})
list(SORT shell)
set(digests "")
set(names "")
foreach(file IN LISTS shell)
  file(SHA256 ${OUT}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  if(file STREQUAL "index.html")
    set(file "./")  # the page is asked for by its folder
  endif()
  string(APPEND names "\n  '${file}',")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 VERSION)
set(SHELL_FILES "[${names}\n]")
configure_file(${PAGE}/service-worker.js.in ${OUT}/service-worker.js @ONLY)

# ---- precompressed copies ------------------------------------------------------------------

set(compressible ${shell} service-worker.js)
list(FILTER compressible EXCLUDE REGEX "\\.(png|jpg)$")  # compressed already
foreach(name IN LISTS compressible)
  set(file ${OUT}/${name})
  up_to_date(fresh ${file}.gz ${file})
  if(fresh)
    continue()
  endif()
  if(ZOPFLI)
    execute_process(COMMAND ${ZOPFLI} -c ${file} OUTPUT_FILE ${file}.gz RESULT_VARIABLE failed)
  elseif(GZIP)
    execute_process(COMMAND ${GZIP} -9 -n -c ${file} OUTPUT_FILE ${file}.gz RESULT_VARIABLE failed)
  else()
    break()  # no compressor: the server sends the files as they are
  endif()
  file(SIZE ${file} plain)
  file(SIZE ${file}.gz packed)
  if(failed OR packed GREATER_EQUAL plain)
    file(REMOVE ${file}.gz)
  endif()
endforeach()
