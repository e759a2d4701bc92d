# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The rooms' link check (tests/room_links.cmake) on a test of screens/ that links and includes
# what it may, and on one for each way it may go wrong: it takes the first and refuses each of
# the others, naming what it links or includes.
#   cmake -DTABLE=<rooms.cmake> -DCHECK=<room_links.cmake> -DWORK=<scratch dir> -P run.cmake
# A case: what the check must name ("ok" for none) | the test's links, with commas | its source.
set(cases
    "ok|velundra_screens,velundra_screens_hall,velundra_quiz,velundra_screens_test_support,velundra_quiz_test_support,velundra_test_base,Qt6::Widgets|clean.cpp"
    "velundra_app|velundra_screens,velundra_app|clean.cpp"
    "velundra_test_support|velundra_screens_test_support,velundra_test_support|clean.cpp"
    "velundra_buzzers|velundra_buzzers|clean.cpp"
    "velundra_store|velundra_store|clean.cpp"
    "velundra_stray|velundra_stray|clean.cpp"
    "app/results.h|velundra_screens|forbidden.cpp")
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/sources/clean.cpp
     "#include \"screens/control_panel.h\"\n#include \"quiz/quiz.h\"\n#include \"support/windows.h\"\n")
file(WRITE ${WORK}/sources/forbidden.cpp "#include \"quiz/quiz.h\"\n#include \"app/results.h\"\n")
set(failed FALSE)
set(n 0)
foreach(entry IN LISTS cases)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 expected)
    list(GET parts 1 links)
    list(GET parts 2 source)
    string(REPLACE "," ";" links "${links}")
    math(EXPR n "${n} + 1")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK}/case_${n} -DTABLE=${TABLE}
                -DCHECK=${CHECK} "-DCASE=${links}" -DSOURCE=${WORK}/sources/${source}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    # CMake wraps a long message at its own width, which depends on the build's path.
    string(REGEX REPLACE "[ \t\r\n]+" " " err "${err}")
    if(expected STREQUAL "ok")
        if(NOT result EQUAL 0)
            message(SEND_ERROR "refused what it may have (${links}, ${source}):\n${err}")
            set(failed TRUE)
        endif()
    elseif(result EQUAL 0)
        message(SEND_ERROR "took ${links} and ${source}")
        set(failed TRUE)
    elseif(NOT err MATCHES "a_test links ${expected}," AND NOT err MATCHES "includes \"${expected}\"")
        message(SEND_ERROR "refused ${links} and ${source} without naming ${expected}:\n${err}")
        set(failed TRUE)
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failed)
    message(FATAL_ERROR "the rooms' link check is wrong")
endif()
