// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sdl/sdl_subsystem.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>

SdlSubsystem::SdlSubsystem(std::uint32_t flags, const std::vector<Hint>& hints, const Start& start)
    : flags_(flags)
{
    for (const Hint& hint : hints)
        // Refused only when the environment sets it: the user's choice, said once.
        if (!SDL_SetHint(hint.name, hint.value.c_str()))
            std::fprintf(stderr, "velundra: %s is set in the environment, kept as %s\n", hint.name,
                         SDL_GetHint(hint.name) ? SDL_GetHint(hint.name) : "?");
    ok_ = (start ? start(flags) : SDL_InitSubSystem(flags)) == 0;
    if (!ok_) {
        const char* reason = SDL_GetError();
        error_ = reason && *reason ? reason : "unknown error";
    }
}

SdlSubsystem::~SdlSubsystem()
{
    if (ok_) SDL_QuitSubSystem(flags_);
}
