# The project's own code builds with -Wall -Wextra. Warnings are errors only where asked for, with CMake's
# own switch: `./test` and CI configure with -DCMAKE_COMPILE_WARNING_AS_ERROR=ON (g++ and clang++ alike), while
# a plain build only warns, so that a newer compiler's new or false warning cannot stop a packager's build.
#
# GCC 12 warns falsely with -Wrestrict at -O3 (CMake's Release) on `"text" + std::to_string(n)` (GCC bug
# 105329, mended in GCC 13): the warning is switched off for GCC before 13 only, so that a Release build of
# every test and tool stays clean there; the game's and generators' own code avoids the pattern anyway.
function(tdr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# Every subfolder of DIR that has its own CMakeLists.txt, in name order: lets each concern own its
# build file without editing a shared one.
function(tdr_add_subfolders dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${dir}/${child} AND EXISTS ${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()
