# What a release needs, in one place: the version for the resource scripts, the flags that make
# the shipped binaries small and reproducible, and the install rules of the players' package
# (scripts/package.sh zips what `cmake --install` lays out). Included once, right after the
# project's compile options and before any target.

# --- The version: the project version is the only place it is written.
set(ORB_VERSION_MAJOR ${PROJECT_VERSION_MAJOR})
set(ORB_VERSION_MINOR ${PROJECT_VERSION_MINOR})
set(ORB_VERSION_PATCH ${PROJECT_VERSION_PATCH})
if(ORB_VERSION_MINOR STREQUAL "")
  set(ORB_VERSION_MINOR 0)
endif()
if(ORB_VERSION_PATCH STREQUAL "")
  set(ORB_VERSION_PATCH 0)
endif()
set(ORB_VERSION_TEXT "${ORB_VERSION_MAJOR}.${ORB_VERSION_MINOR}.${ORB_VERSION_PATCH}")
set(ORB_VERSION_TEXT4 "${ORB_VERSION_TEXT}.0")
# The release's date, as the players' readme gives it in its version history: the day of the
# commit built (two builds of one commit agree), or, outside a git checkout, the build's day
# (SOURCE_DATE_EPOCH where it is set).
execute_process(COMMAND git log -1 --format=%cd --date=format:%Y/%m/%d
                WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE ORB_RELEASE_DATE
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE orb_git_result)
if(NOT orb_git_result EQUAL 0 OR ORB_RELEASE_DATE STREQUAL "")
  string(TIMESTAMP ORB_RELEASE_DATE "%Y/%m/%d" UTC)
endif()
# The 64-bit program and the one for 32-bit Windows ship in a zip each.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(ORB_PACKAGE_NAME "Orbelshutter-${ORB_VERSION_TEXT}-win32")
  set(ORB_PROCESSOR_ARCHITECTURE x86)
else()
  set(ORB_PACKAGE_NAME "Orbelshutter-${ORB_VERSION_TEXT}-win64")
  set(ORB_PROCESSOR_ARCHITECTURE amd64)
endif()

# OrbVersion.h for the resource scripts (and the package test); the program's manifest carries
# the version too. Both are found through the include path (windres and rc.exe also look there
# for the files a resource script names).
set(ORB_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/OrbVersion.h.in ${ORB_GENERATED_DIR}/OrbVersion.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/src/ui/resources/Orbelshutter.manifest.in
               ${ORB_GENERATED_DIR}/Orbelshutter.manifest @ONLY)
include_directories(${ORB_GENERATED_DIR})

if(NOT WIN32)
  return()
endif()

# --- Small and reproducible binaries (mingw-w64).
if(MINGW)
  # Every function and object in its own section, so the linker drops what nothing uses; no
  # source or build folder in the objects (debug information, __FILE__), so two builds of one
  # commit in two folders give the same bytes; the PE header's time stamp left at zero. Of two
  # maps that match a path the later one wins (the build folder may lie in the source folder);
  # no trailing "/", or the folders themselves (the compiler's working folder) stay unmapped.
  foreach(flag -ffunction-sections -fdata-sections
               "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=."
               "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${flag}>")
  endforeach()
  add_link_options(-Wl,--gc-sections -Wl,--no-insert-timestamp)
  # The dependencies' headers are named by their real paths (.work/deps may be a link).
  if(libjpeg-turbo_DIR)
    get_filename_component(jpeg_prefix "${libjpeg-turbo_DIR}/../../.." REALPATH)
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${jpeg_prefix}=libjpeg-turbo>")
  endif()
endif()

# --- The players' package: one folder holding the two binaries and three texts.
# The texts get the line ends a Windows player's editor expects (CR LF); README.txt keeps its
# byte-order mark and is told the version.
set(ORB_PACKAGE_TEXTS ${CMAKE_BINARY_DIR}/package-texts)
configure_file(${CMAKE_SOURCE_DIR}/packaging/README.txt ${ORB_PACKAGE_TEXTS}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
foreach(text LICENSE THIRD-PARTY-NOTICES.txt)
  # Licence texts are copied unchanged apart from the line ends (no @VAR@ replacement in them).
  set(source ${CMAKE_SOURCE_DIR}/${text})
  string(REGEX REPLACE "\\.txt$" "" stem "${text}")
  file(READ ${source} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  set(target_text ${ORB_PACKAGE_TEXTS}/${stem}.txt)
  set(old "")
  if(EXISTS ${target_text})
    file(READ ${target_text} old)
  endif()
  if(NOT EXISTS ${target_text} OR NOT old STREQUAL content)
    file(WRITE ${target_text} "${content}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endforeach()
install(FILES ${ORB_PACKAGE_TEXTS}/README.txt ${ORB_PACKAGE_TEXTS}/LICENSE.txt
              ${ORB_PACKAGE_TEXTS}/THIRD-PARTY-NOTICES.txt
        DESTINATION .)

# The binaries, stripped on the way (debug information and symbol table: --strip-debug alone
# leaves a COFF symbol table of some 300 KiB in the program). The debug information stays in
# the build folder beside each binary (bin/Orbelshutter.exe.debug, bin/imgctl.dll.debug), and
# the shipped file names it in its .gnu_debuglink section, for reading crash dumps.
foreach(target Orbelshutter imgctl)
  if(MINGW AND CMAKE_OBJCOPY)
    install(CODE "
      set(built \"$<TARGET_FILE:${target}>\")
      set(shipped \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:${target}>\")
      # objcopy writes a new PE time stamp: SOURCE_DATE_EPOCH's (scripts/package.sh gives the
      # commit's time), else zero.
      set(epoch \"\$ENV{SOURCE_DATE_EPOCH}\")
      if(NOT epoch)
        set(epoch 0)
      endif()
      message(STATUS \"Installing (debug information in \${built}.debug): \${shipped}\")
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --only-keep-debug \"\${built}\" \"\${built}.debug\"
                      COMMAND_ERROR_IS_FATAL ANY)
      execute_process(COMMAND \"${CMAKE_COMMAND}\" -E env SOURCE_DATE_EPOCH=\${epoch}
                              \"${CMAKE_OBJCOPY}\" --strip-all \"--add-gnu-debuglink=\${built}.debug\"
                              \"\${built}\" \"\${shipped}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    ")
  else()
    install(PROGRAMS "$<TARGET_FILE:${target}>" DESTINATION .)
  endif()
endforeach()

# scripts/package.sh names the zip and its top folder after this.
file(WRITE ${CMAKE_BINARY_DIR}/package-name.txt "${ORB_PACKAGE_NAME}\n")
