# The offline page's toolchain: Debian's emscripten, building the text
# services to WebAssembly. Used by the `web` tree of scripts/build.sh.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emscripten's JavaScript tools need acorn from Debian's node packages, which
# Node.js does not look for by itself.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
