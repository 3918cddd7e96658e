# The web target (emcmake cmake): what the emscripten toolchain lacks and the flags every web
# executable links with. Included by the top-level CMakeLists.txt only under EMSCRIPTEN.

# Debian's header-only libraries, reachable without putting all of /usr/include on em++'s path
# (its own sysroot has the C library; the host's headers would shadow it). The build folder gets
# an include folder of symlinks to just these.
set(TALLORDER_HOST_INCLUDE_DIR ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${TALLORDER_HOST_INCLUDE_DIR})
foreach(dir nlohmann stb glm)
  if(EXISTS /usr/include/${dir} AND NOT EXISTS ${TALLORDER_HOST_INCLUDE_DIR}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${TALLORDER_HOST_INCLUDE_DIR}/${dir} SYMBOLIC)
  endif()
endforeach()
if(NOT EXISTS ${TALLORDER_HOST_INCLUDE_DIR}/nlohmann/json.hpp)
  message(FATAL_ERROR "nlohmann-json3-dev is not installed (scripts/setup installs it)")
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${TALLORDER_HOST_INCLUDE_DIR})
add_library(tallorder_host_stb INTERFACE IMPORTED GLOBAL)
target_include_directories(tallorder_host_stb SYSTEM INTERFACE ${TALLORDER_HOST_INCLUDE_DIR})
# No threads on the web target (no SharedArrayBuffer needed): nothing to link.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Exceptions are part of the code's error handling (loaders throw and catch): keep them working.
# WebAssembly's own exception handling (every current browser and node have it) rather than the
# JavaScript emulation, which routes each call inside a try block through a JavaScript trampoline
# and made the boot's stage builds about ten times slower than natively.
set(TALLORDER_WEB_EXCEPTIONS "-fwasm-exceptions" CACHE STRING
    "How the web target implements C++ exceptions (-fwasm-exceptions, or -fexceptions for JavaScript emulation)")
add_compile_options(${TALLORDER_WEB_EXCEPTIONS})
add_link_options(${TALLORDER_WEB_EXCEPTIONS})

# Link-time optimisation: the page's module is one program, and the optimiser seeing all of it
# drops and folds more (measured on the page: .wasm 1.95 -> 1.80 MB raw, 481 -> 466 KB as Brotli;
# the link takes about 40 s longer).
option(TALLORDER_WEB_LTO "Link the web target with link-time optimisation" ON)
if(TALLORDER_WEB_LTO)
  add_compile_options(-flto)
  add_link_options(-flto)
endif()

# What a browser page may call into from JavaScript (FS for FS.syncfs, ccall/cwrap for exports).
set(TALLORDER_WEB_EXPORTED_RUNTIME_METHODS "FS,ccall,cwrap" CACHE STRING
    "Runtime methods the browser executable exports (-sEXPORTED_RUNTIME_METHODS)")
set(TALLORDER_WEB_EXPORTED_FUNCTIONS "_main" CACHE STRING
    "C functions the browser executable exports (-sEXPORTED_FUNCTIONS), comma-separated")
set(TALLORDER_WEB_EXTRA_LINK_OPTIONS "" CACHE STRING "More link options for the browser executable")

# Link flags of a browser executable: WebGL2 only, Web Audio through OpenAL,
# the browser's fetch, a heap that grows. Assets come in one packed file (<target>.data) mounted
# at /assets, fetched by the loader before main() runs.
# The heap starts at what the game holds when its first stage is drawn (about 40 MB), so the
# boot does not stop to grow it step by step (about 0.09 s of a slow phone's start).
set(TALLORDER_WEB_LINK_OPTIONS
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=48MB
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2
  -sFETCH=1
  # The game's downloads go to memory: without Fetch's IndexedDB cache, whose open() at start-up
  # holds the game back until the browser's storage answers (it may never).
  -sFETCH_SUPPORT_INDEXEDDB=0
  -lopenal
  "-sEXPORTED_RUNTIME_METHODS=${TALLORDER_WEB_EXPORTED_RUNTIME_METHODS}"
  "-sEXPORTED_FUNCTIONS=${TALLORDER_WEB_EXPORTED_FUNCTIONS}"
  -sENVIRONMENT=web)

# The UI face for the page: the glyphs the game can show, cut from Debian's Noto Sans CJK (the
# whole collection is 19 MB; the cut is about 80 KB). It is packed at /fonts/UiFont.otf, the first
# place engine/render/gl looks on the web target.
find_program(TALLORDER_PYFTSUBSET pyftsubset)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TALLORDER_CJK_FONT /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc CACHE FILEPATH
    "Font the web build's UI face is cut from")
set(TALLORDER_WEB_FONT_DIR ${CMAKE_BINARY_DIR}/web-font)
if(NOT TALLORDER_PYFTSUBSET OR NOT EXISTS ${TALLORDER_CJK_FONT})
  message(FATAL_ERROR "the web build needs pyftsubset (fonttools) and ${TALLORDER_CJK_FONT} (fonts-noto-cjk): scripts/setup installs them")
endif()
# The texts can come from any file of those folders, so the characters are collected on every
# build (a third of a second); chars.txt changes, and the font is cut again, only when they do.
add_custom_target(tallorder_web_chars
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TALLORDER_WEB_FONT_DIR}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/app/tools/webfont/font_chars.py ${TALLORDER_WEB_FONT_DIR}/chars.new
          ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/sdk ${CMAKE_SOURCE_DIR}/engine ${CMAKE_SOURCE_DIR}/app
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TALLORDER_WEB_FONT_DIR}/chars.new ${TALLORDER_WEB_FONT_DIR}/chars.txt
  BYPRODUCTS ${TALLORDER_WEB_FONT_DIR}/chars.txt
  COMMENT "Collecting the characters of the UI texts")
add_custom_command(
  OUTPUT ${TALLORDER_WEB_FONT_DIR}/fonts/UiFont.otf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TALLORDER_WEB_FONT_DIR}/fonts
  COMMAND ${TALLORDER_PYFTSUBSET} ${TALLORDER_CJK_FONT} --font-number=0 --text-file=${TALLORDER_WEB_FONT_DIR}/chars.txt
          --no-hinting --output-file=${TALLORDER_WEB_FONT_DIR}/fonts/UiFont.otf
  DEPENDS ${TALLORDER_WEB_FONT_DIR}/chars.txt tallorder_web_chars
  COMMENT "Cutting the web build's UI font")
add_custom_target(tallorder_web_font DEPENDS ${TALLORDER_WEB_FONT_DIR}/fonts/UiFont.otf)

# tallorder_web_executable(<target>): links <target> as the browser build, with the assets and
# the UI font packed into <target>.data (mounted at /assets and /fonts). The page loads
# <target>.js, which fetches .wasm and .data beside it before main() runs.
# The sounds the page downloads after the first stage is drawn (app/web/collect_page.py packs them).
file(STRINGS ${CMAKE_SOURCE_DIR}/app/web/LaterSounds.txt TALLORDER_WEB_LATER_SOUNDS REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/LaterSounds.txt)

function(tallorder_web_executable target)
  add_dependencies(${target} tallorder_web_font)
  set(later_excludes)
  foreach(sound ${TALLORDER_WEB_LATER_SOUNDS})
    list(APPEND later_excludes "SHELL:--exclude-file ${TALLORDER_ASSET_DIR}/${sound}")
  endforeach()
  # The test scenes and the ad sample's screens are not the page's: they stay out of its download.
  target_link_options(${target} PRIVATE ${TALLORDER_WEB_LINK_OPTIONS} ${TALLORDER_WEB_EXTRA_LINK_OPTIONS}
    "SHELL:--exclude-file ${TALLORDER_ASSET_DIR}/Test"
    "SHELL:--exclude-file ${TALLORDER_ASSET_DIR}/Scenes/AdSample*.json"
    ${later_excludes}
    "SHELL:--preload-file ${TALLORDER_ASSET_DIR}@/assets"
    "SHELL:--preload-file ${TALLORDER_WEB_FONT_DIR}/fonts/UiFont.otf@/fonts/UiFont.otf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TALLORDER_ASSET_DIR}
    ${TALLORDER_WEB_FONT_DIR}/fonts/UiFont.otf)
  target_compile_definitions(${target} PRIVATE TALLORDER_WEB_ASSET_DIR="/assets")
endfunction()

# tallorder_node_executable(<target>): links <target> to run under node with the host's files
# (the headless command line: same options, same files as the native build).
function(tallorder_node_executable target)
  target_link_options(${target} PRIVATE -sALLOW_MEMORY_GROWTH=1 -sNODERAWFS=1 -sEXIT_RUNTIME=1
    -sENVIRONMENT=node -sFETCH=1)
endfunction()
