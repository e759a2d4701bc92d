// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One reference to SDL subsystems, given back on destruction. SDL counts each subsystem's
// users, so the cue player and the controllers start and stop theirs in any order.
class SdlSubsystem {
public:
    struct Hint {
        const char* name;
        std::string value;
    };
    // SDL_InitSubSystem unless a test puts a failing one here.
    using Start = std::function<int(std::uint32_t flags)>;

    // The hints are set first, since SDL reads most of them at start. Both users want
    // SDL_HINT_NO_SIGNAL_HANDLERS: SDL would otherwise take SIGINT and SIGTERM for an event queue
    // nobody reads, and Ctrl+C would no longer end the program.
    SdlSubsystem(std::uint32_t flags, const std::vector<Hint>& hints, const Start& start = {});
    ~SdlSubsystem();
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

    explicit operator bool() const { return ok_; }
    // SDL's reason when the subsystems did not start.
    const std::string& error() const { return error_; }

private:
    std::uint32_t flags_;
    bool ok_ = false;
    std::string error_;
};
