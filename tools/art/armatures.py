"""Skeletal armatures (armature/*.ExportJson) and the sheets of their
pictures: the area blast, the star-grade burst and the victory notice."""
import json
import math

import cairo

import canvas
import effects as E
import font
import style as S
import ui as U


def _ring(size, colour, width):
    def fn(ctx, w, h):
        ctx.arc(w / 2, h / 2, w / 2 - width, 0, 2 * math.pi)
        S.outline(ctx, width, colour)
    return canvas.draw(size, size, fn)


def _flash(size, inner=(1, 1, 0.9, 1), outer=(1, 0.7, 0.3, 0)):
    def fn(ctx, w, h):
        g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
        g.add_color_stop_rgba(0, *inner)
        g.add_color_stop_rgba(1, *outer)
        ctx.set_source(g)
        ctx.paint()
    return canvas.draw(size, size, fn)


def _rays(size):
    def fn(ctx, w, h):
        for k in range(12):
            a = 2 * math.pi * k / 12
            ctx.new_path()
            ctx.move_to(w / 2, h / 2)
            ctx.arc(w / 2, h / 2, w / 2, a - 0.12, a + 0.12)
            ctx.close_path()
            g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
            g.add_color_stop_rgba(0, 1, 0.95, 0.7, 0.8)
            g.add_color_stop_rgba(1, 1, 0.95, 0.7, 0)
            ctx.set_source(g)
            ctx.fill()
    return canvas.draw(size, size, fn)


def _banner(text, w, h):
    def fn(ctx, cw, ch):
        hh = font.fit_height(text, w - 30, h - 24)
        font.draw(ctx, text, w / 2, (h - hh) / 2, hh, S.rgb("#ffcf2e"), align="centre", italic=0.15)
    return canvas.draw(w, h, fn)


def _star_pic(size):
    return canvas.draw(size, size, lambda c, w, h: U.star(c, w / 2, h / 2 + 1, w / 2 - 3))


def _key(frame, **pose):
    k = {"frame": frame}
    k.update(pose)
    return k


def wuxiao():
    bones = [{"name": "flash", "display": "wuxiao_flash.png", "opacity": 0},
             {"name": "ring", "display": "wuxiao_ring.png", "z": 1}]
    tracks = {
        "flash": [_key(0, scaleX=0.3, scaleY=0.3, opacity=255, easing="easeOut"),
                  _key(5, scaleX=1.3, scaleY=1.3, opacity=200), _key(12, scaleX=1.6, scaleY=1.6, opacity=0)],
        "ring": [_key(0, scaleX=0.2, scaleY=0.2, easing="easeOut"), _key(6, scaleX=1.1, scaleY=1.1),
                 _key(12, scaleX=1.4, scaleY=1.4, opacity=0)],
    }
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        name = "star%d" % k
        bones.append({"name": name, "display": "wuxiao_star.png", "z": 2, "opacity": 0})
        tracks[name] = [_key(0, scaleX=0.4, scaleY=0.4, opacity=255, easing="easeOut"),
                        _key(12, x=round(60 * math.cos(a), 2), y=round(60 * math.sin(a), 2), rotation=180,
                             scaleX=0.8, scaleY=0.8, opacity=0)]
    return {"name": "wuxiao_baozha", "frameRate": 24, "bones": bones,
            "animations": [{"name": "wuxiao_baozha", "duration": 12, "loop": False, "tracks": tracks}]}


def xingxing():
    bones = [{"name": "ring", "display": "xingxing_ring.png", "opacity": 0},
             {"name": "star", "display": "xingxing_star.png", "z": 1, "opacity": 0}]
    tracks = {
        "ring": [_key(0, scaleX=0.3, scaleY=0.3, opacity=255, easing="easeOut"),
                 _key(14, scaleX=1.6, scaleY=1.6, opacity=0)],
        "star": [_key(0, scaleX=0.1, scaleY=0.1, opacity=255, easing="easeOut"),
                 _key(6, scaleX=1.5, scaleY=1.5, rotation=20, opacity=255),
                 _key(12, scaleX=1.0, scaleY=1.0, rotation=0, opacity=255),
                 _key(18, scaleX=1.2, scaleY=1.2, opacity=0)],
    }
    return {"name": "xingxingkaiqi", "frameRate": 24, "bones": bones,
            "animations": [{"name": "xingxingkaiqi_xingxingtexiao", "duration": 18, "loop": False,
                            "tracks": tracks}]}


def tianmi():
    # The game places the armature at (260, 500): the banner sits 20 points
    # left of it, on the screen's middle, and never grows wider than 450
    # points (360 x 1.25), so that it stays on the screen.
    bones = [{"name": "rays", "display": "tianmi_rays.png", "x": -20, "opacity": 0},
             {"name": "banner", "display": "tianmi_banner.png", "x": -20, "z": 2, "opacity": 0}]
    tracks = {
        "rays": [_key(0, scaleX=0.5, scaleY=0.5, opacity=0, easing="easeOut"),
                 _key(6, scaleX=1.0, scaleY=1.0, rotation=20, opacity=230),
                 _key(28, rotation=90, opacity=230), _key(33, rotation=100, opacity=0)],
        "banner": [_key(0, scaleX=1.25, scaleY=1.25, opacity=0, easing="easeOut"),
                   _key(6, scaleX=0.9, scaleY=0.9, opacity=255),
                   _key(9, scaleX=1.05, scaleY=1.05), _key(12, scaleX=1.0, scaleY=1.0),
                   _key(28, scaleX=1.0, scaleY=1.0, opacity=255, easing="easeIn"),
                   _key(33, scaleX=1.2, scaleY=1.2, opacity=0)],
    }
    for k, (x, y, f0) in enumerate(((-170, 40, 6), (120, 50, 9), (-130, -50, 12), (140, -40, 15))):
        name = "star%d" % k
        bones.append({"name": name, "display": "tianmi_star.png", "z": 1, "x": x, "y": y, "opacity": 0})
        tracks[name] = [_key(0, scaleX=0.2, scaleY=0.2, opacity=0), _key(f0, scaleX=0.2, scaleY=0.2, opacity=0,
                                                                        easing="easeOut"),
                        _key(f0 + 5, scaleX=1.0, scaleY=1.0, rotation=90, opacity=255),
                        _key(33, scaleX=0.6, scaleY=0.6, rotation=200, opacity=0)]
    return {"name": "tianmishiguang", "frameRate": 24, "bones": bones,
            "animations": [{"name": "tianmishiguang", "duration": 33, "loop": False, "tracks": tracks}]}


def register(reg):
    for sheet, frames, arm in (
            ("armature/wuxiao_baozha0", {"wuxiao_ring.png": _ring(96, S.rgb("#fff3b0"), 6),
                                         "wuxiao_flash.png": _flash(120),
                                         "wuxiao_star.png": _star_pic(28)}, wuxiao()),
            ("armature/xingxingkaiqi0", {"xingxing_ring.png": _ring(90, S.rgb("#fff3b0"), 5),
                                         "xingxing_star.png": _star_pic(56)}, xingxing()),
            ("armature/tianmishiguang0", {"tianmi_rays.png": _rays(360),
                                          "tianmi_banner.png": _banner("BONUS TIME!", 360, 100),
                                          "tianmi_star.png": _star_pic(40)}, tianmi())):
        reg.extra_sheet(sheet)
        for name, img in frames.items():
            reg.frame(sheet, name, img)
        doc = {"sheets": [sheet + ".plist"], "armatures": [arm]}
        reg.text("armature/%s.ExportJson" % arm["name"], json.dumps(doc, indent=1) + "\n")
    # The whirl texture the level scene drops from the cache with the others.
    reg.extra_sheet("armature/longjuanfeng_texiao0")
    reg.frame("armature/longjuanfeng_texiao0", "longjuanfeng_whirl.png", _flash(64, (1, 0.8, 1, 1), (0.6, 0.8, 1, 0)))
