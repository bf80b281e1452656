# Removes from the page's folder every file the build does not write there
# (left over from an earlier layout), so the folder is exactly the page.
# cmake -DDIR=<folder> -DKEEP=<name,name...> -P prune_page.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" KEEP "${KEEP}")
file(GLOB present RELATIVE ${DIR} ${DIR}/*)
foreach(name IN LISTS present)
  if(NOT name IN_LIST KEEP)
    message(STATUS "Page: removing ${name}, no longer part of the page")
    file(REMOVE_RECURSE ${DIR}/${name})
  endif()
endforeach()
