# The game as a web page, built by the web toolchain: site/ holds index.html and the files it
# loads by relative paths (the program, the manifest and icons that install it, the service
# worker that keeps them for play offline); site/ravenmoor.html is the same page in one file, the
# program inlined, for opening from disk. One thread (Asyncify gives the browser the thread in every sleep), no
# ports of outside libraries: the page draws on a canvas itself.
if(NOT RAVENMOOR_WITH_RECORDINGS)
  message(FATAL_ERROR "The web page needs RAVENMOOR_WITH_RECORDINGS: it offers each game's recording")
endif()
set(web_source ${PROJECT_SOURCE_DIR}/hosts/web)
set(site_dir ${CMAKE_BINARY_DIR}/site)
# The page's size is mostly the waits' instrumentation: Asyncify would otherwise rewrite every
# function that makes an indirect call, which is most of the C++ library. Only the program's own
# functions (and templates made over its types) are ever on the stack when a wait gives the thread
# to the browser, so only they are rewritten (main under both of its names: the compiler may keep
# the program's own main apart from the one that calls it); a wait reached some other way stops
# the page at once ("unreachable"), which the page's tests would show. The smaller allocator and
# -Oz take a few KiB more off, and so do reading no Module settings but instantiateWasm, assuming
# the browser's text decoder, and leaving out the C library's time formatting, which nothing in
# the page uses. Exceptions are caught in Console::run alone (ProgramEnded, the game's end;
# nothing else in the page catches one, and it is never inlined): every other function then calls
# straight through instead of by a trampoline of the page's script, about 10 KiB lighter. What an
# exception unwinds on its way there is not destroyed, only left behind: what the game holds on
# its stack when it ends, a little memory each game.
set(web_link_options
  -sASYNCIFY
  -sEXCEPTION_CATCHING_ALLOWED=[_ZN9ravenmoor7Console3runERKNSt3__28functionIFvRS0_EEE]
  -sASYNCIFY_ONLY=@${CMAKE_CURRENT_SOURCE_DIR}/web_asyncify_only.json
  -sMALLOC=emmalloc
  -Oz
  -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sINCOMING_MODULE_JS_API=[instantiateWasm]
  -sTEXTDECODER=2
  --pre-js ${web_source}/page.js
)

# The scripts' local names shortened after each link: 2 KiB less of the page's own code gzipped.
find_program(RAVENMOOR_NODE node REQUIRED)
set(shorten_names ${RAVENMOOR_NODE} ${web_source}/shorten_names.js ${EMSCRIPTEN_ROOT_PATH})

function(ravenmoor_web_program target output_dir)
  add_executable(${target} web_main.cpp web_no_strftime.cpp)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
  target_link_libraries(${target} PRIVATE host_web recordings adventure)
  target_link_options(${target} PRIVATE ${web_link_options} ${ARGN})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ravenmoor SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${output_dir}
    LINK_DEPENDS "${web_source}/page.js;${CMAKE_CURRENT_SOURCE_DIR}/web_asyncify_only.json")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=$ENV{NODE_PATH} ${shorten_names}
            ${output_dir}/ravenmoor.js
    COMMENT "Shortening the local names of ${output_dir}/ravenmoor.js")
endfunction()

ravenmoor_web_program(ravenmoor_web ${site_dir})
# The web compiler optimises the program before it rewrites the waits; once more after, the
# rewritten code loses another KiB gzipped. Bulk memory, which every object is built with, is the
# one feature past the first version of WebAssembly (browsers have had it since 2021).
find_program(RAVENMOOR_WASM_OPT wasm-opt HINTS ${EMSCRIPTEN_ROOT_PATH}/../binaryen/bin REQUIRED)
add_custom_command(TARGET ravenmoor_web POST_BUILD
  COMMAND ${RAVENMOOR_WASM_OPT} -Oz --mvp-features --enable-bulk-memory ${site_dir}/ravenmoor.wasm
          -o ${site_dir}/ravenmoor.wasm
  COMMENT "Optimising ${site_dir}/ravenmoor.wasm after its waits were rewritten")
ravenmoor_web_program(ravenmoor_web_single ${CMAKE_BINARY_DIR}/single -sSINGLE_FILE)

# The game's first screen, drawn by the game itself at build time (by a native build of this
# project, since this build's compiler makes programs for pages), goes into the page as its first
# picture: shown from the page's first script, before the program has come.
set(first_picture_tool ${CMAKE_BINARY_DIR}/native_tools/hosts/web/make_first_picture)
include(ExternalProject)
ExternalProject_Add(web_first_picture_tool
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/native_tools
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DRAVENMOOR_TESTS=OFF -DRAVENMOOR_WITH_WINDOW=OFF
             -DRAVENMOOR_WITH_TERMINAL=OFF -DRAVENMOOR_WITH_RECORDINGS=OFF -DRAVENMOOR_WITH_PNG=ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target make_first_picture
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${first_picture_tool})
set(first_picture ${CMAKE_BINARY_DIR}/first-picture.png)
add_custom_command(
  OUTPUT ${first_picture}
  COMMAND ${first_picture_tool} ${first_picture}
  DEPENDS web_first_picture_tool ${first_picture_tool}
  COMMENT "Drawing the page's first picture")
add_custom_command(
  OUTPUT ${site_dir}/index.html
  COMMAND ${RAVENMOOR_NODE} ${web_source}/put_first_picture.js ${web_source}/site/index.html
          ${first_picture} ${site_dir}/index.html
  DEPENDS ${web_source}/site/index.html ${first_picture} ${web_source}/put_first_picture.js)
add_custom_command(
  OUTPUT ${site_dir}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${web_source}/site/manifest.webmanifest
          ${site_dir}/manifest.webmanifest
  DEPENDS ${web_source}/site/manifest.webmanifest)

# The icons the page installs with are drawn by the game's own icon code, as the launcher's are:
# by the icon tool built for this machine, since this build's compiler makes programs for pages.
set(icon_tool ${CMAKE_BINARY_DIR}/icon_tool/make_icon)
ExternalProject_Add(web_icon_tool
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/packaging/icon_tool
  BINARY_DIR ${CMAKE_BINARY_DIR}/icon_tool
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${icon_tool})
set(page_icons)
foreach(icon "192;icon-192.png;" "512;icon-512.png;" "512;icon-maskable-512.png;maskable")
  list(GET icon 0 size)
  list(GET icon 1 name)
  list(GET icon 2 form)
  add_custom_command(
    OUTPUT ${site_dir}/${name}
    COMMAND ${icon_tool} ${size} ${site_dir}/${name} ${form}
    DEPENDS web_icon_tool ${icon_tool}
    COMMENT "Drawing the page's ${name}")
  list(APPEND page_icons ${site_dir}/${name})
endforeach()

# Every file the page loads, kept by the service worker for play without the network; not the
# page of one file, which repeats them all.
set(site_files index.html ravenmoor.js ravenmoor.wasm manifest.webmanifest icon-192.png
               icon-512.png icon-maskable-512.png)
list(JOIN site_files "," site_list)
# The program's two files come with ravenmoor_web, on which the worker depends as a target.
set(site_paths ${site_files})
list(REMOVE_ITEM site_paths ravenmoor.js ravenmoor.wasm)
list(TRANSFORM site_paths PREPEND ${site_dir}/)
add_custom_command(
  OUTPUT ${site_dir}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${site_dir} -DFILES=${site_list}
          -DTEMPLATE=${web_source}/service_worker.js -DOUT=${site_dir}/service-worker.js
          -P ${web_source}/make_service_worker.cmake
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=$ENV{NODE_PATH} ${shorten_names}
          ${site_dir}/service-worker.js
  DEPENDS ravenmoor_web ${site_paths} ${web_source}/service_worker.js
          ${web_source}/make_service_worker.cmake ${web_source}/shorten_names.js)
add_custom_command(
  OUTPUT ${site_dir}/ravenmoor.html
  COMMAND ${CMAKE_COMMAND} -DPAGE=${site_dir}/index.html
          -DPROGRAM=${CMAKE_BINARY_DIR}/single/ravenmoor.js -DOUT=${site_dir}/ravenmoor.html
          -P ${web_source}/inline_program.cmake
  DEPENDS ravenmoor_web_single ${site_dir}/index.html ${web_source}/inline_program.cmake)
add_custom_target(web_site ALL DEPENDS ravenmoor_web ${site_dir}/index.html
                                       ${site_dir}/ravenmoor.html ${site_dir}/service-worker.js)
