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
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# What a browser page may call into from JavaScript (FS for FS.syncfs, ccall/cwrap for exports).
set(TALLORDER_WEB_EXPORTED_RUNTIME_METHODS "FS,ccall,cwrap" CACHE STRING
    "Runtime methods the browser executable exports (-sEXPORTED_RUNTIME_METHODS)")
set(TALLORDER_WEB_EXPORTED_FUNCTIONS "_main" CACHE STRING
    "C functions the browser executable exports (-sEXPORTED_FUNCTIONS), comma-separated")
set(TALLORDER_WEB_EXTRA_LINK_OPTIONS "" CACHE STRING "More link options for the browser executable")

# Link flags of a browser executable: WebGL2 only, Web Audio through OpenAL, IndexedDB storage,
# the browser's fetch, a heap that grows. Assets come in one packed file (<target>.data) mounted
# at /assets, fetched by the loader before main() runs.
set(TALLORDER_WEB_LINK_OPTIONS
  -sALLOW_MEMORY_GROWTH=1
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2
  -sFETCH=1
  -lopenal
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=${TALLORDER_WEB_EXPORTED_RUNTIME_METHODS}"
  "-sEXPORTED_FUNCTIONS=${TALLORDER_WEB_EXPORTED_FUNCTIONS}"
  -sENVIRONMENT=web)

# tallorder_web_executable(<target>): links <target> as the browser build, with the assets
# packed into <target>.data. The page loads <target>.js, which fetches .wasm and .data beside it.
function(tallorder_web_executable target)
  target_link_options(${target} PRIVATE ${TALLORDER_WEB_LINK_OPTIONS} ${TALLORDER_WEB_EXTRA_LINK_OPTIONS}
    "SHELL:--preload-file ${TALLORDER_ASSET_DIR}@/assets")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TALLORDER_ASSET_DIR})
  target_compile_definitions(${target} PRIVATE TALLORDER_WEB_ASSET_DIR="/assets")
endfunction()

# tallorder_node_executable(<target>): links <target> to run under node with the host's files
# (the headless command line: same options, same files as the native build).
function(tallorder_node_executable target)
  target_link_options(${target} PRIVATE -sALLOW_MEMORY_GROWTH=1 -sNODERAWFS=1 -sEXIT_RUNTIME=1
    -sENVIRONMENT=node -sFETCH=1)
endfunction()
