# Where an installed Velkaro puts its files (the GNU places, the binary among Debian's games)
# and how a binary built from src/main.cpp finds its pictures from its own location. Included
# before the targets are made; the install rules and the .deb are in packaging/CMakeLists.txt.

# The desktop's name for the game: the desktop entry, the icon, the AppStream entry and the
# window class all carry it, so the running window groups with its menu entry.
set(VELKARO_APP_ID "com.ostrandel.anagram" CACHE STRING "Desktop and AppStream id of the game (reverse DNS)")
# The day this version is released (YYYY-MM-DD): the AppStream release, the man page, the
# package's changelog.
set(VELKARO_RELEASE_DATE "2026-12-23")

if(NOT DEFINED CMAKE_INSTALL_BINDIR)
  set(CMAKE_INSTALL_BINDIR games CACHE PATH "Where the game's binary goes (Debian keeps games in games/)")
endif()
if(NOT DEFINED CMAKE_INSTALL_DOCDIR)
  set(CMAKE_INSTALL_DOCDIR share/doc/velkaro CACHE PATH "Where the package's documents go")
endif()
include(GNUInstallDirs)
set(VELKARO_INSTALL_ASSETSDIR ${CMAKE_INSTALL_DATADIR}/velkaro)

# The installed binary looks here first: the assets folder seen from the binary's folder.
file(RELATIVE_PATH VELKARO_ASSETS_FROM_BINDIR
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${VELKARO_INSTALL_ASSETSDIR})

# Tells `target`, a binary built from src/main.cpp, its window class and where its pictures
# are: the installed layout first, then `build_assets` as seen from where the build puts it.
# Both are relative to the binary, so the same build runs in place, from /usr or any prefix.
function(velkaro_assets_search target build_assets)
  target_compile_definitions(${target} PRIVATE
    VELKARO_APP_ID="${VELKARO_APP_ID}"
    "VELKARO_ASSETS_SEARCH=\"${VELKARO_ASSETS_FROM_BINDIR}:$<PATH:RELATIVE_PATH,${build_assets},$<TARGET_FILE_DIR:${target}>>\"")
endfunction()
