# Run by the test skin.library.includes (skin/CMakeLists.txt) with
#   COMPILER  the C++ compiler of the Windows tree
#   INCLUDES  SkinH_EL's include directories, separated by |
#   WORK      a directory for the one-line sources
# Every header of the library and of the skin format must compile on that
# include path; every header of the program's other layers must not be found.
string(REPLACE "|" ";" directories "${INCLUDES}")
set(flags -std=c++20 -fsyntax-only -fno-exceptions -fno-rtti)
foreach(directory IN LISTS directories)
  list(APPEND flags -I${directory})
endforeach()
file(MAKE_DIRECTORY ${WORK})

# Compiles a source holding `#include "<header>"`; sets <result> to the exit
# status and <output> to what the compiler said.
function(compile_include header result output)
  string(MAKE_C_IDENTIFIER "${header}" name)
  set(source ${WORK}/${name}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} ${flags} ${source}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${status} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(header skin_format.h skin_registry.h skin_paint.h skin_library.h)
  compile_include(${header} status out)
  if(NOT status EQUAL 0)
    string(APPEND failures "the library's own ${header} does not compile:\n${out}\n")
  endif()
endforeach()

# One header of each layer the library must not reach, and the program's side
# of skin/ beside it.
foreach(header skin_apply.h skin_deploy.h skin_library_image.h generated/skin_catalogue.h
               platform.h window_definitions.h window_builder.h actions.h unicode_text.h)
  compile_include(${header} status out)
  if(status EQUAL 0)
    string(APPEND failures "${header} is reachable from the library's include path\n")
  elseif(NOT out MATCHES "${header}: No such file or directory")
    string(APPEND failures "${header} failed for another reason than not being found:\n${out}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "the library's include path reaches its own headers and the format's only")
