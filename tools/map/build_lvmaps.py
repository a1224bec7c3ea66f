#!/usr/bin/env python3
"""Builds the world map's tile map data/LvMaps.tmx from the level list.

    tools/map/build_lvmaps.py            write data/LvMaps.tmx
    tools/map/build_lvmaps.py --check    fail when data/LvMaps.tmx is not
                                         what data/map/mapdata.json makes

The map is a Tiled map 480 points wide whose height is the scrollable height
of the sea. Its object group "maps" holds one element per level, on a path
that winds up the sea from the sunken ship at the bottom: "yun" for a level
node, "boss" for a boss level (larger, so it gets more room), plus a "suo"
marker at every gate level of "locklvs". Each object carries the properties
the game reads: "name", "x" and "y" (the element's bottom-left corner with y
up from the bottom of the map, the game placing the node 40 points lower),
"flip_x" and "lv". The object's own rectangle is the node's, in Tiled's
y-down coordinates, so the map opens in the editor as the game shows it.

Adding levels to mapdata.json and running this again moves the top of the
map with them; the positions of the levels already there do not change.

Both ways it refuses a layout in which a plate of the map menu (the lives
and coin counters, the daily challenge's door, the round buttons; read from
the menu's layout and the sheets) covers a node whole on the screen while
the map rests on any level.
"""
import argparse
import json
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
MAP_DATA = os.path.join(ROOT, "data", "map", "mapdata.json")
OUTPUT = os.path.join(ROOT, "data", "LvMaps.tmx")

WIDTH = 480
TILE = 32
# Node pictures: "lv_map_jellyfish_0.png" and the boss "lv_map_jellyfish_1.png".
NODE_SIZE = (72, 80)
BOSS_SIZE = (104, 112)
# The game places an element 40 points below its "y".
Y_OFFSET = 40
# The first node stands above the ship's deck and the sea floor, on the
# line the map centres on (so that the map at its bottom shows it there).
FIRST_Y = 220
STEP_Y = 130
# Extra room above and below a boss node.
BOSS_ROOM = 10
# The path: a sine across the middle of the sea, one level a step of its
# phase, clear of the menu's plates at the sides (see covered()).
PATH_CENTRE = 210
PATH_AMPLITUDE = 70
PATH_PHASE_STEP = 0.85
# The map centres the node it focuses on this high on the screen.
FOCUS_Y = 220
SCREEN_HEIGHT = 800
# The map menu's layout: its plates stay put while the map scrolls.
MENU_LAYOUT = os.path.join(ROOT, "data", "csb", "Game3UI_XUANGUAN.csb")
SHEETS = os.path.join(ROOT, "data", "sheets")
# An overlap of this many points or less is a brush, not a cover.
COVER_SLACK = 4
# Room above the last node, so that it can be scrolled to the focus line
# (220 points up the screen) with sea above it.
TOP_ROOM = 640


def read_levels(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    max_lv = data.get("max_lv", 0)
    if not isinstance(max_lv, int) or max_lv < 1:
        sys.exit(f"{path}: max_lv must be a level number, not {max_lv!r}")
    def levels(member):
        values = data.get(member, [])
        if not isinstance(values, list) or not all(isinstance(v, int) for v in values):
            sys.exit(f"{path}: {member} must be a list of level numbers")
        return set(values)
    return max_lv, levels("bosslvs"), levels("locklvs")


def layout(max_lv, bosses):
    """(level, name, x, y, w, h) of every node, y up from the map's bottom."""
    nodes = []
    y = FIRST_Y
    for lv in range(1, max_lv + 1):
        boss = lv in bosses
        w, h = BOSS_SIZE if boss else NODE_SIZE
        if boss and lv > 1:
            y += BOSS_ROOM
        centre = PATH_CENTRE + PATH_AMPLITUDE * math.sin((lv - 1) * PATH_PHASE_STEP)
        x = round(centre - w / 2)
        nodes.append((lv, "boss" if boss else "yun", x, y, w, h))
        y += STEP_Y + (BOSS_ROOM if boss else 0)
    return nodes


def map_height(nodes):
    top = max(y + h for _, _, _, y, _, h in nodes)
    return math.ceil((top + TOP_ROOM) / TILE) * TILE


def picture_sizes():
    """Every sprite frame's size by name, from the sheets' property lists."""
    sizes = {}
    entry = re.compile(r"<key>([^<]+)</key>\s*<dict>.*?<key>sourceSize</key>\s*<string>\{(\d+),(\d+)\}</string>",
                       re.S)
    for name in sorted(os.listdir(SHEETS)):
        if name.endswith(".plist"):
            with open(os.path.join(SHEETS, name), encoding="utf-8") as f:
                for m in entry.finditer(f.read()):
                    sizes[m.group(1)] = (int(m.group(2)), int(m.group(3)))
    return sizes


def plates():
    """(name, left, bottom, right, top) of every picture the map menu lays
    over the map, on the screen."""
    with open(MENU_LAYOUT, encoding="utf-8") as f:
        root = json.load(f)["root"]
    sizes = picture_sizes()
    out = []
    for widget in root.get("children", []):
        picture = widget.get("picture") or widget.get("normal")
        if not widget.get("visible", True) or picture not in sizes:
            continue
        (w, h), (x, y) = sizes[picture], widget.get("position", [0, 0])
        out.append((widget.get("name", ""), x - w / 2, y - h / 2, x + w / 2, y + h / 2))
    return out


def covered(nodes, height, menu):
    """The (level, plate) pairs where a plate of the menu covers a node that
    stands whole on the screen while the map rests on some level: as it
    does when that level is the furthest reached (the node on the focus
    line, or the map at its end). Each node then also has a place where it
    can be seen clear: its own rest."""
    found = set()
    for _, _, _, focus, _, _ in nodes:
        offset = min(0, max(SCREEN_HEIGHT - height, FOCUS_Y - focus))
        for lv, _, x, y, w, h in nodes:
            bottom = y + offset
            if bottom < 0 or bottom + h > SCREEN_HEIGHT:
                continue
            for name, left, low, right, high in menu:
                if (min(right, x + w) - max(left, x) > COVER_SLACK and
                        min(high, bottom + h) - max(low, bottom) > COVER_SLACK):
                    found.add((lv, name))
    return sorted(found)


def tmx(max_lv, bosses, locks):
    nodes = layout(max_lv, bosses)
    height = map_height(nodes)
    rows = height // TILE
    objects = []
    for lv, name, x, y, w, h in nodes:
        objects.append((name, lv, x, y, w, h))
        if lv in locks:
            objects.append(("suo", lv, x, y, w, h))
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<map version="1.10" orientation="orthogonal" renderorder="right-down" '
           f'width="{WIDTH // TILE}" height="{rows}" tilewidth="{TILE}" tileheight="{TILE}" '
           f'infinite="0" nextlayerid="2" nextobjectid="{len(objects) + 1}">',
           ' <properties>',
           f'  <property name="levels" type="int" value="{max_lv}"/>',
           ' </properties>',
           ' <objectgroup id="1" name="maps">']
    for i, (name, lv, x, y, w, h) in enumerate(objects, 1):
        tiled_y = height - (y + h)
        out += [f'  <object id="{i}" name="{name}" x="{x}" y="{tiled_y}" width="{w}" height="{h}">',
                '   <properties>',
                f'    <property name="name" value="{name}"/>',
                f'    <property name="x" type="int" value="{x}"/>',
                f'    <property name="y" type="int" value="{y + Y_OFFSET}"/>',
                '    <property name="flip_x" type="bool" value="false"/>',
                f'    <property name="lv" type="int" value="{lv}"/>',
                '   </properties>',
                '  </object>']
    out += [' </objectgroup>', '</map>', '']
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    levels = read_levels(MAP_DATA)
    text = tmx(*levels)
    nodes = layout(levels[0], levels[1])
    hidden = covered(nodes, map_height(nodes), plates())
    if hidden:
        sys.exit("the map menu covers nodes: " + ", ".join(f"level {lv} under {name}" for lv, name in hidden))
    if args.check:
        try:
            with open(OUTPUT, encoding="utf-8") as f:
                current = f.read()
        except OSError:
            current = None
        if current != text:
            sys.exit(f"{OUTPUT} is not what {MAP_DATA} makes: run tools/map/build_lvmaps.py")
        return
    with open(OUTPUT, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
