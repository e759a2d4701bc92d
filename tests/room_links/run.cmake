# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The rooms' link check (tests/room_links.cmake) on a test of screens/ that links what it may,
# and on one for each way it may go wrong: it takes the first and refuses each of the others,
# naming what it links. A case is what the check must name, "|", and the links, with commas.
set(cases
    "ok|velundra_screens,velundra_screens_hall,velundra_quiz,velundra_screens_test_support,velundra_quiz_test_support,velundra_test_base,Qt6::Widgets"
    "velundra_app|velundra_screens,velundra_app"
    "velundra_test_support|velundra_screens_test_support,velundra_test_support"
    "velundra_buzzers|velundra_buzzers"
    "velundra_store|velundra_store"
    "velundra_stray|velundra_stray")
set(failed FALSE)
set(n 0)
foreach(entry IN LISTS cases)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 expected)
    list(GET parts 1 links)
    string(REPLACE "," ";" links "${links}")
    math(EXPR n "${n} + 1")
    set(build ${WORK}/case_${n})
    file(REMOVE_RECURSE ${build})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${build} -DTABLE=${TABLE}
                -DCHECK=${CHECK} "-DCASE=${links}"
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expected STREQUAL "ok")
        if(NOT result EQUAL 0)
            message(SEND_ERROR "refused links it may have (${links}):\n${err}")
            set(failed TRUE)
        endif()
    elseif(result EQUAL 0)
        message(SEND_ERROR "took ${links}")
        set(failed TRUE)
    elseif(NOT err MATCHES "a_test links ${expected},")
        message(SEND_ERROR "refused ${links} without naming ${expected}:\n${err}")
        set(failed TRUE)
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failed)
    message(FATAL_ERROR "the rooms' link check is wrong")
endif()
