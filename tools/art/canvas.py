"""Surfaces, and turning them into deterministic files.

Pictures are drawn on cairo ARGB32 surfaces and converted to straight-alpha
RGBA images through Pillow, which writes PNG and JPEG without timestamps or
other varying metadata, so the same sources give the same bytes.
"""
import io

import cairo
from PIL import Image


def surface(w, h):
    return cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))


def draw(w, h, fn, *args, **kwargs):
    """A w x h picture drawn by fn(ctx, w, h, ...)."""
    s = surface(w, h)
    ctx = cairo.Context(s)
    ctx.set_antialias(cairo.ANTIALIAS_GRAY)
    fn(ctx, w, h, *args, **kwargs)
    s.flush()
    return to_image(s)


def to_image(s):
    s.flush()
    w, h = s.get_width(), s.get_height()
    data = bytes(s.get_data())
    img = Image.frombuffer("RGBa", (w, h), data, "raw", "BGRa", s.get_stride(), 1)
    return img.convert("RGBA")


def png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=False, compress_level=9)
    return buf.getvalue()


def jpg_bytes(img, quality=90):
    buf = io.BytesIO()
    img.convert("RGB").save(buf, format="JPEG", quality=quality, optimize=False,
                            progressive=False, subsampling=0)
    return buf.getvalue()


def to_surface(img):
    """A cairo surface of a Pillow image, to draw one picture into another."""
    pre = img.convert("RGBA").convert("RGBa")
    data = bytearray(pre.tobytes("raw", "BGRa"))
    return cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, img.width, img.height,
                                              img.width * 4)
