#!/usr/bin/env python3
"""Writes the small sprite sheet and digit map that the UI tests use.

Run from anywhere; the files land beside this script. Every frame is a solid
colour of its own size, so a test can tell by size which picture a widget
took and a picture drawn in the wrong look shows the wrong colour.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixel):
    rows = []
    for y in range(height):
        rows.append(b"\x00" + bytes(c for x in range(width) for c in pixel(x, y)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


# name: (x, y, w, h, colour); placed by hand on a 128 x 64 sheet.
FRAMES = {
    "btn_normal.png": (0, 0, 40, 20, (40, 160, 60, 255)),
    "btn_pressed.png": (40, 0, 40, 20, (20, 100, 30, 255)),
    "btn_disabled.png": (80, 0, 40, 20, (120, 120, 120, 255)),
    "check_off.png": (0, 20, 16, 16, (200, 200, 200, 255)),
    "check_on.png": (16, 20, 16, 16, (240, 200, 0, 255)),
    "bar.png": (32, 20, 50, 10, (220, 60, 40, 255)),
    "panel.png": (82, 20, 30, 30, (30, 60, 140, 255)),
    "close.png": (0, 36, 24, 24, (200, 40, 40, 255)),
}


def sheet_pixel(x, y):
    for fx, fy, fw, fh, colour in FRAMES.values():
        if fx <= x < fx + fw and fy <= y < fy + fh:
            return colour
    return (0, 0, 0, 0)


def digit_pixel(x, y):
    """Ten 8 x 12 glyphs "0" to "9": glyph d is white with d + 1 dark dots
    along its top row, so each digit looks different."""
    d, gx = divmod(x, 8)
    if y == 1 and gx < d + 1 and gx < 8:
        return (0, 0, 0, 255)
    return (255, 255, 255, 255)


def plist():
    entries = []
    for name in sorted(FRAMES):
        x, y, w, h, _ = FRAMES[name]
        entries.append(
            f"    <key>{name}</key>\n    <dict>\n"
            f"      <key>frame</key><string>{{{{{x},{y}}},{{{w},{h}}}}}</string>\n"
            f"      <key>offset</key><string>{{0,0}}</string>\n"
            f"      <key>rotated</key><false/>\n"
            f"      <key>sourceSize</key><string>{{{w},{h}}}</string>\n    </dict>\n")
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n<dict>\n  <key>frames</key>\n  <dict>\n' + "".join(entries) +
            '  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n'
            '    <key>textureFileName</key><string>widgets.png</string>\n  </dict>\n</dict>\n</plist>\n')


if __name__ == "__main__":
    write_png("widgets.png", 128, 64, sheet_pixel)
    write_png("digits.png", 80, 12, digit_pixel)
    with open(os.path.join(HERE, "widgets.plist"), "w") as f:
        f.write(plist())
