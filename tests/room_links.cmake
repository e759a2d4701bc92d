# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The room of a library: velundra_<room>, a part velundra_<room>_<part>, a test support
# velundra_<room>_test_support (velundra_test_support is the whole program's, app/); empty for
# velundra_test_base and velundra_keys_test_support, which hold no room, and for what is not
# velundra's.
function(velundra_room_of library out)
    set(room "")
    if(library STREQUAL "velundra_test_support")
        set(room app)
    elseif(library MATCHES "^velundra_([a-z]+)_test_support$")
        if(CMAKE_MATCH_1 IN_LIST VELUNDRA_ROOMS)
            set(room ${CMAKE_MATCH_1})
        endif()
    elseif(library MATCHES "^velundra_([a-z]+)_([a-z]+)$")
        if(CMAKE_MATCH_1 IN_LIST VELUNDRA_ROOMS AND CMAKE_MATCH_2 IN_LIST VELUNDRA_PARTS_${CMAKE_MATCH_1})
            set(room ${CMAKE_MATCH_1})
        endif()
    elseif(library MATCHES "^velundra_([a-z]+)$")
        if(CMAKE_MATCH_1 IN_LIST VELUNDRA_ROOMS)
            set(room ${CMAKE_MATCH_1})
        endif()
    endif()
    set(${out} "${room}" PARENT_SCOPE)
endfunction()

# Every target given that names its room (the property VELUNDRA_ROOM) includes headers only of
# that room and of the rooms it may use ("quiz/quiz.h"), and links only velundra
# libraries of that room and of the rooms rooms.cmake lets it use; the first that links another
# stops the configuration, naming the target, the library or the include and the room it belongs
# to. A library that is velundra's and of no room is refused too, unless it is one of the shared
# ones.
function(velundra_check_room_links)
    foreach(target IN LISTS ARGN)
        get_target_property(room ${target} VELUNDRA_ROOM)
        if(NOT room)
            message(FATAL_ERROR "${target} names no room (VELUNDRA_ROOM)")
        endif()
        if(NOT room IN_LIST VELUNDRA_ROOMS)
            message(FATAL_ERROR "${target} names the room ${room}, which rooms.cmake does not have")
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        if(NOT sources)
            set(sources)
        endif()
        foreach(source IN LISTS sources)
            if(NOT IS_ABSOLUTE ${source})
                set(source ${source_dir}/${source})
            endif()
            if(NOT EXISTS ${source})
                continue()
            endif()
            file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
            foreach(line IN LISTS includes)
                string(REGEX MATCH "\"([a-z]+)/[^\"]*\"" included "${line}")
                set(used ${CMAKE_MATCH_1})
                if(used IN_LIST VELUNDRA_ROOMS AND NOT used IN_LIST VELUNDRA_USES_${room})
                    message(FATAL_ERROR "${target}: ${source} includes ${included}, but "
                                        "rooms.cmake does not let ${room}/ use ${used}/")
                endif()
            endforeach()
        endforeach()
        get_target_property(links ${target} LINK_LIBRARIES)
        if(NOT links)
            set(links)
        endif()
        foreach(link IN LISTS links)
            if(NOT link MATCHES "^velundra_")
                continue()
            endif()
            if(link STREQUAL "velundra_test_base" OR link STREQUAL "velundra_keys_test_support")
                continue()
            endif()
            velundra_room_of(${link} used)
            if(NOT used)
                message(FATAL_ERROR "${target} links ${link}, which belongs to no room")
            endif()
            if(NOT used STREQUAL room AND NOT used IN_LIST VELUNDRA_USES_${room})
                message(FATAL_ERROR "${target} links ${link}, but rooms.cmake does not let "
                                    "${room}/ use ${used}/: a test of ${room}/ links ${room}/ "
                                    "and what it may use, and only a test of app/ starts the "
                                    "whole program")
            endif()
        endforeach()
    endforeach()
endfunction()
