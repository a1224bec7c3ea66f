#!/usr/bin/env python3
"""Writes the small pictures and sprite sheet the drawing tests use.

Run from anywhere; the files land beside this script. The pictures are
chosen so that a wrong rotation, mirror, trim offset or glyph index shows up
as wrong colours in a known place.

photo.jpg (16 x 8, left half red, right half blue, opaque) is not made here:
it was written once with SDL_image's JPEG writer at quality 95.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixels):
    """pixels: list of rows (top first) of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


CLEAR = (0, 0, 0, 0)
RED, GREEN, BLUE = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)
YELLOW, WHITE, MAGENTA, CYAN = (255, 255, 0, 255), (255, 255, 255, 255), (255, 0, 255, 255), (0, 255, 255, 255)


def arrow(x, y):
    """20 x 12: a green top stripe, red left half, blue right half, and a
    white tip at the right end: every mirror and turn looks different."""
    if y < 3:
        return GREEN
    if x >= 17 and 5 <= y <= 8:
        return WHITE
    return RED if x < 10 else BLUE


def squares(x, y):
    """16 x 16: red, green / blue, white quadrants (top row first)."""
    top, left = y < 8, x < 8
    return (RED if left else GREEN) if top else (BLUE if left else WHITE)


def disc(x, y):
    """24 x 24: a soft-edged white disc: alpha falls from 255 inside to 0."""
    d = ((x - 11.5) ** 2 + (y - 11.5) ** 2) ** 0.5
    a = max(0, min(255, int((11.5 - d) * 64)))
    return (255, 255, 255, a)


def sheet():
    w = h = 64
    img = [[CLEAR] * w for _ in range(h)]
    frames = {}

    def put(name, fx, fy, fw, fh, fn, rotated=False, offset=(0, 0), source=None):
        # Rotated frames are stored turned 90 degrees clockwise: source
        # pixel (x, y) goes to (fh - 1 - y, x) of the fh x fw region.
        for y in range(fh):
            for x in range(fw):
                px = fn(x, y)
                if rotated:
                    img[fy + x][fx + fh - 1 - y] = px
                else:
                    img[fy + y][fx + x] = px
        frames[name] = (fx, fy, fw, fh, rotated, offset, source or (fw, fh))

    put("arrow.png", 0, 0, 20, 12, arrow, rotated=True)
    put("trimmed.png", 16, 0, 10, 10, lambda x, y: YELLOW, offset=(3, -2), source=(20, 20))
    put("squares.png", 32, 0, 16, 16, squares)
    put("disc.png", 0, 24, 24, 24, disc)
    for i, colour in enumerate([RED, GREEN, BLUE]):
        put("sanxiao_%d.png" % i, 32 + 8 * i, 24, 8, 8, lambda x, y, c=colour: c)
    put("white.png", 32, 40, 8, 8, lambda x, y: WHITE)
    write_png("sheet.png", w, h, img)

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>', '  <key>frames</key>', '  <dict>']
    for name, (fx, fy, fw, fh, rot, off, src) in sorted(frames.items()):
        lines += ['    <key>%s</key>' % name, '    <dict>',
                  '      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>' % (fx, fy, fw, fh),
                  '      <key>offset</key><string>{%d,%d}</string>' % off,
                  '      <key>rotated</key><%s/>' % ("true" if rot else "false"),
                  '      <key>sourceSize</key><string>{%d,%d}</string>' % src, '    </dict>']
    lines += ['  </dict>', '  <key>metadata</key>', '  <dict>', '    <key>format</key><integer>2</integer>',
              '    <key>textureFileName</key><string>sheet.png</string>',
              '    <key>size</key><string>{%d,%d}</string>' % (w, h), '  </dict>', '</dict>', '</plist>', '']
    with open(os.path.join(HERE, "sheet.plist"), "w") as f:
        f.write("\n".join(lines))


def digits():
    """Eleven 8 x 12 glyphs for '0'..'9' and ':': glyph k is a block of its
    own colour with a white bar k + 1 pixels from the top, and ':' is two
    white dots. Four glyphs a row, so that the map's rows are exercised."""
    palette = [RED, GREEN, BLUE, YELLOW, MAGENTA, CYAN, (255, 128, 0, 255), (128, 0, 255, 255),
               (0, 128, 64, 255), (128, 128, 128, 255)]
    cols, gw, gh = 4, 8, 12
    w, h = cols * gw, 3 * gh
    img = [[CLEAR] * w for _ in range(h)]
    for k in range(11):
        ox, oy = (k % cols) * gw, (k // cols) * gh
        for y in range(gh):
            for x in range(gw):
                if k == 10:
                    px = WHITE if x in (3, 4) and y in (3, 4, 8, 9) else CLEAR
                else:
                    px = WHITE if y == k + 1 else palette[k]
                    if x == 0 or x == gw - 1:
                        px = CLEAR  # a gap between glyphs
                img[oy + y][ox + x] = px
    write_png("digits.png", w, h, img)


def background():
    """32 x 32 opaque tile of four muted colours for the full-screen bench background."""
    img = [[((x * 8) % 256, (y * 8) % 256, 96, 255) for x in range(32)] for y in range(32)]
    write_png("tile.png", 32, 32, img)


if __name__ == "__main__":
    sheet()
    digits()
    background()
