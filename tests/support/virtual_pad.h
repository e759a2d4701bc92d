// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/controllers.h"

#include <SDL_joystick.h>

#include <initializer_list>

// One of SDL's virtual joysticks, plugged in from construction until unplug() or destruction.
// Every change waits until the program has handled it, unless told not to wait.
class VirtualPad {
public:
    explicit VirtualPad(ControllerBuzzers& controllers, int buttons = 12,
                        SDL_JoystickType type = SDL_JOYSTICK_TYPE_ARCADE_STICK);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // held: buttons already down as it goes in, as when a player leans on a button while the
    // cable is plugged.
    void plug(std::initializer_list<int> held = {});
    void unplug();

    // Buttons count from 0, as SDL's do.
    void press(int button, bool wait = true) { set(button, true, wait); }
    void release(int button, bool wait = true) { set(button, false, wait); }
    void click(int button)
    {
        press(button);
        release(button);
    }

private:
    void set(int button, bool down, bool wait);
    void settle();

    ControllerBuzzers& controllers_;
    int buttons_;
    SDL_JoystickType type_;
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID instance_ = -1;
};

// Controllers for a test that builds them itself: SDL's virtual joysticks alone, with the
// bindings in the test process's own settings directory (the user's are never read).
ControllerOptions virtual_controllers();
