// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class Dialogs;
class Quiz;

// The teams of a new contest, asked before any window: how many ("Setup Awal"), then each one's
// name ("Nama Tim"). False when the count was cancelled or out of range, or the asking failed:
// the quiz is left without teams.
bool ask_teams(Quiz& quiz, Dialogs& dialogs);
