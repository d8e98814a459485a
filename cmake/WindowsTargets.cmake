# What every Windows target of the project shares.

# The Win32 API in its wide form, without the min/max macros, for Windows 7 SP1 and later: the
# headers then refuse a direct call of anything newer (src/platform/win32/WinDynCalls.h looks such
# functions up).
set(ORB_WIN32_DEFINITIONS UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)

# A program or library that runs from a folder without installing anything: statically linked,
# written into bin/ beside the others. Programs with wWinMain or wmain take UNICODE_ENTRY.
function(orb_windows_program target)
  cmake_parse_arguments(ARG "UNICODE_ENTRY" "" "" ${ARGN})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_compile_definitions(${target} PRIVATE ${ORB_WIN32_DEFINITIONS})
  if(NOT MSVC)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    if(ARG_UNICODE_ENTRY)
      target_link_options(${target} PRIVATE -municode)
    endif()
  endif()
endfunction()
