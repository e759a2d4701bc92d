// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/virtual_pad.h"

#include "buzzers/controllers.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

// Drives one SDL virtual joystick for a test and, unless told not to wait, returns from a change
// only once the controllers have caught up. Plugging in attaches and opens the device and keeps
// its instance ID, by which unplugging finds it again. Button changes go through the open handle.
// A failed attach, open or catch-up aborts the test process.
VirtualPad::VirtualPad(ControllerBuzzers& controllers, int buttons, SDL_JoystickType type)
    : controllers_(controllers)
    , buttons_(buttons)
    , type_(type)
{
    plug();
}

VirtualPad::~VirtualPad()
{
    unplug();
}

void VirtualPad::plug(std::initializer_list<int> held)
{
    if (joystick_) return;
    // Locked, so that the controllers' thread opens the joystick only once its buttons are down
    // and SDL has read them.
    SDL_LockJoysticks();
    const int index = SDL_JoystickAttachVirtual(type_, 0, buttons_, 0);
    if (index < 0 || !(joystick_ = SDL_JoystickOpen(index))) {
        std::fprintf(stderr, "virtual joystick: %s\n", SDL_GetError());
        std::abort();
    }
    instance_ = SDL_JoystickInstanceID(joystick_);
    for (int button : held)
        SDL_JoystickSetVirtualButton(joystick_, button, SDL_PRESSED);
    if (held.size() > 0) SDL_JoystickUpdate();
    SDL_UnlockJoysticks();
    settle();
}

void VirtualPad::unplug()
{
    if (!joystick_) return;
    // Device indexes shift as joysticks come and go, so the present one is looked up by instance
    // ID.
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        if (SDL_JoystickGetDeviceInstanceID(index) == instance_) {
            SDL_JoystickDetachVirtual(index);
            break;
        }
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    settle();
}

void VirtualPad::set(int button, bool down, bool wait)
{
    if (!joystick_) return;
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    // Without the wait the controllers are only woken, so the caller may change more buttons
    // before this change is handled.
    if (wait)
        settle();
    else
        controllers_.wake();
}

void VirtualPad::settle()
{
    if (!controllers_.catch_up()) {
        std::fprintf(stderr, "virtual joystick: the controllers did not catch up\n");
        std::abort();
    }
}

ControllerOptions virtual_controllers()
{
    ControllerOptions options;
    options.hardware = false;
    return options;
}
