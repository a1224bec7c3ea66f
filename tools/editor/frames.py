"""The game's pictures for the level editor: the frames of the sprite sheets
that the game loads, cut out of their sheets as a sprite shows them.

The sheets are those named by `respath.json`, each found as the game finds
it: in the first data folder that has it (the folders in the order given).
"""
import io
import json
import pathlib
import plistlib
import re
import threading

from PIL import Image

NUMBER = re.compile(r"-?\d+(?:\.\d+)?")


def numbers(text):
    return [round(float(n)) for n in NUMBER.findall(text or "")]


def find(folders, name):
    """The file NAME in the first of `folders` that has it, or None; never a
    file outside its folder."""
    for folder in folders:
        folder = pathlib.Path(folder).resolve()
        path = (folder / name).resolve()
        if path.is_relative_to(folder) and path.is_file():
            return path
    return None


class Frames:
    def __init__(self, folders):
        self.folders = list(folders)
        self.frames = {}  # name -> (sheet picture, frame dict)
        self._pictures = {}
        self._cut = {}
        self._lock = threading.Lock()
        respath = find(self.folders, "respath.json")
        if respath is None:
            return
        for sheet in json.loads(respath.read_text()).get("path", []):
            plist = find(self.folders, f"{sheet}.plist")
            if plist is None:
                continue
            with open(plist, "rb") as f:
                document = plistlib.load(f)
            texture = document.get("metadata", {}).get("textureFileName", pathlib.Path(sheet).name + ".png")
            picture = find(self.folders, str(pathlib.PurePosixPath(sheet).parent / texture))
            if picture is None:
                continue
            for name, frame in document.get("frames", {}).items():
                self.frames[name] = (picture, frame)

    def png(self, name):
        """The frame NAME as a PNG of its source size, or None."""
        with self._lock:
            if name in self._cut:
                return self._cut[name]
            if name not in self.frames:
                return None
            picture, frame = self.frames[name]
            if picture not in self._pictures:
                self._pictures[picture] = Image.open(picture).convert("RGBA")
            x, y, w, h = numbers(frame.get("frame"))
            ox, oy = (numbers(frame.get("offset")) + [0, 0])[:2]
            rotated = bool(frame.get("rotated"))
            width, height = (numbers(frame.get("sourceSize")) or [w, h])[:2]
            if rotated:
                # The frame lies turned a quarter clockwise in the sheet.
                pixels = self._pictures[picture].crop((x, y, x + h, y + w)).rotate(90, expand=True)
            else:
                pixels = self._pictures[picture].crop((x, y, x + w, y + h))
            out = Image.new("RGBA", (max(width, w), max(height, h)))
            # The offset is the trimmed centre minus the source centre, y up.
            out.paste(pixels, ((width - w) // 2 + ox, (height - h) // 2 - oy))
            buffer = io.BytesIO()
            out.save(buffer, "PNG")
            self._cut[name] = buffer.getvalue()
            return self._cut[name]
