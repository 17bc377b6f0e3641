# `cpack -G DEB` in the build folder: a Debian package of the fhs layout (whatever layout a
# plain install uses), installed under /usr. Its dependencies come from dpkg-shlibdeps.
# Debian requires a maintainer's mail address and Morv has no domain of its own: the address is
# on the reserved top-level domain .invalid, which can never be anyone's, so no mail can reach
# a stranger. (lintian rejects a local form such as user@localhost as a bogus host.) The
# homepage, which Debian leaves optional, is left out.
set(MORV_PACKAGE_CONTACT "Morv developers <maintainers@morv.invalid>")

# What Debian asks of every package: a copyright file, for a package that is its own upstream
# a compressed changelog, and a manual page for each program (gzip -n: the same bytes on every
# build).
set(changelog_gz ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog_gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the package's changelog")
set(manual_gz ${PROJECT_BINARY_DIR}/Morv.1.gz)
add_custom_command(OUTPUT ${manual_gz}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/Morv.1 > ${manual_gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/Morv.1
    COMMENT "Compressing the manual page")
set(checker_manual_gz ${PROJECT_BINARY_DIR}/morv-check.1.gz)
add_custom_command(OUTPUT ${checker_manual_gz}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/morv-check.1 > ${checker_manual_gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/morv-check.1
    COMMENT "Compressing morv-check's manual page")
add_custom_target(morv_package_documents ALL
    DEPENDS ${changelog_gz} ${manual_gz} ${checker_manual_gz})
morv_layout_arguments(fhs fhs)
install(FILES packaging/copyright ${changelog_gz} DESTINATION share/doc/morv ${fhs})
install(FILES ${manual_gz} ${checker_manual_gz} DESTINATION share/man/man1 ${fhs})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morv)
set(CPACK_PACKAGE_VENDOR "Morv developers")
set(CPACK_PACKAGE_CONTACT "${MORV_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "proofreading aid for Russian interview transcripts")
set(CPACK_PACKAGE_DESCRIPTION
    "Morv helps proofread Russian text, above all interview transcripts. It lists\n\
every unpaired quotation mark or bracket («», “”, () and a pair of the user's\n\
own) and every place where the same speaker appears in two paragraphs in a\n\
row, with a short excerpt around each, and selects the place in the text.")
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};Morv;fhs;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The desktop entry is written with the final prefix; DESTDIR only stages the files.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MORV_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
include(CPack)
