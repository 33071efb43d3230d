# The web build: Debian's emscripten, with the libraries scripts/web_deps.sh built from Debian's
# source packages (its list of prefixes comes in JIGSAW_WEB_LIBRARIES, or from its default cache).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# JIGSAW_WEB_THREADS builds the threaded program, which links the libraries built with -pthread.
if(JIGSAW_WEB_THREADS)
  set(web_list web_libraries_threads.cmake)
else()
  set(web_list web_libraries.cmake)
endif()
if(NOT JIGSAW_WEB_LIBRARIES)
  if(DEFINED ENV{JIGSAW_WEB_CACHE})
    set(JIGSAW_WEB_LIBRARIES "$ENV{JIGSAW_WEB_CACHE}/${web_list}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(JIGSAW_WEB_LIBRARIES "$ENV{XDG_CACHE_HOME}/jigsaw-web/${web_list}")
  else()
    set(JIGSAW_WEB_LIBRARIES "$ENV{HOME}/.cache/jigsaw-web/${web_list}")
  endif()
endif()
set(JIGSAW_WEB_LIBRARIES "${JIGSAW_WEB_LIBRARIES}" CACHE FILEPATH
  "The web libraries' list written by scripts/web_deps.sh")
if(NOT EXISTS "${JIGSAW_WEB_LIBRARIES}")
  message(FATAL_ERROR "No ${JIGSAW_WEB_LIBRARIES}: run scripts/web_deps.sh first")
endif()
include("${JIGSAW_WEB_LIBRARIES}")

# Ahead of the sysroot, which holds a config file that would bring in emscripten's SDL port.
list(PREPEND CMAKE_FIND_ROOT_PATH ${JIGSAW_WEB_PREFIXES})
list(APPEND CMAKE_PREFIX_PATH ${JIGSAW_WEB_PREFIXES})
set(pkg_dirs "")
foreach(prefix ${JIGSAW_WEB_PREFIXES})
  list(APPEND pkg_dirs "${prefix}/lib/pkgconfig" "${prefix}/share/pkgconfig")
endforeach()
string(REPLACE ";" ":" pkg_dirs "${pkg_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${pkg_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/node_emulator.sh" CACHE FILEPATH
  "Runs programs built for node")
# emcc's JS optimiser needs Debian's node modules (acorn) at link time too.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
