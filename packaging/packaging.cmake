# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Install layout and the Debian package. The installed program finds its cues in
# ${CMAKE_INSTALL_DATADIR}/velundra next to its bin directory, so both must stay relative; the
# phones' page is compiled into the program.
include(GNUInstallDirs)

set(VELUNDRA_APP_ID org.velundra.Velundra)
set(VELUNDRA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
# Directories made by the install, as the package has them, whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS velundra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compiler's notes, as Debian's own packages do.
if(CMAKE_OBJCOPY)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velundra\")
        endif()")
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/sounds/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/velundra/assets/sounds
        FILES_MATCHING PATTERN "*.wav")
install(FILES ${VELUNDRA_PACKAGING_DIR}/${VELUNDRA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELUNDRA_PACKAGING_DIR}/${VELUNDRA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VELUNDRA_PACKAGING_DIR}/icons/${VELUNDRA_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VELUNDRA_PACKAGING_DIR}/icons/256x256/${VELUNDRA_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

# The changelog and the manual page are installed compressed, without gzip's name and time
# stamp, so that the same sources give the same package.
find_program(VELUNDRA_GZIP gzip REQUIRED)
set(VELUNDRA_COMPRESSED)
foreach(source IN ITEMS packaging/changelog docs/velundra.1)
    get_filename_component(name ${source} NAME)
    set(copy ${PROJECT_BINARY_DIR}/packaging/${name})
    add_custom_command(OUTPUT ${copy}.gz
                       COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${copy}
                       COMMAND ${VELUNDRA_GZIP} -9nf ${copy}
                       DEPENDS ${PROJECT_SOURCE_DIR}/${source}
                       COMMENT "Compressing ${name}"
                       VERBATIM)
    list(APPEND VELUNDRA_COMPRESSED ${copy}.gz)
endforeach()
add_custom_target(velundra_compressed_docs ALL DEPENDS ${VELUNDRA_COMPRESSED})
install(FILES ${PROJECT_BINARY_DIR}/packaging/velundra.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz ${VELUNDRA_PACKAGING_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velundra)
set(CPACK_PACKAGE_VENDOR "Velundra")
set(CPACK_PACKAGE_CONTACT "Velundra maintainers <velundra@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY velundra)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary above is the synopsis line; this is the long description below it.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "An operator runs a quiz for 2 to 10 teams from a control panel while a second"
    "window shows the audience the question, the answer, every team's score and"
    "stake, and a large countdown. Teams buzz in on the digit keys of the"
    "operator's keyboard, on game controllers and arcade buttons, or on phones"
    "over the hall's network. Questions are"
    "read from a JSON file or a spreadsheet (XLSX, ODS, CSV) named on the command"
    "line or opened from the file"
    "manager, or from soal.json in the working directory, or from a file chosen at"
    "start.")
# The platform plugins, the picture formats beyond PNG, JPEG and GIF (WebP, SVG) and the fonts
# the windows ask for are loaded at run time, so no look at the binary finds them: they are
# always named. The libraries it links are computed by
# dpkg-shlibdeps when it can run (it needs file), which also gives their minimum versions.
set(VELUNDRA_RUNTIME_PACKAGES qt6-qpa-plugins qt6-image-formats-plugins libqt6svg6
                              fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra
                              fonts-noto-color-emoji)
find_program(VELUNDRA_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(VELUNDRA_FILE file)
if(VELUNDRA_DPKG_SHLIBDEPS AND VELUNDRA_FILE)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(VELUNDRA_QT_MIN "${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR}")
    list(PREPEND VELUNDRA_RUNTIME_PACKAGES libc6 libgcc-s1 libstdc++6
         "libqt6core6 (>= ${VELUNDRA_QT_MIN})" "libqt6gui6 (>= ${VELUNDRA_QT_MIN})"
         "libqt6widgets6 (>= ${VELUNDRA_QT_MIN})" "libqt6serialport6 (>= ${VELUNDRA_QT_MIN})"
         libsdl2-2.0-0 libsdl2-mixer-2.0-0 libquazip1-qt6-1)
    if(VELUNDRA_HAVE_PHONES)
        # Boost's Asio and Beast are headers only: nothing of them at run time.
        list(APPEND VELUNDRA_RUNTIME_PACKAGES "libqt6network6 (>= ${VELUNDRA_QT_MIN})"
             libqrencode4)
    endif()
endif()
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${VELUNDRA_RUNTIME_PACKAGES})
include(CPack)
