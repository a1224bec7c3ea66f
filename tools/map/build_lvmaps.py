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
"""
import argparse
import json
import math
import os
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
# The first node stands above the ship's deck and the sea floor.
FIRST_Y = 240
STEP_Y = 160
# Extra room above and below a boss node.
BOSS_ROOM = 34
# The path: a sine across the sea, one level a step of its phase.
PATH_CENTRE = 232
PATH_AMPLITUDE = 138
PATH_PHASE_STEP = 0.85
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


def tmx(max_lv, bosses, locks):
    nodes = layout(max_lv, bosses)
    top = max(y + h for _, _, _, y, _, h in nodes)
    rows = math.ceil((top + TOP_ROOM) / TILE)
    height = rows * TILE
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
    text = tmx(*read_levels(MAP_DATA))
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
