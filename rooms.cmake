# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What each room may include: the rooms whose headers it may use, and the families of outside
# headers. A room's library links exactly these (its CMakeLists.txt); the test checkdeps
# (tests/checkdeps/) fails on any #include in a room that this table does not allow. A room whose
# folder does not exist yet is skipped.
set(VELUNDRA_ROOMS threads store quiz sheets sdl sound buzzers screens app)

#   room                     rooms it may use              outside headers it may include
# Hand-overs between threads, header only: for every room that crosses threads.
set(VELUNDRA_USES_threads    threads)
set(VELUNDRA_HEADERS_threads std Qt:Core)
# The files the program keeps need the system calls themselves (O_NOFOLLOW, fsync, rename over,
# flock); they are made here alone.
set(VELUNDRA_USES_store      store threads)
set(VELUNDRA_HEADERS_store   std posix Qt:Core)
set(VELUNDRA_USES_quiz       quiz store threads)
set(VELUNDRA_HEADERS_quiz    std Qt:Core)
# Spreadsheets as question banks: QuaZip opens the XLSX and ODS containers.
set(VELUNDRA_USES_sheets     sheets quiz)
set(VELUNDRA_HEADERS_sheets  std Qt:Core quazip)
set(VELUNDRA_USES_sdl        sdl)
set(VELUNDRA_HEADERS_sdl     std SDL)
set(VELUNDRA_USES_sound      sound quiz sdl)
set(VELUNDRA_HEADERS_sound   std posix SDL SDL_mixer Qt:Core)
set(VELUNDRA_USES_buzzers    buzzers quiz store sdl threads)
set(VELUNDRA_HEADERS_buzzers std posix SDL Qt:Core Qt:Gui Qt:Widgets Qt:Network Qt:SerialPort
                             boost qrencode)
set(VELUNDRA_USES_screens    screens quiz threads)
set(VELUNDRA_HEADERS_screens std posix Qt:Core Qt:Gui Qt:Widgets Qt:Svg qrencode xcb)
set(VELUNDRA_USES_app        app quiz store sheets sdl sound buzzers screens threads)

# A room may keep a part of its folder in a library of its own, velundra_<room>_<part>, that links
# less than the room's library does; a part is its room's as far as the table goes.
#   What the hall sees without a widget (Qt Gui at most), for tests that need no window.
set(VELUNDRA_PARTS_screens   hall)
set(VELUNDRA_HEADERS_app     std posix SDL SDL_mixer boost qrencode Qt:Core Qt:Gui Qt:Widgets
                             Qt:Network Qt:SerialPort Qt:Svg)

# Outside headers by family, tried in this order: an include belongs to the first family whose
# expression matches its name. Any other include in angle brackets must be a Qt header; it is
# looked up in Qt's own module folders (Qt:Core is QtCore/), since the compiler finds every
# module's headers through one directory whichever modules a library links.
set(VELUNDRA_FAMILIES std posix SDL_mixer SDL boost qrencode xcb quazip)
set(VELUNDRA_FAMILY_std "^[a-z_0-9]+$")
set(VELUNDRA_FAMILY_posix "^(fcntl|poll|pthread|unistd|errno|signal|dirent)\\.h$|^(sys|linux)/")
set(VELUNDRA_FAMILY_SDL_mixer "^SDL_mixer\\.h$")
set(VELUNDRA_FAMILY_SDL "^SDL[_a-z0-9]*\\.h$")
set(VELUNDRA_FAMILY_boost "^boost/")
set(VELUNDRA_FAMILY_qrencode "^qrencode\\.h$")
set(VELUNDRA_FAMILY_xcb "^xcb/")
set(VELUNDRA_FAMILY_quazip "^quazip/")
