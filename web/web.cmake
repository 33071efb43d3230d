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

# Threads need a cross-origin isolated page, which a phone opening the desktop's address on the
# home network is not: the build makes two programs and the page loads the one the browser can
# run. This build is the single-threaded jigsaw.js; a build of its own (threads/) compiles the
# game again with -pthread and writes jigsaw-threads.js, .wasm and .worker.js beside it.
if(JIGSAW_WEB_THREADS)
  add_compile_options(-pthread)
  # Workers are started with the program, so a thread starts without waiting for the page's
  # event loop (the main thread may wait for it): the thumbnails' four, the house adverts', a
  # board's cut and a download, with room to spare.
  add_link_options(-pthread -sPTHREAD_POOL_SIZE=8)
  # A heap that grows is read through a check from JavaScript; the game's JavaScript is small
  # (the page's loader, SDL's events), so that cost does not show.
  add_link_options(-Wno-pthreads-mem-growth)
endif()

# The page's program: jigsaw.js and jigsaw.wasm; the assets in packs (web/pack_assets.py), where
# an installed game finds them; our own page beside them.
function(jigsaw_web_program target)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
    # The page's pack loader writes the files; the game waits for a pack through it.
    "SHELL:-sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency]"
    # Function names stay in the program, so a fault in the console names where it happened.
    --profiling-funcs
    # SDL's audio and timers call emscripten's own JS helpers, named with a '$' that no
    # shell or make line would keep: a response file hands them over untouched.
    "@${JIGSAW_WEB_DIR}/sdl_js_helpers.rsp"
    # The player's data folder kept in IndexedDB between visits.
    -lidbfs.js "SHELL:--pre-js ${JIGSAW_WEB_DIR}/lasting_storage.js"
    # Playing together: the page's side of a room (the NATS client is nats.js beside it).
    "SHELL:--pre-js ${JIGSAW_WEB_DIR}/coop_session.js")
  set_target_properties(${target} PROPERTIES LINK_DEPENDS
    "${JIGSAW_WEB_DIR}/lasting_storage.js;${JIGSAW_WEB_DIR}/coop_session.js")
  if(JIGSAW_WEB_THREADS)
    # The threads' workers load the program too.
    target_link_options(${target} PRIVATE -sENVIRONMENT=web,worker)
    set_target_properties(${target} PROPERTIES SUFFIX ".js" OUTPUT_NAME jigsaw-threads
      RUNTIME_OUTPUT_DIRECTORY ${JIGSAW_WEB_OUTPUT})
    return()
  endif()
  target_link_options(${target} PRIVATE -sENVIRONMENT=web)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")

  include(ExternalProject)
  ExternalProject_Add(jigsaw_threads
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/threads
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_INSTALL_PREFIX=${CMAKE_INSTALL_PREFIX}
      -DJIGSAW_BENCH=OFF -DJIGSAW_WEB_THREADS=ON -DJIGSAW_WEB_OUTPUT=${CMAKE_BINARY_DIR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  add_dependencies(${target} jigsaw_threads)

  # The packs: what the splash and the menu need comes first, with the program; the levels'
  # boards, the sounds and the generation's picture follow when a scene needs them.
  set(data ${CMAKE_INSTALL_FULL_DATADIR}/jigsaw)
  set(fonts /usr/share/fonts/truetype/dejavu)
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*)
  set(pack_outputs)
  foreach(pack jigsaw-menu jigsaw-play)
    list(APPEND pack_outputs ${CMAKE_BINARY_DIR}/${pack}.data ${CMAKE_BINARY_DIR}/${pack}.json)
  endforeach()
  add_custom_command(OUTPUT ${pack_outputs} ${CMAKE_BINARY_DIR}/jigsaw-packs.json
    COMMAND python3 ${JIGSAW_WEB_DIR}/pack_assets.py --out ${CMAKE_BINARY_DIR}
      --first jigsaw-menu --later jigsaw-play
      --later-files "boards/ sounds/ pictures/default_picture.png pictures/camera_icon.png"
      --scenes-without-later "Splash MainMenu"
      ${CMAKE_CURRENT_SOURCE_DIR}/assets=${data}/assets
      ${CMAKE_BINARY_DIR}/locale=${data}/locale
      ${fonts}/DejaVuSans.ttf=${fonts}/DejaVuSans.ttf
      ${fonts}/DejaVuSans-Bold.ttf=${fonts}/DejaVuSans-Bold.ttf
    DEPENDS ${JIGSAW_WEB_DIR}/pack_assets.py ${asset_files} ${mo_files}
    COMMENT "Packing the assets for the page" VERBATIM)
  add_custom_target(web_packs ALL DEPENDS ${pack_outputs})
  add_dependencies(${target} catalogues web_packs)

  # The nats.ws client from npm (web/coop/package-lock.json), one ES module beside the page.
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/nats.js
    COMMAND npm ci --no-audit --no-fund --prefix ${JIGSAW_WEB_DIR}/coop
    COMMAND ${CMAKE_COMMAND} -E copy ${JIGSAW_WEB_DIR}/coop/node_modules/nats.ws/esm/nats.js
      ${CMAKE_BINARY_DIR}/nats.js
    DEPENDS ${JIGSAW_WEB_DIR}/coop/package-lock.json
    COMMENT "The page's NATS client" VERBATIM)
  add_custom_target(web_nats ALL DEPENDS ${CMAKE_BINARY_DIR}/nats.js)
  add_dependencies(${target} web_nats)

  set(page_files index.html packs.js service_worker.js jigsaw.webmanifest)
  foreach(page_file ${page_files})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${JIGSAW_WEB_DIR}/page/${page_file}
        ${CMAKE_BINARY_DIR}/${page_file}
      VERBATIM)
  endforeach()
  foreach(size 64 256)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different
        ${CMAKE_CURRENT_SOURCE_DIR}/packaging/icons/${size}/io.github.jigsawpuzzle.Jigsaw.png
        ${CMAKE_BINARY_DIR}/icon-${size}.png
      VERBATIM)
  endforeach()
endfunction()
