# Cross-compiles the Windows program as 64-bit (x86_64) with Debian's mingw-w64.
# The end-to-end rig drives this build as well as the 32-bit one.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
