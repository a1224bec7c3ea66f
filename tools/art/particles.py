"""Particle effects (property lists under star/) and their small textures,
which lie beside them as picture files.

Every effect is described by a few numbers here; anything left out takes
the reader's default."""
import math

import cairo

import canvas
import effects as E
import style as S
import ui as U


def _glow(ctx, w, h):
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.4, 1, 1, 1, 0.5)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.paint()


TEXTURES = {
    "particle_glow.png": (32, _glow),
    "particle_spark.png": (32, lambda c, w, h: E.sparkle(c, w / 2, h / 2, w / 2 - 1)),
    "particle_bubble.png": (32, lambda c, w, h: E.bubble(c, w / 2, h / 2, w / 2 - 2, line=1.2)),
    "particle_star.png": (32, lambda c, w, h: U.star(c, w / 2, h / 2 + 1, w / 2 - 3, S.WHITE)),
    "particle_drop.png": (24, lambda c, w, h: (c.arc(w / 2, h / 2, w / 2 - 3, 0, 2 * math.pi),
                                               S.set_colour(c, (1, 1, 1, 0.9)), c.fill())),
}

GOLD = [1, 0.85, 0.3, 1]
GOLD_END = [1, 0.6, 0.1, 0]
AQUA = [0.6, 0.95, 1, 0.9]
AQUA_END = [0.6, 0.95, 1, 0]
WHITE = [1, 1, 1, 1]
WHITE_END = [1, 1, 1, 0]

# name -> keys; positions are relative to where the game puts the effect
EFFECTS = {
    # colour bomb: a whirl of sparks drawn in, and a ring of light turning
    "longjuanfeng": dict(texture="particle_spark.png", totalParticles=60, duration=0.8, emissionRate=90,
                         life=0.7, lifeVariance=0.2, angle=90, angleVariance=180, speed=120,
                         speedVariance=30, radialAccel=-160, tangentialAccel=220, startSize=18,
                         endSize=4, startColor=GOLD, endColor=GOLD_END, blend="additive"),
    "longjuanfeng_xuanzhuan": dict(texture="particle_glow.png", totalParticles=40, duration=0.8,
                                   emissionRate=60, life=0.6, angle=90, angleVariance=180, speed=40,
                                   tangentialAccel=300, startSize=26, endSize=10,
                                   startColor=[1, 0.7, 1, 0.8], endColor=[0.6, 0.8, 1, 0],
                                   blend="additive"),
    # area piece blast
    "wuxiao_baozha_lizi_1": dict(texture="particle_star.png", totalParticles=30, duration=0.15,
                                 emissionRate=200, life=0.55, lifeVariance=0.15, angle=90,
                                 angleVariance=180, speed=200, speedVariance=60, gravity=[0, -200],
                                 startSize=20, startSizeVariance=6, endSize=6, startSpin=0,
                                 endSpin=360, startColor=GOLD, endColor=GOLD_END, blend="additive"),
    # every crush: a few droplets and glints
    "sanxiao_baozha": dict(texture="particle_drop.png", totalParticles=12, duration=0.08, emissionRate=150,
                           life=0.4, lifeVariance=0.1, angle=90, angleVariance=180, speed=110,
                           speedVariance=30, gravity=[0, -160], startSize=10, startSizeVariance=3,
                           endSize=3, startColor=AQUA, endColor=AQUA_END),
    # a ball landing in a can
    "can_star": dict(texture="particle_star.png", totalParticles=40, duration=0.3, emissionRate=120,
                     life=0.6, lifeVariance=0.2, angle=90, angleVariance=60, speed=160, speedVariance=40,
                     gravity=[0, -300], startSize=24, endSize=4, startColor=GOLD, endColor=GOLD_END,
                     blend="additive"),
    # bubbles rising behind a popup as it opens
    "beibaoqipao": dict(texture="particle_bubble.png", totalParticles=40, duration=1.2, emissionRate=35,
                        life=2.6, lifeVariance=0.6, angle=90, angleVariance=12, speed=240,
                        speedVariance=60, sourcePositionVariance=[230, 0], startSize=22,
                        startSizeVariance=12, endSize=30, startColor=[1, 1, 1, 0.9],
                        endColor=[1, 1, 1, 0]),
    # a little puff of bubbles
    "small_bubble": dict(texture="particle_bubble.png", totalParticles=8, duration=0.3, emissionRate=25,
                         life=1.4, lifeVariance=0.3, angle=90, angleVariance=20, speed=50,
                         speedVariance=15, startSize=10, startSizeVariance=4, endSize=14,
                         startColor=[1, 1, 1, 0.9], endColor=[1, 1, 1, 0]),
    "small_bubble_2": dict(texture="particle_bubble.png", totalParticles=10, duration=-1, emissionRate=1.5,
                           life=3.5, lifeVariance=0.8, angle=90, angleVariance=10, speed=45,
                           speedVariance=10, sourcePositionVariance=[8, 0], startSize=8,
                           startSizeVariance=4, endSize=14, startColor=[1, 1, 1, 0.85],
                           endColor=[1, 1, 1, 0]),
    # bubbles rising over the whole map, for ever
    "xuanguanjiemian_qipao": dict(texture="particle_bubble.png", totalParticles=40, duration=-1,
                                  emissionRate=3, life=9, lifeVariance=2, angle=90, angleVariance=6,
                                  speed=110, speedVariance=30, sourcePositionVariance=[240, 0],
                                  startSize=12, startSizeVariance=8, endSize=22,
                                  startColor=[1, 1, 1, 0.75], endColor=[1, 1, 1, 0]),
    # the tip of the score bar: a trail of glints
    "youxizhong_xingxingkaiqi_luxian": dict(texture="particle_spark.png", totalParticles=30, duration=-1,
                                            emissionRate=20, life=0.8, lifeVariance=0.3, angle=90,
                                            angleVariance=180, speed=14, speedVariance=6, startSize=14,
                                            startSizeVariance=4, endSize=2, startColor=GOLD,
                                            endColor=GOLD_END, blend="additive",
                                            positionType="free"),
    "youxizhong_xingxingkaiqi_luxian_02": dict(texture="particle_glow.png", totalParticles=10,
                                               duration=0.2, emissionRate=50, life=0.5, angle=90,
                                               angleVariance=180, speed=30, startSize=30, endSize=6,
                                               startColor=GOLD, endColor=GOLD_END, blend="additive"),
    # a star grade reached on the bar
    "youxizhong_xingxingkaiqi_xingxinglizi": dict(texture="particle_star.png", totalParticles=24,
                                                  duration=0.2, emissionRate=120, life=0.8,
                                                  lifeVariance=0.2, angle=90, angleVariance=180,
                                                  speed=130, speedVariance=40, gravity=[0, -120],
                                                  startSize=18, endSize=4, endSpin=270,
                                                  startColor=GOLD, endColor=GOLD_END, blend="additive"),
    "xingxingkaiqi_baozha_01_2": dict(texture="particle_glow.png", totalParticles=16, duration=0.1,
                                      emissionRate=160, life=0.45, angle=90, angleVariance=180, speed=90,
                                      startSize=34, endSize=8, startColor=WHITE, endColor=[1, 0.9, 0.4, 0],
                                      blend="additive"),
    # a star landing on the victory screen
    "shenglijiamian_xingji_01_1": dict(texture="particle_star.png", totalParticles=30, duration=0.15,
                                       emissionRate=200, life=0.7, lifeVariance=0.2, angle=90,
                                       angleVariance=180, speed=150, speedVariance=40, gravity=[0, -150],
                                       startSize=16, startSizeVariance=6, endSize=4, endSpin=360,
                                       startColor=GOLD, endColor=GOLD_END, blend="additive"),
    # the opened chest: gold floating up, and twinkles
    "changwan_baoxiang_piaodong": dict(texture="particle_spark.png", totalParticles=30, duration=1.5,
                                       emissionRate=20, life=1.4, lifeVariance=0.4, angle=90,
                                       angleVariance=25, speed=70, speedVariance=20,
                                       sourcePositionVariance=[40, 10], startSize=16, endSize=4,
                                       startColor=GOLD, endColor=GOLD_END, blend="additive"),
    "changwan_baoxiang_shanshuo": dict(texture="particle_star.png", totalParticles=12, duration=1.2,
                                       emissionRate=10, life=0.6, lifeVariance=0.2, speed=0,
                                       sourcePositionVariance=[55, 40], startSize=4, endSize=22,
                                       startColor=WHITE, endColor=[1, 0.95, 0.6, 0], blend="additive"),
}

_INT_KEYS = {"totalParticles"}


def _value(key, v):
    if isinstance(v, str):
        return "<string>%s</string>" % v
    if isinstance(v, list):
        return "<array>%s</array>" % "".join("<real>%s</real>" % _num(x) for x in v)
    if key in _INT_KEYS:
        return "<integer>%d</integer>" % v
    return "<real>%s</real>" % _num(v)


def _num(x):
    return ("%.4f" % x).rstrip("0").rstrip(".") if isinstance(x, float) else str(x)


def plist(keys):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for k in sorted(keys):
        lines.append("  <key>%s</key>%s" % (k, _value(k, keys[k])))
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def register(reg):
    for name, (size, fn) in TEXTURES.items():
        reg.png("star/" + name, canvas.draw(size, size, lambda c, w, h, fn=fn: fn(c, w, h)))
    for name, keys in EFFECTS.items():
        reg.text("star/%s.plist" % name, plist(keys))
