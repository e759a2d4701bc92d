#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the sample bank's pictures and clip beside this script, from nothing but this code.

bendera.svg (a flag, drawn), bentuk.png (a shape), segitiga.png (its answer), grafik.svg (a bar
chart), kedip.gif (a two-frame animation) and nada.ogg (a tone, encoded by sox). The output is deterministic: an unchanged script reproduces the files byte for byte.
"""

import math
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent


def png(path, width, height, pixel):
    """An 8-bit RGB PNG; pixel(x, y) gives (r, g, b)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    head = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) +
                     chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def inside_triangle(x, y, w, h):
    top, base = h * 0.15, h * 0.85
    if y < top or y > base:
        return False
    half = (y - top) / (base - top) * w * 0.35
    return abs(x - w / 2) <= half


def shape(x, y):
    # A blue circle on white.
    return (40, 90, 200) if math.hypot(x - 160, y - 120) < 90 else (255, 255, 255)


def triangle(x, y):
    return (220, 120, 20) if inside_triangle(x, y, 320, 240) else (255, 255, 255)


def gif(path, width, height, frames, delay_cs):
    """An animated GIF of frames, each a list of palette indices (0..3), looping for ever.

    The pixels are written as plain LZW codes of 3 bits with a clear code before the table
    would grow, which every decoder reads."""
    palette = bytes([0, 0, 0, 255, 255, 255, 200, 16, 46, 255, 200, 0])
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF1, 0, 0) + palette
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for pixels in frames:
        out += b"\x21\xf9\x04\x04" + struct.pack("<H", delay_cs) + b"\x00\x00"
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        out += b"\x02"  # minimum code size: 2 bits, so codes start at 3 bits
        clear, end = 4, 5
        codes = []
        for i, p in enumerate(pixels):
            if i % 2 == 0:
                codes.append(clear)
            codes.append(p)
        codes.append(end)
        bits, nbits, data = 0, 0, bytearray()
        for code in codes:
            bits |= code << nbits
            nbits += 3
            while nbits >= 8:
                data.append(bits & 0xFF)
                bits >>= 8
                nbits -= 8
        if nbits:
            data.append(bits & 0xFF)
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            out += bytes([len(block)]) + block
        out += b"\x00"
    out += b"\x3b"
    path.write_bytes(bytes(out))


def blink_frames(width, height):
    """A red-and-white flag, then the same flag with a yellow star in its middle."""
    plain, star = [], []
    for y in range(height):
        for x in range(width):
            colour = 2 if y < height // 2 else 1
            plain.append(colour)
            near = abs(x - width // 2) + abs(y - height // 2) < height // 4
            star.append(3 if near else colour)
    return [plain, star]


FLAG_SVG = """<?xml version="1.0" encoding="UTF-8"?>
<!-- SPDX-FileCopyrightText: 2026 The Velundra developers -->
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200" viewBox="0 0 300 200">
  <rect width="300" height="100" fill="#ce1126"/>
  <rect y="100" width="300" height="100" fill="#ffffff"/>
  <rect width="300" height="200" fill="none" stroke="#808080" stroke-width="2"/>
</svg>
"""


def chart_svg():
    values = [("Sen", 12), ("Sel", 19), ("Rab", 7), ("Kam", 15), ("Jum", 22)]
    bars = []
    for i, (_, v) in enumerate(values):
        x = 40 + i * 70
        bars.append(f'  <rect x="{x}" y="{230 - v * 9}" width="50" height="{v * 9}" '
                    f'fill="{"#2e7d32" if v == 22 else "#1565c0"}"/>')
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!-- SPDX-FileCopyrightText: 2026 The Velundra developers -->',
        '<!-- SPDX-License-Identifier: GPL-3.0-or-later -->',
        '<svg xmlns="http://www.w3.org/2000/svg" width="400" height="250" viewBox="0 0 400 250">',
        '  <rect width="400" height="250" fill="#ffffff"/>',
        '  <line x1="30" y1="230" x2="390" y2="230" stroke="#000000" stroke-width="2"/>',
        '  <line x1="30" y1="20" x2="30" y2="230" stroke="#000000" stroke-width="2"/>',
        *bars,
        "</svg>",
        "",
    ])


def tone(path, seconds=2.0, rate=44100):
    """A440 then E5, with soft edges, 16-bit mono."""
    frames = bytearray()
    total = int(seconds * rate)
    for i in range(total):
        t = i / rate
        freq = 440.0 if t < seconds / 2 else 659.25
        edge = min(1.0, i / (0.01 * rate), (total - i) / (0.05 * rate))
        frames += struct.pack("<h", int(0.5 * edge * 32767 * math.sin(2 * math.pi * freq * t)))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def main():
    (HERE / "bendera.svg").write_text(FLAG_SVG)
    (HERE / "grafik.svg").write_text(chart_svg())
    png(HERE / "bentuk.png", 320, 240, shape)
    png(HERE / "segitiga.png", 320, 240, triangle)
    gif(HERE / "kedip.gif", 60, 40, blink_frames(60, 40), 50)
    if not shutil.which("sox"):
        print("sox is not installed: nada.ogg left as it is", file=sys.stderr)
        return
    with tempfile.TemporaryDirectory() as scratch:
        wav = Path(scratch) / "nada.wav"
        tone(wav)
        subprocess.run(["sox", str(wav), "-C", "3", str(HERE / "nada.ogg")], check=True)


if __name__ == "__main__":
    main()
