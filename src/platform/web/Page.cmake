# Lays out the page beside velkaro.js and velkaro.wasm (run by the velkaro_page target):
# index.html and velkaro-page.js, assets/ with assets.json (the list the page loads before the
# game starts), and fonts/regular.ttf and fonts/bold.ttf.
file(COPY ${PAGE}/index.html ${PAGE}/velkaro-page.js DESTINATION ${OUT})
file(REMOVE_RECURSE ${OUT}/assets)
file(GLOB_RECURSE pictures RELATIVE ${ASSETS} ${ASSETS}/*.svg ${ASSETS}/*.png ${ASSETS}/*.jpg)
list(SORT pictures)
set(list "")
foreach(picture IN LISTS pictures)
  get_filename_component(folder ${picture} DIRECTORY)
  file(COPY ${ASSETS}/${picture} DESTINATION ${OUT}/assets/${folder})
  string(APPEND list "\"${picture}\",")
endforeach()
string(REGEX REPLACE ",$" "" list "${list}")
file(WRITE ${OUT}/assets.json "[${list}]\n")
configure_file(${FONT_REGULAR} ${OUT}/fonts/regular.ttf COPYONLY)
configure_file(${FONT_BOLD} ${OUT}/fonts/bold.ttf COPYONLY)
