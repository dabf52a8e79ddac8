# Installs the build into a scratch prefix and checks that the program, its
# desktop entry, icon and metainfo land where desktops look for them, and
# that they name one another consistently.
# Run as: cmake -DBUILD_DIR=.. -DPREFIX=.. -DID=.. -DBINDIR=.. -DDATADIR=.. -P CheckInstall.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(program "${PREFIX}/${BINDIR}/Mereldant")
set(desktop "${PREFIX}/${DATADIR}/applications/${ID}.desktop")
set(icon "${PREFIX}/${DATADIR}/icons/hicolor/32x32/apps/${ID}.png")
set(metainfo "${PREFIX}/${DATADIR}/metainfo/${ID}.metainfo.xml")

if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
  message(FATAL_ERROR "program not installed: ${program}")
endif()
execute_process(COMMAND test -x "${program}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installed program is not executable: ${program}")
endif()
foreach(f IN ITEMS "${desktop}" "${icon}" "${metainfo}")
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

file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed layout is complete and valid")
