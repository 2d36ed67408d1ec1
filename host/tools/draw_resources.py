#!/usr/bin/env python3
"""Draws the host's toolbar images and home-page banners as small PNG files.

Run by hand when the artwork changes; the PNGs are committed beside the
sources and compiled in with Qt's resource system."""
import struct
import sys
import zlib
from pathlib import Path

FONT = {  # 5 x 7 glyphs, one string per row
    'K': ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    'O': [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    'R': ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    'V': ["X...X", "X...X", "X...X", "X...X", "X...X", ".X.X.", "..X.."],
    'A': [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    'N': ["X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"],
    'E': ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    'H': ["X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    'T': ["XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."],
    ' ': ["....."] * 7,
}


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    Path(path).write_bytes(png)


def text_mask(text, scale, left, top):
    cells = set()
    for i, ch in enumerate(text):
        for row, line in enumerate(FONT[ch]):
            for col, c in enumerate(line):
                if c == 'X':
                    cells.add((left + (i * 6 + col), top + row))
    return lambda x, y: (x // scale, y // scale) in cells


def banner(path, width, height, text, accent):
    scale = 4
    mask = text_mask(text, scale, 3, 3)
    def pixel(x, y):
        if mask(x, y):
            return (255, 255, 255, 255)
        t = x / (width - 1)
        r = int(20 + 30 * t)
        g = int(70 + 60 * t)
        b = int(140 + 80 * t)
        # a loop current trace along the bottom
        wave = height - 12 - int(6 * ((x // 24) % 2))
        if abs(y - wave) <= 1 and x > width // 2:
            return accent + (255,)
        return (r, g, b, 255)
    write_png(path, width, height, pixel)


def tool_search(path):
    def pixel(x, y):
        dx, dy = x - 13, y - 13
        d2 = dx * dx + dy * dy
        if 64 <= d2 <= 100:
            return (30, 80, 160, 255)
        if d2 < 64:
            return (200, 225, 250, 255)
        if x - y in range(-2, 3) and 19 <= x <= 28:
            return (90, 60, 30, 255)
        return (0, 0, 0, 0)
    write_png(path, 32, 32, pixel)


def tool_port(path):
    def pixel(x, y):
        if 6 <= x <= 25 and 9 <= y <= 22:
            if (x in (6, 25)) or (y in (9, 22)):
                return (40, 40, 40, 255)
            if y in (13, 18) and x % 4 == 1 and 9 <= x <= 23:
                return (200, 160, 20, 255)
            return (120, 140, 170, 255)
        if 13 <= x <= 18 and 22 < y <= 28:
            return (60, 60, 60, 255)
        return (0, 0, 0, 0)
    write_png(path, 32, 32, pixel)


def main(folder):
    folder = Path(folder)
    banner(folder / "324.png", 600, 58, "KORVANE HART", (255, 210, 60))
    banner(folder / "314.png", 550, 59, "KORVANE HART", (120, 230, 120))
    tool_search(folder / "32771.png")
    tool_port(folder / "32772.png")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src/resources")
