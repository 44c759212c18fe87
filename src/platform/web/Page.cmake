# Lays out the page beside velkaro.js and velkaro.wasm (run by the velkaro_page target):
#  - index.html, with the game's logo inline (its splash paints from the page alone) and the
#    module's size (the splash's progress as it arrives), and the page's script, velkaro-page.js:
#    its sources are ES modules, one per
#    concern (page/js/), bundled by esbuild into one minified file, with its source map beside
#    it (fetched only by a browser's developer tools): a phone on a slow network pays one round
#    trip for the script, not one for each module, and none of the sources' comments; the web
#    tests' probe (probe.js, a script of its own) only when TEST_HOOKS is on;
#  - assets/ with assets.json (what the page loads before the game starts: every picture by its
#    path under assets/, with the text of each SVG in it, so that one fetch brings them all where
#    one each would cost a phone a round trip each; a raster picture is null there and fetched
#    from assets/ on its own);
#  - fonts/regular.ttf and fonts/bold.ttf with their licence, cut down to the letters the game
#    can show (Latin-1 and common punctuation) when fonttools' pyftsubset is there: a twentieth
#    of the bytes a phone fetches on its first visit; else they are copied whole;
#  - promo/ads.json, an index with no entries, unless one is there already: the game looks for
#    its cross-promotion in the page's own promo/ folder, and a page deployed without one answers
#    with an empty list (nothing shown, the next look in four days) instead of a failed request.
#    A real index put there, or a server that answers for promo/, is left as it is.
# Files are written only when they change, so that AppShell.cmake's gzip copies stay fresh. WORK
# is a folder outside the page for what the steps make on the way.
foreach(input PAGE ASSETS FONT_REGULAR FONT_BOLD OUT WORK)
  if(NOT ${input})
    message(FATAL_ERROR "Page.cmake needs -D${input}=...")
  endif()
endforeach()
find_program(ESBUILD esbuild)
if(NOT ESBUILD)
  message(FATAL_ERROR "The web page's script is bundled by esbuild (Debian package esbuild)")
endif()
set(bundled ${WORK}/script)
file(MAKE_DIRECTORY ${bundled})
execute_process(COMMAND ${ESBUILD} ${PAGE}/velkaro-page.js --bundle --format=esm --target=es2022 --minify
                        --legal-comments=none --sourcemap=linked --log-level=warning
                        --outfile=${bundled}/velkaro-page.js
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "esbuild could not bundle the page's script")
endif()
configure_file(${bundled}/velkaro-page.js ${OUT}/velkaro-page.js COPYONLY)
configure_file(${bundled}/velkaro-page.js.map ${OUT}/velkaro-page.js.map COPYONLY)
file(READ ${PAGE}/index.html page)
# The splash's logo is the game's own picture, inline: no request stands before the first paint.
file(READ ${ASSETS}/pictures/logo.svg logo)
string(REGEX MATCH "<svg[^>]*>" root "${logo}")
string(REGEX REPLACE " (width|height)=\"[^\"]*\"" "" inline_root "${root}")
string(REPLACE "<svg " "<svg aria-hidden=\"true\" focusable=\"false\" " inline_root "${inline_root}")
string(REPLACE "${root}" "${inline_root}" logo "${logo}")
string(STRIP "${logo}" logo)
foreach(mark "<!-- velkaro:logo -->" "data-module-bytes=\"0\"")
  string(FIND "${page}" "${mark}" at)
  if(at LESS 0)
    message(FATAL_ERROR "index.html has no ${mark}, which the build fills in")
  endif()
endforeach()
string(REPLACE "<!-- velkaro:logo -->" "${logo}" page "${page}")
set(module_bytes 0)  # a page laid out without its module (the licence test's) counts no bytes
if(EXISTS ${OUT}/velkaro.wasm)
  file(SIZE ${OUT}/velkaro.wasm module_bytes)
endif()
string(REPLACE "data-module-bytes=\"0\"" "data-module-bytes=\"${module_bytes}\"" page "${page}")
if(TEST_HOOKS)
  configure_file(${PAGE}/probe.js ${OUT}/probe.js COPYONLY)
  set(entry "<script type=\"module\" src=\"velkaro-page.js\"")
  string(FIND "${page}" "${entry}" at)
  if(at LESS 0)
    message(FATAL_ERROR "index.html has no ${entry}>, before which the probe goes")
  endif()
  string(REPLACE "${entry}" "<script src=\"probe.js\"></script>\n${entry}" page "${page}")
else()
  file(REMOVE ${OUT}/probe.js ${OUT}/probe.js.gz)
endif()
# An analytics address set at build time goes into the page as a <meta> the page reads. It is
# written into HTML, so it must be a plain http(s) address with nothing an attribute could end on.
if(ANALYTICS_URL)
  if(NOT ANALYTICS_URL MATCHES "^https?://[^\"'<>& \t\r\n]+$")
    message(FATAL_ERROR "VELKARO_WEB_ANALYTICS_URL must be a plain http or https address: ${ANALYTICS_URL}")
  endif()
  string(REPLACE "<title>" "<meta name=\"velkaro-analytics\" content=\"${ANALYTICS_URL}\">\n<title>" page "${page}")
endif()
file(WRITE ${WORK}/index.html "${page}")
configure_file(${WORK}/index.html ${OUT}/index.html COPYONLY)
file(REMOVE_RECURSE ${OUT}/assets)
file(GLOB_RECURSE pictures RELATIVE ${ASSETS} ${ASSETS}/*.svg ${ASSETS}/*.png ${ASSETS}/*.jpg)
list(SORT pictures)
set(list "")
string(ASCII 1 2 3 4 5 6 7 8 11 12 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 controls)
foreach(picture IN LISTS pictures)
  get_filename_component(folder ${picture} DIRECTORY)
  file(COPY ${ASSETS}/${picture} DESTINATION ${OUT}/assets/${folder})
  if(picture MATCHES "\\.svg$")
    file(READ ${ASSETS}/${picture} text)
    if(text MATCHES "[${controls}]")
      message(FATAL_ERROR "${picture}: a control character no SVG needs (assets.json would not be JSON)")
    endif()
    # As a JSON string: the backslash first, then what a string may not hold as it is.
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\r" "\\r" text "${text}")
    string(REPLACE "\t" "\\t" text "${text}")
    string(APPEND list "\n\"${picture}\":\"${text}\",")
  else()
    string(APPEND list "\n\"${picture}\":null,")
  endif()
endforeach()
string(REGEX REPLACE ",$" "" list "${list}")
file(WRITE ${OUT}/assets.json "{${list}\n}\n")
# Each font goes with its licence (the cut leaves out the licence inside the file): fonts/OFL.txt
# for Noto Sans, fonts/LICENSE-DejaVu.txt for DejaVu Sans, from fonts/ beside this script. A font
# with no licence known here stops the build before it is put in the page; a licence left from
# an earlier build with another font goes.
set(licences "")
foreach(source ${FONT_REGULAR} ${FONT_BOLD})
  get_filename_component(name ${source} NAME)
  if(name MATCHES "^NotoSans-")
    list(APPEND licences OFL.txt)
  elseif(name MATCHES "^DejaVuSans")
    list(APPEND licences LICENSE-DejaVu.txt)
  else()
    message(FATAL_ERROR "${source}: no licence is known for this font, and the page must carry one with it")
  endif()
endforeach()
list(REMOVE_DUPLICATES licences)
find_program(PYFTSUBSET pyftsubset)
foreach(weight regular bold)
  string(TOUPPER ${weight} upper)
  set(source ${FONT_${upper}})
  set(target ${OUT}/fonts/${weight}.ttf)
  set(made_from ${WORK}/font-${weight}.txt)  # the font it was made from, outside the page
  set(from "")
  if(EXISTS ${made_from})
    file(READ ${made_from} from)
  endif()
  if(from STREQUAL source AND EXISTS ${target} AND ${target} IS_NEWER_THAN ${source}
     AND ${target} IS_NEWER_THAN ${CMAKE_CURRENT_LIST_FILE})
    continue()  # made by this script from this font already (not from another, older file)
  endif()
  file(MAKE_DIRECTORY ${OUT}/fonts)
  set(cut 1)
  if(PYFTSUBSET)
    execute_process(COMMAND ${PYFTSUBSET} ${source} --output-file=${target}
                            "--unicodes=U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201E,U+2022,U+2026,U+20AC"
                            --layout-features=kern,liga,calt --no-hinting --desubroutinize
                    RESULT_VARIABLE cut)
  endif()
  if(NOT cut EQUAL 0)
    configure_file(${source} ${target} COPYONLY)
  endif()
  file(WRITE ${made_from} ${source})
endforeach()
file(GLOB shipped RELATIVE ${OUT}/fonts ${OUT}/fonts/*.txt)
foreach(licence IN LISTS shipped)
  list(FIND licences ${licence} kept)
  if(kept EQUAL -1)
    file(REMOVE ${OUT}/fonts/${licence} ${OUT}/fonts/${licence}.gz)
  endif()
endforeach()
foreach(licence IN LISTS licences)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/fonts/${licence} ${OUT}/fonts/${licence} COPYONLY)
endforeach()

if(NOT EXISTS ${OUT}/promo/ads.json)
  file(WRITE ${OUT}/promo/ads.json "{\"Items\":[]}\n")
endif()
