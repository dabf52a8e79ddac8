# The Debian package: `cpack -G DEB` (or the package target) in the build
# directory. It holds what the install rules put under the prefix, with the
# copyright and changelog Debian expects, and takes its Depends from the
# shared libraries the programs link (dpkg-shlibdeps, from dpkg-dev).
include(GNUInstallDirs)

set(MERELDANT_DOCDIR ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${MERELDANT_DOCDIR})
set(MERELDANT_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${MERELDANT_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip --best --no-name --stdout ${CMAKE_CURRENT_LIST_DIR}/changelog > ${MERELDANT_CHANGELOG_GZ}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  COMMENT "Compressing the package changelog")
add_custom_target(mereldant_changelog ALL DEPENDS ${MERELDANT_CHANGELOG_GZ})
install(FILES ${MERELDANT_CHANGELOG_GZ} DESTINATION ${MERELDANT_DOCDIR})

# The manual pages, compressed as Debian keeps them.
foreach(page IN ITEMS Mereldant.1 mereldant-solve.1)
  set(compressed ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip --best --no-name --stdout ${CMAKE_CURRENT_LIST_DIR}/man/${page} > ${compressed}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND MERELDANT_MAN_PAGES ${compressed})
endforeach()
add_custom_target(mereldant_man_pages ALL DEPENDS ${MERELDANT_MAN_PAGES})
install(FILES ${MERELDANT_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mereldant)
set(CPACK_PACKAGE_VENDOR "Mereldant developers")
set(CPACK_PACKAGE_CONTACT "Mereldant developers <mereldant@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "solver of linear equation systems by Gaussian elimination")
set(CPACK_PACKAGE_DESCRIPTION "Mereldant solves a system of linear algebraic equations A*X=B of order 1 to
30 by Gaussian elimination with partial pivoting, computing in 80-bit
extended precision. The coefficients are typed or pasted into tables in a
window; malformed numbers, zero pivots and overflow are reported in an error
box, and a system close to singular gets a warning. The package also holds
mereldant-solve, which gives the same answers on the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Russian texts for its dialogs and menus, loaded at start-up; the
# shared libraries' dependencies are added to it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
include(CPack)
