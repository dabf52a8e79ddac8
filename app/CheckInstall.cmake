# Installs the build into a scratch prefix and checks that the program, its
# desktop entry, icon and metainfo land where desktops look for them, and
# that they name one another consistently; that the command-line program
# lands beside the program and runs from there; and that the window font's
# licence is installed.
# Run as: cmake -DBUILD_DIR=.. -DPREFIX=.. -DID=.. -DBINDIR=.. -DDATADIR=.. -DDOCDIR=.. -DVERSION=.. -P CheckInstall.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(program "${PREFIX}/${BINDIR}/Mereldant")
set(solver "${PREFIX}/${BINDIR}/mereldant-solve")
set(desktop "${PREFIX}/${DATADIR}/applications/${ID}.desktop")
set(icon "${PREFIX}/${DATADIR}/icons/hicolor/32x32/apps/${ID}.png")
set(metainfo "${PREFIX}/${DATADIR}/metainfo/${ID}.metainfo.xml")
set(font_licence "${PREFIX}/${DOCDIR}/DejaVuSansCondensed-Bold.copyright")

foreach(p IN ITEMS "${program}" "${solver}")
  if(NOT EXISTS "${p}" OR IS_DIRECTORY "${p}")
    message(FATAL_ERROR "program not installed: ${p}")
  endif()
  execute_process(COMMAND test -x "${p}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "installed program is not executable: ${p}")
  endif()
endforeach()

# The installed command-line program runs, names its version and solves.
execute_process(COMMAND "${solver}" --version OUTPUT_VARIABLE version RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT version STREQUAL "mereldant-solve ${VERSION}\n")
  message(FATAL_ERROR "installed mereldant-solve --version gave ${result}: ${version}")
endif()
file(WRITE "${PREFIX}/example.txt" "2\t1\t3\n1\t3\t5\n")
execute_process(COMMAND "${solver}" --separator=. - INPUT_FILE "${PREFIX}/example.txt"
                OUTPUT_VARIABLE solution RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT solution STREQUAL "0.8000\n1.4000\n")
  message(FATAL_ERROR "installed mereldant-solve gave ${result}: ${solution}")
endif()
foreach(f IN ITEMS "${desktop}" "${icon}" "${metainfo}" "${font_licence}")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The icon: a PNG of 32 x 32 pixels (signature, then the IHDR width and height).
file(READ "${icon}" header LIMIT 24 HEX)
string(SUBSTRING "${header}" 0 16 signature)
string(SUBSTRING "${header}" 32 16 size)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "0000002000000020")
  message(FATAL_ERROR "icon is not a 32 x 32 PNG: ${header}")
endif()

# The desktop entry starts the installed program with the file it is given,
# takes tab-separated systems, and names the installed icon.
file(STRINGS "${desktop}" exec REGEX "^Exec=")
file(STRINGS "${desktop}" icon_key REGEX "^Icon=")
file(STRINGS "${desktop}" mime REGEX "^MimeType=")
if(NOT exec STREQUAL "Exec=Mereldant %f")
  message(FATAL_ERROR "desktop entry does not start the program with a file: ${exec}")
endif()
# (file(STRINGS) escapes the list separator.)
if(NOT mime MATCHES "^MimeType=text/tab-separated-values\\\\?;$")
  message(FATAL_ERROR "desktop entry does not take tab-separated systems: ${mime}")
endif()
if(NOT icon_key STREQUAL "Icon=${ID}")
  message(FATAL_ERROR "desktop entry names another icon: ${icon_key}")
endif()

# The metainfo launches this desktop entry and provides this program.
file(READ "${metainfo}" xml)
foreach(expected IN ITEMS "<id>${ID}</id>"
                          "<launchable type=\"desktop-id\">${ID}.desktop</launchable>"
                          "<binary>Mereldant</binary>")
  string(FIND "${xml}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "metainfo lacks ${expected}")
  endif()
endforeach()

# The embedded font's licence is the one that grants its use.
file(READ "${font_licence}" licence)
string(FIND "${licence}" "Bitstream Vera" at)
if(at EQUAL -1)
  message(FATAL_ERROR "font licence lacks the Bitstream Vera terms: ${font_licence}")
endif()

file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed layout is complete and valid")
