#!/usr/bin/env python3
"""The level editor: a page in the browser that paints a level with the
game's pictures, shows the level check's faults as it is painted, proves it
with the autoplayer, shows its first screen as the game draws it, opens it in
the game's window and saves it.

    tools/editor/editor.py [--port P] [--data DIR] [--binary PATH]

It serves http://127.0.0.1:P/ (P: EDITOR_PORT, default 8765; 0 takes a free
port) on the loopback address only, and prints that address. DIR (EDITOR_DATA,
default data/) is the data folder whose levels it edits; files it does not
have are read from the shipped data/. The HTTP API is described in
docs/formats/editor-api.md.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import system_python  # noqa: E402

# Pillow comes from Debian's packages.
system_python.require("PIL", message="tools/editor needs python3-pil (tools/install-deps.sh)")

import argparse
import concurrent.futures
import http.server
import json
import pathlib
import re
import shutil
import subprocess
import tempfile
import threading
import urllib.parse

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(ROOT / "tools" / "levels"))
import balance  # noqa: E402
import check  # noqa: E402
import design  # noqa: E402
import frames  # noqa: E402
import level as lv  # noqa: E402
import tiles  # noqa: E402

DEFAULT_PORT = 8765
LOOPBACK = "127.0.0.1"
MAX_BODY = 1 << 20
DEFAULT_LAST_LEVEL = 120
LEVEL_FILE = "map/episode1level{}.txt"
MAP_DATA = "map/mapdata.json"
DEFAULT_SEEDS = 8
MAX_SEEDS = 64
PREVIEW_SECONDS = 1.0
PREVIEW_TIMEOUT = 60
PREVIEW_SEED = 1
# The player whose runs set the star targets, as in the balance report.
JUDGE = balance.PLAYERS[0]
# A game window that fails at start (no display) says so within this time.
PLAY_START_SECONDS = 2.0
STATIC = {"/": ("index.html", "text/html; charset=utf-8"),
          "/editor.js": ("editor.js", "text/javascript; charset=utf-8"),
          "/editor.css": ("editor.css", "text/css; charset=utf-8")}
LEVEL_PATH = re.compile(r"^/api/levels/([^/]*)$")
FRAME_PATH = re.compile(r"^/frames/([A-Za-z0-9_]+\.png)$")
DIGITS = re.compile(r"^[0-9]{1,6}$")


class BadRequest(Exception):
    def __init__(self, status, message, **extra):
        super().__init__(message)
        self.status, self.message, self.extra = status, message, extra


class Workshop:
    """The data folders, the levels in them and what the editor does with them."""

    def __init__(self, data, binary):
        self.data = pathlib.Path(data).resolve()
        shipped = (ROOT / "data").resolve()
        self.folders = [self.data] + ([shipped] if shipped != self.data else [])
        self.binary = pathlib.Path(binary).resolve()
        self.frames = frames.Frames(self.folders)
        self.save_lock = threading.Lock()
        mapdata = frames.find(self.folders, MAP_DATA)
        try:
            self.last_level = int(json.loads(mapdata.read_text())["max_lv"])
        except (AttributeError, OSError, ValueError, KeyError, TypeError):
            self.last_level = DEFAULT_LAST_LEVEL

    # --- levels ---------------------------------------------------------

    def level_number(self, text):
        if not DIGITS.match(text):
            raise BadRequest(400, f"not a level number: {text!r}")
        n = int(text)
        if not 1 <= n <= self.last_level:
            raise BadRequest(404, f"level {n} is outside 1 to {self.last_level}")
        return n

    def levels(self):
        found = [n for n in range(1, self.last_level + 1) if frames.find(self.folders, LEVEL_FILE.format(n))]
        return {"levels": found, "last": self.last_level, "hand_drawn": sorted(design.hand_drawn(self.data / "map"))}

    def read(self, n):
        path = frames.find(self.folders, LEVEL_FILE.format(n))
        if path is None:
            raise BadRequest(404, f"level {n} has no file")
        try:
            return json.loads(path.read_text(encoding="utf-8"))
        except (OSError, ValueError) as e:
            raise BadRequest(422, f"level {n} does not read: {e}")

    def save(self, n, document, force):
        level = self.readable(document)
        faults = check.check_level(level)
        if faults and not force:
            raise BadRequest(409, f"the level has {len(faults)} fault(s): save again to save it with them",
                             saved=False, faults=fault_list(level, faults))
        text = design.render(dict(sorted(document.items())))
        path = self.data / LEVEL_FILE.format(n)
        folder = path.parent
        with self.save_lock:
            folder.mkdir(parents=True, exist_ok=True)
            if not folder.resolve().is_relative_to(self.data):
                raise BadRequest(403, f"{folder} leads out of the data folder")
            write_atomically(path, text)
            write_atomically(folder / design.HAND_DRAWN_LIST, design.hand_drawn_text(folder, n))
        return {"saved": True, "file": LEVEL_FILE.format(n), "faults": fault_list(level, faults)}

    # --- checking, proving, drawing -------------------------------------

    @staticmethod
    def readable(document):
        """The level as the game reads it; refused when the game's reader refuses it."""
        level = lv.read_level_json(document)
        if level.error:
            raise BadRequest(422, f"the game does not load this level: {level.error}")
        return level

    def check(self, document):
        level = lv.read_level_json(document)
        faults = check.check_level(level)
        codes = {v for _, v in level.grid.items()} | set(level.extra_top) | set(level.extra_bottom)
        return {"faults": fault_list(level, faults), "pictures": {str(v): tiles.pictures(v) for v in sorted(codes)}}

    def level_folder(self, work, n, document):
        folder = pathlib.Path(work) / "data"
        (folder / "map").mkdir(parents=True)
        (folder / LEVEL_FILE.format(n)).write_text(json.dumps(document))
        return [folder] + ([self.data] if len(self.folders) > 1 else [])

    def prove(self, n, document, seeds):
        """Each of the balance tool's players plays the level with every
        seed; the judge's figures are the proof's, as in the balance report."""
        self.readable(document)
        jobs = [(seed, player) for player in balance.PLAYERS for seed in range(1, seeds + 1)]
        with tempfile.TemporaryDirectory(prefix="tidepool-editor-") as work:
            data = self.level_folder(work, n, document)
            profile = balance.prepare_profile(str(self.binary), n, work)
            with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
                runs = list(pool.map(lambda job: balance.play(str(self.binary), n, *job, data=data, profile=profile),
                                     jobs))
        errors = [r["error"] for r in runs if r["error"] and not r["stall"]]
        if errors and len(errors) == len(runs):
            raise BadRequest(500, f"the game did not run: {errors[0]}")
        players = {}
        for player in balance.PLAYERS:
            theirs = [r for r in runs if r["player"] == player]
            players[player] = {**balance.summarise(theirs), "wins": sum(r["won"] for r in theirs)}
        judged = [r for r in runs if r["player"] == JUDGE]
        return {**players[JUDGE], "star_targets": balance.star_targets(judged), "players": players}

    def game_command(self, work, n, data):
        """The game on level n, in a profile of its own where the level's
        tutorials are marked seen (as the balance tool's runs have it)."""
        profile = balance.prepare_profile(str(self.binary), n, work)
        command = [str(self.binary), "--seed", str(PREVIEW_SEED), "--clock", str(balance.CLOCK), "--profile", str(profile)]
        return command + [arg for folder in data for arg in ("--data", str(folder))] + ["--level", str(n)]

    def preview(self, n, document):
        self.readable(document)
        with tempfile.TemporaryDirectory(prefix="tidepool-editor-") as work:
            data = self.level_folder(work, n, document)
            shot = pathlib.Path(work) / "first.png"
            script = pathlib.Path(work) / "preview.txt"
            script.write_text(f"wait {PREVIEW_SECONDS}\nscreenshot {shot}\nquit\n")
            done = subprocess.run(self.game_command(work, n, data) + ["--headless", "--script", str(script)],
                                  capture_output=True, text=True, timeout=PREVIEW_TIMEOUT, cwd=work)
            if done.returncode != 0 or not shot.exists():
                raise BadRequest(500, "the game drew no screen: " + (done.stderr.strip().splitlines() or ["?"])[-1])
            return shot.read_bytes()

    def play(self, n, document):
        self.readable(document)
        work = tempfile.mkdtemp(prefix="tidepool-editor-play-")
        data = self.level_folder(work, n, document)
        game = subprocess.Popen(self.game_command(work, n, data), cwd=work, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, start_new_session=True)
        try:
            game.wait(PLAY_START_SECONDS)
        except subprocess.TimeoutExpired:
            # The level's folder goes when the player closes the window.
            threading.Thread(target=lambda: (game.communicate(), shutil.rmtree(work, ignore_errors=True)),
                             daemon=True).start()
            return {"started": True, "pid": game.pid}
        shutil.rmtree(work, ignore_errors=True)
        if game.returncode == 0:
            return {"started": True, "pid": game.pid}
        message = (game.stderr.read().strip().splitlines() or [f"status {game.returncode}"])[-1]
        raise BadRequest(500, f"the game's window did not open: {message}")


def tile_row(level, y):
    """The tileMap row of board row y (y = 9 the extra bottom row, 10 the extra top)."""
    if level.has_extra_rows:
        return {lv.ROWS: lv.ROWS + 1, lv.ROWS + 1: 0}.get(y, lv.ROWS - y)
    return lv.ROWS - 1 - y


def fault_list(level, faults):
    """Faults as JSON: the text, and the squares as [x, y] on the board and
    [row, column] in the tileMap."""
    out = []
    for fault in faults:
        squares = [(x, y) for x, y in getattr(fault, "squares", ()) if 0 <= x < lv.COLUMNS and 0 <= tile_row(level, y) <= lv.ROWS + 1]
        out.append({"text": str(fault), "squares": [[x, y] for x, y in squares],
                    "cells": [[tile_row(level, y), x] for x, y in squares]})
    return out


def write_atomically(path, text):
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", dir=path.parent, prefix=f".{path.name}.",
                                     delete=False) as f:
        f.write(text)
        f.flush()
        os.fsync(f.fileno())
    os.replace(f.name, path)


def level_and_number(body, workshop):
    """A body that is a level, or {"level": LEVEL, "number": N, ...}."""
    if not isinstance(body, dict):
        raise BadRequest(400, "the body is not a JSON object")
    if isinstance(body.get("level"), dict):
        number = body.get("number", 1)
        if not lv.is_int(number):
            raise BadRequest(400, f"not a level number: {json.dumps(number)}")
        return body["level"], workshop.level_number(str(number))
    return body, 1


class Handler(http.server.BaseHTTPRequestHandler):
    workshop = None
    server_version = "TidepoolEditor"

    def log_message(self, *args):
        pass

    def reply(self, status, body, kind="application/json"):
        data = body if isinstance(body, bytes) else (json.dumps(body) + "\n").encode()
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)

    def body(self):
        length = self.headers.get("Content-Length")
        if length is None or not length.isdigit():
            raise BadRequest(411, "a body needs its Content-Length")
        if int(length) > MAX_BODY:
            raise BadRequest(413, f"the body is over {MAX_BODY} bytes")
        text = self.rfile.read(int(length))
        try:
            return json.loads(text)
        except ValueError as e:
            raise BadRequest(400, f"the body is not JSON: {e}")

    def handle_any(self, method):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        ws = self.workshop
        try:
            route = url.path
            if method == "GET" and route in STATIC:
                name, kind = STATIC[route]
                return self.reply(200, (HERE / "static" / name).read_bytes(), kind)
            if method == "GET" and FRAME_PATH.match(route):
                png = ws.frames.png(FRAME_PATH.match(route).group(1))
                if png is None:
                    raise BadRequest(404, "no such picture")
                return self.reply(200, png, "image/png")
            if method == "GET" and route == "/api/palette":
                return self.reply(200, {"groups": tiles.palette(), "key_exit": tiles.KEY_EXIT_FRAME,
                                        "task_items": tiles.task_items(), "props": tiles.props(), "task_slots": lv.TASK_SLOTS,
                                        "colours": [lv.MIN_COLOURS, lv.MAX_COLOURS], "max_seeds": MAX_SEEDS})
            if method == "GET" and route == "/api/levels":
                return self.reply(200, ws.levels())
            level_path = LEVEL_PATH.match(route)
            if level_path and method == "GET":
                return self.reply(200, ws.read(ws.level_number(level_path.group(1))))
            if level_path and method == "PUT":
                n = ws.level_number(level_path.group(1))
                document = self.body()
                if not isinstance(document, dict):
                    raise BadRequest(422, "the game does not load this level: not a JSON object")
                force = query.get("force", ["0"])[0] in ("1", "true", "yes")
                return self.reply(200, ws.save(n, document, force))
            if method == "POST" and route == "/api/check":
                document, _ = level_and_number(self.body(), ws)
                return self.reply(200, ws.check(document))
            if method == "POST" and route == "/api/prove":
                body = self.body()
                document, n = level_and_number(body, ws)
                seeds = body.get("seeds", DEFAULT_SEEDS)
                if not lv.is_int(seeds) or not 1 <= seeds <= MAX_SEEDS:
                    raise BadRequest(400, f"seeds must be an int from 1 to {MAX_SEEDS}")
                return self.reply(200, ws.prove(n, document, seeds))
            if method == "POST" and route == "/api/preview":
                document, n = level_and_number(self.body(), ws)
                return self.reply(200, ws.preview(n, document), "image/png")
            if method == "POST" and route == "/api/play":
                document, n = level_and_number(self.body(), ws)
                return self.reply(202, ws.play(n, document))
            raise BadRequest(404 if method in ("GET", "PUT", "POST") else 405, f"no {method} {route}")
        except BadRequest as e:
            self.reply(e.status, {"error": e.message, **e.extra})
        except subprocess.TimeoutExpired:
            self.reply(504, {"error": "the game took too long"})
        except OSError as e:
            self.reply(500, {"error": f"{e.strerror or e}: {e.filename or ''}".strip(": ")})

    def do_GET(self):
        self.handle_any("GET")

    def do_PUT(self):
        self.handle_any("PUT")

    def do_POST(self):
        self.handle_any("POST")

    def do_DELETE(self):
        self.handle_any("DELETE")


def serve(port, data, binary):
    handler = type("EditorHandler", (Handler,), {"workshop": Workshop(data, binary)})
    server = http.server.ThreadingHTTPServer((LOOPBACK, port), handler)
    server.daemon_threads = True
    return server


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=int(os.environ.get("EDITOR_PORT") or DEFAULT_PORT))
    parser.add_argument("--data", default=os.environ.get("EDITOR_DATA") or str(ROOT / "data"))
    parser.add_argument("--binary", default=str(ROOT / "build" / "tidepool"))
    args = parser.parse_args(argv)
    if not pathlib.Path(args.data).is_dir():
        sys.exit(f"editor: no data folder {args.data}")
    try:
        server = serve(args.port, args.data, args.binary)
    except OSError as e:
        sys.exit(f"editor: cannot listen on {LOOPBACK}:{args.port}: {e.strerror}")
    print(f"level editor: http://{LOOPBACK}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
