// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A buzzer box for Velundra: a button and a lamp per team on an Arduino (Uno, Nano, Leonardo,
// Mega). Each button goes from its pin to GND (the pin's own pull-up holds it high); each lamp
// (an LED with its resistor, or a relay module for a big lamp) goes from its pin to GND.
//
// It sends the "Digit" protocol, a byte per press ('1' to '9', '0' for the tenth team), or
// with LINES set to 1 the "Baris" protocol, a line "B<n>" per press. It lights what Velundra
// sends back: "L<n>" the lamp of team n, "R" all lamps off, "A" the buzzers open (a short
// blink of every lamp). Every message from Velundra ends with a newline.

const int TEAMS = 4;
const int BUTTON_PINS[TEAMS] = {2, 3, 4, 5};
const int LAMP_PINS[TEAMS] = {8, 9, 10, 11};

const long SPEED = 115200; // as chosen in "Atur Bel"
#define LINES 0            // 0: "Digit", 1: "Baris"

// A contact bounces for a few milliseconds: a change counts once it has held this long.
const unsigned long SETTLE_MS = 10;

bool pressed[TEAMS];
bool reading[TEAMS];
unsigned long changed_at[TEAMS];

char message[8];
int message_length = 0;
bool overlong = false;

void all_lamps(bool on)
{
    for (int t = 0; t < TEAMS; ++t)
        digitalWrite(LAMP_PINS[t], on ? HIGH : LOW);
}

void send_press(int team)
{
#if LINES
    Serial.print('B');
    Serial.println(team + 1);
#else
    Serial.write(team == 9 ? '0' : '1' + team);
#endif
}

void obey(const char* text, int length)
{
    if (length == 1 && text[0] == 'R') {
        all_lamps(false);
    } else if (length == 1 && text[0] == 'A') {
        all_lamps(true);
        delay(100);
        all_lamps(false);
    } else if (length >= 2 && text[0] == 'L') {
        const int team = atoi(text + 1) - 1;
        if (team >= 0 && team < TEAMS) {
            all_lamps(false);
            digitalWrite(LAMP_PINS[team], HIGH);
        }
    }
}

void setup()
{
    for (int t = 0; t < TEAMS; ++t) {
        pinMode(BUTTON_PINS[t], INPUT_PULLUP);
        pinMode(LAMP_PINS[t], OUTPUT);
        pressed[t] = reading[t] = false;
        changed_at[t] = 0;
    }
    all_lamps(false);
    Serial.begin(SPEED);
}

void loop()
{
    const unsigned long now = millis();
    for (int t = 0; t < TEAMS; ++t) {
        const bool down = digitalRead(BUTTON_PINS[t]) == LOW;
        if (down != reading[t]) {
            reading[t] = down;
            changed_at[t] = now;
        }
        if (reading[t] != pressed[t] && now - changed_at[t] >= SETTLE_MS) {
            pressed[t] = reading[t];
            // A press is the button going down; holding it is one press.
            if (pressed[t]) send_press(t);
        }
    }

    while (Serial.available() > 0) {
        const char c = Serial.read();
        if (c == '\n' || c == '\r') {
            if (!overlong) obey(message, message_length);
            message_length = 0;
            overlong = false;
        } else if (message_length < (int)sizeof message - 1) {
            message[message_length++] = c;
            message[message_length] = '\0';
        } else {
            // Too long for any message: dropped up to its end.
            overlong = true;
        }
    }
}
