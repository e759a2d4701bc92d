# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The check itself: on a tree of forbidden includes it fails and names each one with its file,
# line and rule; on a tree of allowed ones (with a room, sdl/, that is not there) it passes.
#   cmake -DTABLE=<rooms.cmake> -DQT_HEADERS=<Qt's include dir> -P test_checkdeps.cmake
cmake_minimum_required(VERSION 3.25)

set(here ${CMAKE_CURRENT_LIST_DIR})

function(run_check tree rc_out output_out)
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${here}/${tree} -DTABLE=${TABLE}
                            -DQT_HEADERS=${QT_HEADERS} -P ${here}/checkdeps.cmake
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(${rc_out} ${rc} PARENT_SCOPE)
    set(${output_out} "${out}${err}" PARENT_SCOPE)
endfunction()

set(failures)

run_check(forbidden rc output)
if(rc EQUAL 0)
    list(APPEND failures "the forbidden tree passed")
endif()
set(expected
    "quiz/rules.h:7: #include \"screens/style.h\": quiz/ may not use screens/, only quiz, store, threads\n"
    "quiz/rules.h:10: #include <QWidget>: this is Qt:Widgets, and quiz/ may include only std Qt:Core\n"
    "quiz/rules.h:11: #include <QtWidgets/QLabel>: this is Qt:Widgets, and quiz/ may include only std Qt:Core\n"
    # The rules need no system call: the files' calls are store's.
    "quiz/rules.h:13: #include <unistd.h>: this is posix, and quiz/ may include only std Qt:Core\n"
    "store/disk.cpp:6: #include \"quiz/quiz.h\": store/ may not use quiz/, only store, threads\n"
    "store/disk.cpp:9: #include <QWidget>: this is Qt:Widgets, and store/ may include only std posix Qt:Core\n"
    "buzzers/phones.cpp:7: #include \"sound/resources.h\": buzzers/ may not use sound/, only buzzers, quiz, store, sdl, threads\n"
    "buzzers/phones.cpp:11: #include <SDL_mixer.h>: this is SDL_mixer, and buzzers/ may include only "
    "buzzers/phones.cpp:12: #include <gtk/gtk.h>: in no family of headers that the table names\n"
    "sheets/reader.cpp:5: #include \"screens/style.h\": sheets/ may not use screens/, only sheets, quiz\n"
    "sheets/reader.cpp:8: #include <QWidget>: this is Qt:Widgets, and sheets/ may include only std Qt:Core quazip\n"
    # The hand-overs' room sits below every other and takes Qt Core alone.
    "threads/handoff.h:6: #include \"quiz/types.h\": threads/ may not use quiz/, only threads\n"
    "threads/handoff.h:9: #include <QWidget>: this is Qt:Widgets, and threads/ may include only std Qt:Core\n"
    "13 forbidden includes in 5 files")
foreach(line IN LISTS expected)
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
        list(APPEND failures "the forbidden tree's report lacks: ${line}")
    endif()
endforeach()
# The includes that are allowed in the same files are not reported.
foreach(allowed IN ITEMS "quiz/rules.h:6:" "quiz/rules.h:9:" "quiz/rules.h:12:" "store/disk.cpp:4:"
                         "store/disk.cpp:8:" "store/disk.cpp:10:" "buzzers/phones.cpp:4:"
                         "buzzers/phones.cpp:6:" "buzzers/phones.cpp:9:" "buzzers/phones.cpp:10:"
                         "sheets/reader.cpp:4:" "sheets/reader.cpp:6:" "sheets/reader.cpp:9:"
                         "threads/handoff.h:8:")
    string(FIND "${output}" "${allowed}" at)
    if(NOT at EQUAL -1)
        list(APPEND failures "an allowed include is reported: ${allowed}")
    endif()
endforeach()
set(forbidden_output "${output}")

run_check(clean rc output)
if(NOT rc EQUAL 0)
    list(APPEND failures "the clean tree failed")
endif()
string(FIND "${output}" "checkdeps: 6 files, every include allowed" at)
if(at EQUAL -1)
    list(APPEND failures "the clean tree's report is not that its 6 files are clean")
endif()

if(failures)
    list(JOIN failures "\n  " shown)
    message(FATAL_ERROR "checkdeps does not work:\n  ${shown}\n"
                        "Forbidden tree:\n${forbidden_output}\nClean tree:\n${output}")
endif()
