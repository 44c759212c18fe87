# The layers as the build sees them. Every #include of ours is written from src/ ("platform/Node.h",
# "gameplay/GamePlayHandler.h"), so putting src/ itself on an include path would show every layer
# to every file. Instead each layer gets a view: a folder in the build tree that holds symbolic
# links to exactly the folders (or, for the engine core beside its subfolders, the headers) of
# that layer, laid out as under src/. A target's include path lists the views it may use and no
# other, so an include that crosses a layer finds no file and fails to compile.
#
#   velkaro_layer_view(<name> <entry>...)
#       makes the view <name> (entries are paths under src/: folders or single files) and the
#       INTERFACE target velkaro_<name>_includes that puts it on a consumer's include path.
#
#   velkaro_folder_layer(<folder> SEES <target>...)
#       one folder of the game as its own layer: the view <folder> and the static library
#       velkaro_<folder> built from the folder's sources, which sees its own folder and whatever
#       the layers it SEES see (their views come with them). The sources are globbed, so a new
#       file joins its folder's layer.
#
# A view is rebuilt at every configure; the globs that feed it are CONFIGURE_DEPENDS, so a new
# header reaches its view at the next build. The links are made again, never followed, when the
# view is cleared.
set(VELKARO_LAYER_VIEWS ${CMAKE_BINARY_DIR}/layers)

function(velkaro_layer_view name)
  set(view ${VELKARO_LAYER_VIEWS}/${name})
  file(REMOVE_RECURSE ${view})
  foreach(entry IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${entry})
      message(FATAL_ERROR "The layer view ${name} names src/${entry}, which does not exist")
    endif()
    get_filename_component(parent ${view}/${entry} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${entry} ${view}/${entry} SYMBOLIC)
  endforeach()
  add_library(velkaro_${name}_includes INTERFACE)
  target_include_directories(velkaro_${name}_includes INTERFACE ${view})
endfunction()

# The engine core's headers: the files directly in src/platform/ (its subfolders are other
# layers, apart from services/, which the caller adds).
function(velkaro_engine_core_headers out)
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/platform/*.h)
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

function(velkaro_folder_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SEES")
  velkaro_layer_view(${folder} ${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  add_library(velkaro_${folder} STATIC ${sources})
  velkaro_warnings(velkaro_${folder})
  target_link_libraries(velkaro_${folder} PUBLIC velkaro_${folder}_includes ${arg_SEES})
endfunction()
