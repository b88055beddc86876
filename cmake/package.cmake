# The installed tree and the Debian package. Layout under the prefix:
#   games/                     the public commands vomp and vomp-setup
#   lib/games/vomp/            the game program and the sound chooser
#   share/games/vomp/          the initial vomp.dat and the music module vomp.cfg
#   share/man/man6, share/applications, share/metainfo, share/icons, share/doc/vomp

# Manual pages and the changelog go compressed, as Debian wants them.
set(compressed_documents)
foreach(document docs/vomp.6 docs/vomp-setup.6 data/changelog)
  get_filename_component(document_name ${document} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/compressed/${document_name}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/${document} > ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/${document}
    VERBATIM)
  list(APPEND compressed_documents ${compressed})
endforeach()
add_custom_target(compressed_documents ALL DEPENDS ${compressed_documents})

install(TARGETS vomp_command vomp_setup_command RUNTIME DESTINATION ${VOMP_INSTALL_GAMES_DIR})
install(TARGETS vomp setup RUNTIME DESTINATION ${VOMP_INSTALL_PROGRAMS_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/vomp.dat ${CMAKE_BINARY_DIR}/vomp.cfg
  DESTINATION ${VOMP_INSTALL_DATA_DIR})
install(FILES ${CMAKE_BINARY_DIR}/compressed/vomp.6.gz ${CMAKE_BINARY_DIR}/compressed/vomp-setup.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/data/vomp.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/vomp.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/vomp.svg
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright ${CMAKE_BINARY_DIR}/compressed/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vomp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "The vomp maintainers <maintainers@users.noreply.c-seed-8117fd2f.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The vomp maintainers <maintainers@users.noreply.c-seed-8117fd2f.example>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game opens SDL2 and libxmp at run time, where dpkg-shlibdeps cannot
# see them; the window's font is the VGA's, from vgabios (Unifont's serves
# when it is missing).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libxmp4, vgabios")
# The desktop entry's "Play in a Terminal" action opens an xterm of 80x25.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xterm, unifont")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[band-management game in Finnish, in text mode
VOMP is a single-player business simulation full of jokes: name yourself
and your band and try to make the band world famous, one day at a time.
Buy gear, hire members, practise, play gigs from the market square to
Europe, compose, record, borrow from the bank and survive the night events.
The game shows the PC's 80x25 text screen in a terminal or in a window of
its own, with background music.

VOMP on suomenkielinen bändinhallintapeli täynnä vitsejä: anna nimi
itsellesi ja bändillesi ja yritä tehdä bändistä maailmankuulu päivä
kerrallaan. Osta soittimia, palkkaa jäseniä, harjoittele, keikkaile
toreilta Eurooppaan, sävellä, levytä, lainaa pankista ja selviä öistä.]=])

include(CPack)
