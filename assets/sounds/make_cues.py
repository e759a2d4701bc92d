#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the four cue files beside this script: 16-bit mono PCM WAV, 44.1 kHz.

Run it again after changing a cue; the output is deterministic, so an unchanged
script reproduces the committed files byte for byte.
"""

import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 44100
PEAK = 0.8  # about -2 dBFS: loud in the hall, never clipped
FADE_IN = 0.004
FADE_OUT = 0.03


def seconds(n):
    return int(round(n * RATE))


def harmonic_tone(freq, length, harmonics, rolloff=1.0, phase_shift=0.0):
    """A band-limited tone: harmonics k with amplitude 1/k**rolloff, all kept below 16 kHz."""
    out = [0.0] * seconds(length)
    for k in range(1, harmonics + 1):
        if freq * k > 16000:
            break
        amp = 1.0 / k**rolloff
        step = 2.0 * math.pi * freq * k / RATE
        for i in range(len(out)):
            out[i] += amp * math.sin(step * i + phase_shift * k)
    return out


def mix(*layers):
    length = max(len(layer) for layer in layers)
    out = [0.0] * length
    for layer in layers:
        for i, v in enumerate(layer):
            out[i] += v
    return out


def envelope(samples, attack, decay_rate=0.0):
    """Linear attack, then an exponential decay of decay_rate per second."""
    a = max(1, seconds(attack))
    return [
        v * min(1.0, i / a) * math.exp(-decay_rate * i / RATE) for i, v in enumerate(samples)
    ]


def place(samples, offset, length):
    out = [0.0] * seconds(length)
    start = seconds(offset)
    for i, v in enumerate(samples):
        if start + i < len(out):
            out[start + i] += v
    return out


def finish(samples, peak_level=PEAK):
    """Short fades at both ends so that no cue starts or stops with a click, then normalise."""
    fade_in, fade_out = seconds(FADE_IN), seconds(FADE_OUT)
    n = len(samples)
    shaped = []
    for i, v in enumerate(samples):
        gain = 1.0
        if i < fade_in:
            gain = i / fade_in
        if i >= n - fade_out:
            gain = min(gain, (n - 1 - i) / fade_out)
        shaped.append(v * gain)
    peak = max(abs(v) for v in shaped) or 1.0
    return [v * peak_level / peak for v in shaped]


def buzzer():
    # Two harsh sawtooth-like tones a few hertz apart: a rasping, unmistakable buzz.
    length = 0.65
    low = harmonic_tone(150.0, length, 40)
    beat = harmonic_tone(156.0, length, 40)
    return finish(mix(low, beat))


def correct():
    # A rising major arpeggio with bell-like decay, the last note held a little longer.
    length = 0.6
    notes = [(1046.5, 0.0), (1318.5, 0.08), (1568.0, 0.16), (2093.0, 0.24)]
    layers = []
    for freq, start in notes:
        note = envelope(harmonic_tone(freq, length - start, 3, rolloff=2.0), 0.003, 7.0)
        layers.append(place(note, start, length))
    return finish(mix(*layers))


def wrong():
    # Two low, falling, hollow tones (odd harmonics only).
    length = 0.7

    def hollow(freq, dur):
        out = [0.0] * seconds(dur)
        for k in range(1, 16, 2):
            step = 2.0 * math.pi * freq * k / RATE
            for i in range(len(out)):
                out[i] += math.sin(step * i) / k
        return envelope(out, 0.01, 1.5)

    first = place(hollow(196.0, 0.3), 0.0, length)
    second = place(hollow(138.6, 0.4), 0.3, length)
    # Nearly square, so it sounds loud at a lower peak than the others.
    return finish(mix(first, second), 0.6)


def switch():
    # A short swish: noise whose brightness falls fast, over a quick downward chirp.
    length = 0.16
    n = seconds(length)
    rng = random.Random(7)
    noise, state = [], 0.0
    for i in range(n):
        # One-pole low-pass whose cut-off falls over the cue.
        alpha = 0.9 * (1.0 - i / n) + 0.05
        state += alpha * (rng.uniform(-1.0, 1.0) - state)
        noise.append(state * math.exp(-18.0 * i / RATE))
    chirp, phase = [], 0.0
    for i in range(n):
        freq = 1800.0 * math.exp(-12.0 * i / RATE) + 300.0
        phase += 2.0 * math.pi * freq / RATE
        chirp.append(0.6 * math.sin(phase) * math.exp(-25.0 * i / RATE))
    return finish(mix(noise, chirp))


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", int(round(v * 32767))) for v in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent
    for name, make in (("buzzer", buzzer), ("correct", correct), ("wrong", wrong),
                       ("switch", switch)):
        write_wav(target / f"{name}.wav", make())


if __name__ == "__main__":
    main()
