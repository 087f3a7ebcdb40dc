# Build for the web page: WebAssembly modules for WASI with Debian's clang
# and its wasm32 C and C++ libraries (wasi-libc, libc++-14-dev-wasm32,
# libclang-rt-14-dev-wasm32), then binaryen's wasm-opt for asyncify, so a
# read can wait for the page. The tests run under node's WASI.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-warnings
    ${CMAKE_CURRENT_LIST_DIR}/../web/run_wasi.mjs)
set(TUTORS_WEB ON CACHE BOOL "Build the modules of the web page")
set(TUTORS_LINK shared CACHE STRING "bundled, shared or static")
