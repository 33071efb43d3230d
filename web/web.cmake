# The web build's side of CMakeLists.txt: what stands in for the desktop's libraries, which
# back ends replace the desktop's, and how the game becomes a page's program.

# The standard library's missing pieces (<coroutine>, floating from_chars/to_chars, bit_cast)
# and the Linux calls the browser lacks, ahead of the system's own headers.
set(JIGSAW_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
include_directories(BEFORE SYSTEM ${JIGSAW_WEB_DIR}/compat)
add_compile_options(-include ${JIGSAW_WEB_DIR}/compat/linux_shims.h)
# The game catches exceptions (bad scene files, bad pictures); emcc turns catching off unless
# told.
add_compile_options(-fexceptions)
# A coroutine hands over to the next one by a tail call (symmetric transfer); the browser's
# WebAssembly has them, and nothing here rewrites the stack (no asyncify) to stand in the way.
add_compile_options(-mtail-call)
# The standard names above come from libc++'s experimental coroutines, which clang 14 flags.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)

# Headers-only libraries: Debian's own headers, seen through a folder of their own so that
# nothing else of /usr/include is in reach of the browser's compiler.
set(web_headers ${CMAKE_BINARY_DIR}/web_headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir glm nlohmann)
  if(NOT EXISTS ${web_headers}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
  endif()
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_headers})

# GL is WebGL 2 through emscripten's EGL; the browser has no X11, curl, portal or CUPS, and
# the web back ends that replace them need nothing linked.
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(OpenGL::EGL INTERFACE IMPORTED)
target_link_libraries(OpenGL::EGL INTERFACE EGL)
foreach(stand_in X11::X11 CURL::libcurl PkgConfig::PORTAL Cups::Cups)
  add_library(${stand_in} INTERFACE IMPORTED)
endforeach()

# The desktop's back ends that the browser replaces: folder/web_name.cpp stands in for
# folder/name.cpp, and these have no counterpart of the same name (the browser needs nothing of
# them, or its back end is of another kind).
set(JIGSAW_DESKTOP_ONLY_SOURCES
  services/desktop_services.cpp
  services/download/curl_download.cpp
  services/printing/cups_printer.cpp
  services/wallpaper/portal_wallpaper.cpp
)
macro(jigsaw_web_sources list_name)
  foreach(desktop_only ${JIGSAW_DESKTOP_ONLY_SOURCES})
    list(REMOVE_ITEM ${list_name} ${CMAKE_CURRENT_SOURCE_DIR}/${desktop_only})
  endforeach()
  set(web_replacements ${${list_name}})
  list(FILTER web_replacements INCLUDE REGEX "/web_[^/]*\\.cpp$")
  foreach(web_source ${web_replacements})
    get_filename_component(folder ${web_source} DIRECTORY)
    get_filename_component(file ${web_source} NAME)
    string(REGEX REPLACE "^web_" "" desktop_file ${file})
    list(REMOVE_ITEM ${list_name} ${folder}/${desktop_file})
  endforeach()
endmacro()

# The page's program: jigsaw.js and jigsaw.wasm, the assets in jigsaw.data (where an installed
# game finds them), our own page beside them.
function(jigsaw_web_program target)
  set(fonts /usr/share/fonts/truetype/dejavu)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
    # Function names stay in the program, so a fault in the console names where it happened.
    --profiling-funcs
    # SDL's audio and timers call emscripten's own JS helpers, named with a '$' that no
    # shell or make line would keep: a response file hands them over untouched.
    "@${JIGSAW_WEB_DIR}/sdl_js_helpers.rsp"
    # The player's data folder kept in IndexedDB between visits.
    -lidbfs.js "SHELL:--pre-js ${JIGSAW_WEB_DIR}/lasting_storage.js"
    "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@${CMAKE_INSTALL_FULL_DATADIR}/jigsaw/assets"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf"
    # The catalogues, where an installed game finds them beside its assets.
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/locale@${CMAKE_INSTALL_FULL_DATADIR}/jigsaw/locale")
  add_dependencies(${target} catalogues)
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    LINK_DEPENDS ${JIGSAW_WEB_DIR}/lasting_storage.js)
  set(page_files index.html)
  foreach(page_file ${page_files})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${JIGSAW_WEB_DIR}/page/${page_file}
        ${CMAKE_BINARY_DIR}/${page_file}
      VERBATIM)
  endforeach()
endfunction()
