# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later

# velundra_add_translations(TARGET): the translations in this folder, built by Qt's lrelease
# and compiled into TARGET as Qt resources under :/translations/, so that the program and its
# package always carry them. Debian's qt6-l10n-tools has lrelease without Qt's CMake package for
# it (that comes with qt6-tools-dev, which brings Designer and libclang), so lrelease is looked up
# as a program where Qt6LinguistTools is missing.
function(velundra_add_translations target)
    find_package(Qt6 QUIET COMPONENTS LinguistTools)
    if(TARGET Qt6::lrelease)
        set(lrelease $<TARGET_FILE:Qt6::lrelease>)
    else()
        get_target_property(qmake Qt6::qmake IMPORTED_LOCATION)
        if(qmake)
            get_filename_component(qt_bins ${qmake} DIRECTORY)
        endif()
        find_program(VELUNDRA_LRELEASE NAMES lrelease-qt6 lrelease
                     HINTS ${qt_bins} /usr/lib/qt6/bin NO_DEFAULT_PATH)
        find_program(VELUNDRA_LRELEASE NAMES lrelease-qt6 lrelease)
        if(NOT VELUNDRA_LRELEASE)
            message(FATAL_ERROR "Qt's lrelease is missing (Debian: qt6-l10n-tools); scripts/setup installs it")
        endif()
        set(lrelease ${VELUNDRA_LRELEASE})
    endif()

    set(built_files)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/*.ts)
    foreach(source IN LISTS sources)
        get_filename_component(name ${source} NAME_WE)
        set(built ${CMAKE_CURRENT_BINARY_DIR}/translations/${name}.qm)
        add_custom_command(OUTPUT ${built}
                           COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/translations
                           COMMAND ${lrelease} -silent ${source} -qm ${built}
                           DEPENDS ${source}
                           COMMENT "Building the translation ${name}")
        list(APPEND built_files ${built})
    endforeach()
    qt_add_resources(${target} translations
        PREFIX /translations
        BASE ${CMAKE_CURRENT_BINARY_DIR}/translations
        FILES ${built_files}
    )
endfunction()
