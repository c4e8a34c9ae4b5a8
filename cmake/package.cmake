# The Debian package, made by scripts/package: what `cmake --install` installs, under /usr, its
# dependencies found from the programs themselves; then, in the package only, the manual pages
# compressed, the binaries stripped, the changelog made from RELEASE-NOTES.md and lintian's one
# override added (cmake/package_staging.cmake). File times are SOURCE_DATE_EPOCH, which scripts/package
# takes from the last commit, so that one commit packs to the same bytes.
include(${CMAKE_CURRENT_LIST_DIR}/release_notes.cmake)

# Who answers for the package: a packager names themselves ("Name <address>").
set(VASTO_MAINTAINER "The VASTO-TILE developers <vasto-tile@maintainer.invalid>"
    CACHE STRING "The Debian package's maintainer, as Name <address>")

# The newest release of the notes is this one.
set(VASTO_RELEASE_NOTES ${PROJECT_SOURCE_DIR}/RELEASE-NOTES.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VASTO_RELEASE_NOTES})
vasto_release_notes(${VASTO_RELEASE_NOTES} vasto-tile "${VASTO_MAINTAINER}" changelog notes_version notes_date)
if(NOT notes_version STREQUAL PROJECT_VERSION OR NOT notes_date STREQUAL VASTO_RELEASE_DATE)
    message(FATAL_ERROR "RELEASE-NOTES.md's newest release is ${notes_version} of ${notes_date}, but this is "
                        "${PROJECT_VERSION} of ${VASTO_RELEASE_DATE}: give the release its notes")
endif()

# The licence, also for an install from source: the machine-readable copyright file holds LICENSE's
# permission text.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "^.*\nCopyright \\(c\\) [^\n]*\n\n" "" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n" "\n " VASTO_LICENSE_TEXT " ${license}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
configure_file(${PROJECT_SOURCE_DIR}/data/copyright.in ${PROJECT_BINARY_DIR}/package/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vasto-tile)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vasto-tile)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${VASTO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "big desktop icons from your own pictures, and an icon converter")
# As apt show gives it: paragraphs of lines within 79 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "VASTO-TILE is a small desktop suite made for a Windows 95-class desktop.\n"
       "\n"
       "VastoInstall sets up to four VASTO-TILEs: oversized desktop icons, each made\n"
       "from one of your own pictures, with a title in the colours you choose, at the\n"
       "place on the desktop where you put it. A double-click on a tile opens the\n"
       "program, folder or document you gave it, and the tiles come back at every\n"
       "log-on. Support edits one installed tile: its picture, its target and its\n"
       "title.\n"
       "\n"
       "Picsmith turns pictures (BMP, DIB, RLE, GIF, JPEG, WMF, ICO and CUR) into\n"
       "32 x 32 icon files, with one colour made transparent if you like; it crops\n"
       "large pictures and turns cursors into bitmaps. picsmith-batch makes the same\n"
       "icons from many pictures at once on the command line.\n"
       "\n"
       "The tiles keep their places on several screens, and in GNOME, KDE Plasma and\n"
       "sway sessions through XWayland.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs load or start at run time, which shlibdeps cannot see: gio, which opens the tiles'
# folders and documents with the desktop's program for them, Qt's readers of TIFF and WebP for
# picsmith-batch, libheif with its codecs, loaded when a HEIC, HEIF or AVIF picture is first read, and
# lcms2, loaded when a picture's own colour profile is.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libglib2.0-bin, qt6-image-formats-plugins, libheif1, liblcms2-2")
# The paint programs that Picsmith's "Open Paint" starts, the first one found; and grim, which the
# desktop portal of sway runs for the placement window's snapshot.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "kolourpaint | pinta | mtpaint | gimp, grim")
# Symbols stay out of the package: CPack strips what install(TARGETS) installs, the staging step the
# programs, which are installed under their shared names.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_staging.cmake)
set(CPACK_VASTO_RELEASE_NOTES ${VASTO_RELEASE_NOTES})
set(CPACK_VASTO_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_VASTO_OVERRIDES ${PROJECT_SOURCE_DIR}/data/vasto-tile.lintian-overrides)
set(CPACK_VASTO_STRIP ${CMAKE_STRIP})
include(CPack)
