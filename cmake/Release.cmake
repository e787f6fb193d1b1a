# The release: where the installed game puts its files (the way Debian lays
# out games: programs in games/, data in share/games/yuzumaru), its manual
# pages, metadata and changelog, and the Debian package made by
# `cpack -G DEB` (see scripts/package-linux.sh). cmake/Version.cmake gives
# the version.

# The releases CHANGELOG.md names, newest first, for the metainfo; the newest
# dated one gives the date the man pages carry.
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md yz_release_lines REGEX "^## \\[[0-9]+\\.[0-9]+\\.[0-9]+\\] - [0-9-]+$")
set(YZ_METAINFO_RELEASES "")
set(YZ_RELEASE_DATE "")
foreach(line ${yz_release_lines})
  string(REGEX MATCH "^## \\[([0-9.]+)\\] - ([0-9-]+)$" _ "${line}")
  string(APPEND YZ_METAINFO_RELEASES "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}\"/>\n")
  if(NOT YZ_RELEASE_DATE)
    set(YZ_RELEASE_DATE ${CMAKE_MATCH_2})
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" YZ_METAINFO_RELEASES "${YZ_METAINFO_RELEASES}")

# --- the installed tree ----------------------------------------------------------
set(CMAKE_INSTALL_DOCDIR share/doc/yuzumaru CACHE PATH "Where the copyright and changelog go")
include(GNUInstallDirs)
set(YZ_INSTALL_GAMESDIR games CACHE STRING "Where the programs are installed, under the prefix")
set(YZ_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATADIR}/games/yuzumaru CACHE STRING
  "Where the game's data is installed, under the prefix")
set(YZ_FULL_DATADIR ${CMAKE_INSTALL_PREFIX}/${YZ_INSTALL_GAMEDATADIR})
# How the installed programs find the data from their own folder, wherever
# the tree is moved.
file(RELATIVE_PATH YZ_DATA_FROM_PROGRAM /${YZ_INSTALL_GAMESDIR} /${YZ_INSTALL_GAMEDATADIR})

if(NOT WIN32)
  set(YZ_PACKAGING ${CMAKE_BINARY_DIR}/packaging)
  foreach(page yuzumaru yuzumaru-sim yuzumaru-stage)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/${page}.6 ${YZ_PACKAGING}/${page}.6 @ONLY)
    # Debian wants manual pages compressed, the same bytes at every build.
    add_custom_command(OUTPUT ${YZ_PACKAGING}/${page}.6.gz
      COMMAND gzip -9nkf ${YZ_PACKAGING}/${page}.6
      DEPENDS ${YZ_PACKAGING}/${page}.6 VERBATIM)
    list(APPEND yz_release_files ${YZ_PACKAGING}/${page}.6.gz)
    install(FILES ${YZ_PACKAGING}/${page}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  endforeach()
  # The desktop entry runs the program by its full path: a shell of root's or
  # sudo's has no /usr/games on its PATH.
  set(YZ_FULL_PROGRAM ${CMAKE_INSTALL_PREFIX}/${YZ_INSTALL_GAMESDIR}/yuzumaru)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/yuzumaru.desktop.in ${YZ_PACKAGING}/yuzumaru.desktop @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/yuzumaru.metainfo.xml.in
    ${YZ_PACKAGING}/org.example.yuzumaru.metainfo.xml @ONLY)
  # The package is its own upstream: its changelog is changelog.gz, in
  # Debian's form, made from CHANGELOG.md by scripts/debian-changelog.sh.
  add_custom_command(OUTPUT ${YZ_PACKAGING}/changelog.gz
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/debian-changelog.sh ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${YZ_VERSION}
            ${YZ_PACKAGING}/changelog
    COMMAND gzip -9nf ${YZ_PACKAGING}/changelog
    DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/scripts/debian-changelog.sh VERBATIM)
  list(APPEND yz_release_files ${YZ_PACKAGING}/changelog.gz)
  add_custom_command(OUTPUT ${YZ_PACKAGING}/README.md.gz
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/README.md > ${YZ_PACKAGING}/README.md.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/README.md VERBATIM)
  list(APPEND yz_release_files ${YZ_PACKAGING}/README.md.gz)
  add_custom_target(release-files ALL DEPENDS ${yz_release_files})

  install(TARGETS yuzumaru RUNTIME DESTINATION ${YZ_INSTALL_GAMESDIR})
  foreach(tool yuzumaru-sim yuzumaru-stage)
    if(TARGET ${tool})
      install(TARGETS ${tool} RUNTIME DESTINATION ${YZ_INSTALL_GAMESDIR})
    endif()
  endforeach()
  install(DIRECTORY ${YZ_DATA_DIR}/ DESTINATION ${YZ_INSTALL_GAMEDATADIR}
    PATTERN ".*-stamp" EXCLUDE PATTERN "yuzumaru.png" EXCLUDE)
  install(FILES ${YZ_PACKAGING}/yuzumaru.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
    PATTERN ".*-stamp" EXCLUDE)
  install(FILES ${YZ_PACKAGING}/org.example.yuzumaru.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${YZ_PACKAGING}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The player's guide: how to play, the keys, packs and the editor
  # (compressed, as Debian wants its larger documents).
  install(FILES ${YZ_PACKAGING}/README.md.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# --- the Debian package ----------------------------------------------------------
set(CPACK_PACKAGE_NAME yuzumaru)
set(CPACK_PACKAGE_VERSION ${YZ_VERSION})
set(CPACK_PACKAGE_VENDOR "The Yuzumaru developers")
set(CPACK_PACKAGE_CONTACT "The Yuzumaru developers <yuzumaru@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "office action game: dash your colleagues into the walls")
set(CPACK_PACKAGE_DESCRIPTION
  "A small single-player action game set in an office. Steer an office worker\nacross eight office floors, dash your colleagues into the walls and collect\nthe papers in their order. With a stage tool and a simulator that plays\nstages and demos without a window.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, timgm6mb-soundfont")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://yuzumaru.example.org/)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_SOURCE_DIR}/dist)
include(CPack)
