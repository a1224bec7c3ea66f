#!/usr/bin/env python3
"""The level editor's HTTP API: bad input is refused with a clear 4xx and
writes nothing, nothing outside the data folder is read or written, a save
is atomic and makes the level one drawn by hand.

    tests/editor/api_test.py [BINARY]
"""
import hashlib
import http.client
import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "editor"))
import editor  # noqa: E402  (runs again under the system python when Pillow is missing)

BINARY = ROOT / "build" / "tidepool"
SHIPPED_LEVEL_3 = json.loads((ROOT / "data" / "map" / "episode1level3.txt").read_text())
NO_BOARD = {**SHIPPED_LEVEL_3, "tileMap": [[0] * 9 for _ in range(9)]}


def with_code(level, row, col, code):
    level = json.loads(json.dumps(level))
    level["tileMap"][row][col] = code
    return level


def tree_digest(folder):
    """Every file under `folder` with its content's digest."""
    return {str(p.relative_to(folder)): hashlib.sha256(p.read_bytes()).hexdigest()
            for p in sorted(pathlib.Path(folder).rglob("*")) if p.is_file() or p.is_symlink()}


class EditorCase(unittest.TestCase):
    def setUp(self):
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="tidepool-editor-api-"))
        self.data = self.work / "data"
        (self.data / "map").mkdir(parents=True)
        self.server = editor.serve(0, self.data, BINARY)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.work)

    def request(self, method, path, body=None, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.server.server_address[1], timeout=120)
        if body is not None and not isinstance(body, bytes):
            body = json.dumps(body).encode()
        if body is not None and len(body) > editor.MAX_BODY:
            # The server refuses such a body by its length before reading it
            # and closes the connection, which may break a client still
            # sending: declare the body and send none of it.
            connection.putrequest(method, path)
            connection.putheader("Content-Length", str(len(body)))
            for name, value in (headers or {}).items():
                connection.putheader(name, value)
            connection.endheaders()
        else:
            connection.request(method, path, body=body, headers=headers or {})
        response = connection.getresponse()
        data = response.read()
        kind = response.getheader("Content-Type", "")
        connection.close()
        return response.status, json.loads(data) if kind.startswith("application/json") else data


class BadInput(EditorCase):
    def test_refused_with_a_clear_4xx_and_nothing_written(self):
        big = json.dumps({**SHIPPED_LEVEL_3, "padding": "x" * editor.MAX_BODY}).encode()
        cases = [
            # (what, method, path, body, status, words of the error)
            ("not JSON", "PUT", "/api/levels/3", b"{tileMap: [", 400, "not JSON"),
            ("not JSON to the check", "POST", "/api/check", b"\xff\xfe", 400, "not JSON"),
            ("level 0", "PUT", "/api/levels/0", SHIPPED_LEVEL_3, 404, "outside 1 to 120"),
            ("a level past the last", "GET", "/api/levels/121", None, 404, "outside 1 to 120"),
            ("a path instead of a number", "GET", "/api/levels/..%2F..%2Fetc%2Fpasswd", None, 400, "not a level number"),
            ("a file name", "PUT", "/api/levels/episode1level3.txt", SHIPPED_LEVEL_3, 400, "not a level number"),
            ("a negative number", "PUT", "/api/levels/-3", SHIPPED_LEVEL_3, 400, "not a level number"),
            ("a path in the body's number", "POST", "/api/preview", {"level": SHIPPED_LEVEL_3, "number": "../3"},
             400, "not a level number"),
            ("a body over 1 MiB", "PUT", "/api/levels/3", big, 413, "over 1048576 bytes"),
            ("a board of no square", "PUT", "/api/levels/3?force=1", NO_BOARD, 422, "no board square"),
            ("a level that is not an object", "PUT", "/api/levels/3?force=1", [1, 2, 3], 422, "not a JSON object"),
            ("a refused level proved", "POST", "/api/prove", {"level": NO_BOARD, "seeds": 2}, 422, "no board square"),
            ("too many seeds", "POST", "/api/prove", {"level": SHIPPED_LEVEL_3, "seeds": 10 ** 6}, 400, "seeds"),
            ("a refused level drawn", "POST", "/api/preview", {"level": NO_BOARD, "number": 3}, 422, "no board square"),
            ("an unknown route", "GET", "/api/levels/3/../../secret", None, 404, "no GET"),
        ]
        before = tree_digest(self.data)
        for what, method, path, body, status, words in cases:
            with self.subTest(what):
                got, reply = self.request(method, path, body)
                self.assertEqual(got, status, reply)
                self.assertIn(words, reply["error"])
                self.assertEqual(tree_digest(self.data), before, "nothing is written")

    def test_a_level_with_faults_is_saved_only_when_asked_twice(self):
        faulty = with_code(SHIPPED_LEVEL_3, 1, 4, 1001)
        status, reply = self.request("PUT", "/api/levels/3", faulty)
        self.assertEqual(status, 409)
        self.assertFalse(reply["saved"])
        self.assertIn("save again", reply["error"])
        self.assertEqual(reply["faults"][0]["cells"], [[1, 4]])
        self.assertEqual(tree_digest(self.data), {})
        status, reply = self.request("PUT", "/api/levels/3?force=1", faulty)
        self.assertEqual(status, 200)
        self.assertTrue(reply["saved"])
        self.assertEqual(json.loads((self.data / "map" / "episode1level3.txt").read_text()), faulty)


class DataFolder(EditorCase):
    def test_nothing_outside_the_data_folder_is_read_or_written(self):
        outside = self.work / "outside.txt"
        marked = {**SHIPPED_LEVEL_3, "moveLimit": 4242}
        outside.write_text(json.dumps(marked))
        (self.data / "map" / "episode1level5.txt").symlink_to(outside)
        status, reply = self.request("GET", "/api/levels/5")
        self.assertEqual(status, 200)
        self.assertNotEqual(reply.get("moveLimit"), 4242, "a link out of the folder is not followed")
        status, _ = self.request("PUT", "/api/levels/5", SHIPPED_LEVEL_3)
        self.assertEqual(status, 200)
        self.assertEqual(json.loads(outside.read_text()), marked, "the file outside is left alone")
        self.assertEqual(sorted(p.name for p in self.work.iterdir()), ["data", "outside.txt"])

    def test_a_map_folder_leading_out_is_not_written(self):
        (self.data / "map").rmdir()
        (self.work / "elsewhere").mkdir()
        (self.data / "map").symlink_to(self.work / "elsewhere")
        status, reply = self.request("PUT", "/api/levels/3", SHIPPED_LEVEL_3)
        self.assertEqual(status, 403, reply)
        self.assertEqual(list((self.work / "elsewhere").iterdir()), [])

    def test_a_saved_level_is_drawn_by_hand_from_then_on(self):
        shutil.rmtree(self.data / "map")
        shutil.copytree(ROOT / "data" / "map", self.data / "map")
        design = [sys.executable, str(ROOT / "tools" / "levels" / "design.py"), "--check", "--map", str(self.data / "map")]
        edited = json.loads((self.data / "map" / "episode1level12.txt").read_text())
        edited["moveLimit"] += 1
        status, reply = self.request("PUT", "/api/levels/12", edited)
        self.assertEqual((status, reply["file"]), (200, "map/episode1level12.txt"))
        self.assertEqual(json.loads((self.data / "map" / "hand_drawn.json").read_text()), {"levels": [12]})
        self.assertEqual(subprocess.run(design, capture_output=True).returncode, 0,
                         "the design check knows the level is drawn by hand")
        (self.data / "map" / "hand_drawn.json").unlink()
        self.assertIn(b"episode1level12.txt is not what", subprocess.run(design, capture_output=True).stdout)
        self.assertEqual(self.request("GET", "/api/levels")[1]["hand_drawn"][-1], 10)

    def test_save_check_prove_and_preview_one_level(self):
        status, reply = self.request("POST", "/api/check", {"level": with_code(SHIPPED_LEVEL_3, 1, 4, 1001)})
        self.assertEqual(status, 200)
        self.assertEqual([f["squares"] for f in reply["faults"]], [[[4, 7]]])
        self.assertEqual(reply["pictures"]["1001"]["frames"], ["hole_portal_in.png"])
        status, reply = self.request("POST", "/api/prove", {"level": SHIPPED_LEVEL_3, "number": 3, "seeds": 2})
        self.assertEqual(status, 200, reply)
        self.assertEqual(sorted(reply["players"]), ["casual", "judge"])
        for player in reply["players"].values():
            self.assertEqual(player["runs"], 2)
            self.assertEqual(player["wins"], round(player["win_rate"] * 2))
            self.assertGreater(player["moves_used"], 0)
        self.assertEqual(reply["win_rate"], reply["players"]["judge"]["win_rate"])
        status, png = self.request("POST", "/api/preview", {"level": SHIPPED_LEVEL_3, "number": 3})
        self.assertEqual(status, 200)
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        status, reply = self.request("PUT", "/api/levels/3", SHIPPED_LEVEL_3)
        self.assertEqual(status, 200)
        self.assertEqual(sorted(p.name for p in (self.data / "map").iterdir()),
                         ["episode1level3.txt", "hand_drawn.json"], "no temporary file is left")
        self.assertEqual(self.request("GET", "/api/levels/3")[1], SHIPPED_LEVEL_3)

    def test_play_opens_the_edited_level_in_the_game(self):
        edited = {**SHIPPED_LEVEL_3, "moveLimit": 13}
        status, reply = self.request("POST", "/api/play", {"level": edited, "number": 3})
        self.assertEqual(status, 202, reply)
        pid = reply["pid"]
        try:
            command = pathlib.Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")
            self.assertNotIn(b"--headless", command)
            self.assertEqual(command[command.index(b"--level") + 1], b"3")
            folder = pathlib.Path(command[command.index(b"--data") + 1].decode())
            self.assertEqual(json.loads((folder / "map" / "episode1level3.txt").read_text()), edited)
        finally:
            os.kill(pid, signal.SIGTERM)
        self.assertEqual(tree_digest(self.data), {}, "playing writes nothing in the data folder")


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        BINARY = pathlib.Path(sys.argv.pop(1))
    unittest.main()
