"""The sea creatures that are the board's pieces.

Each colour has its own silhouette so that the colour never has to be seen
to tell pieces apart: yellow starfish, pink scallop, red crab, green puffer,
blue fish, purple octopus. Zombie and shark are colourless creatures.

All creatures are drawn in a 52 x 52 box centred on (26, 26). `path(ctx,
kind)` traces the silhouette (used to clip overlays such as stripes), and
`draw(ctx, kind, colour, face)` paints the whole creature.
"""
import math

import style as S

CX = CY = 26.0

KIND_OF_COLOUR = {
    "yellow": "starfish", "pink": "scallop", "red": "crab",
    "green": "puffer", "blue": "fish", "purple": "octopus",
}


def _smooth_closed(ctx, pts):
    """A closed curve through the midpoints of pts, bending at each point."""
    n = len(pts)
    mids = [((pts[i][0] + pts[(i + 1) % n][0]) / 2, (pts[i][1] + pts[(i + 1) % n][1]) / 2)
            for i in range(n)]
    ctx.move_to(*mids[-1])
    for i in range(n):
        px, py = pts[i]
        mx, my = mids[i - 1]
        nx, ny = mids[i]
        ctx.curve_to(mx + (px - mx) * 2 / 3, my + (py - my) * 2 / 3,
                     nx + (px - nx) * 2 / 3, ny + (py - ny) * 2 / 3, nx, ny)
    ctx.close_path()


# --- silhouettes -----------------------------------------------------------

def _starfish(ctx):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 24.5 if i % 2 == 0 else 11.5
        pts.append((CX + r * math.cos(a), CY + 2 + r * math.sin(a)))
    # sharpen the arm tips a little by doubling them
    out = []
    for i, p in enumerate(pts):
        out.append(p)
        if i % 2 == 0:
            out.append(p)
    _smooth_closed(ctx, out)


def _scallop(ctx):
    cx, cy, r = CX, 36.0, 22.5
    a0, a1 = math.radians(-165), math.radians(-15)
    bumps = 6
    ctx.move_to(cx + r * math.cos(a0), cy + r * math.sin(a0))
    for i in range(bumps):
        s = a0 + (a1 - a0) * i / bumps
        e = a0 + (a1 - a0) * (i + 1) / bumps
        m = (s + e) / 2
        ex, ey = cx + r * math.cos(e), cy + r * math.sin(e)
        bx, by = cx + (r + 3.2) * math.cos(m), cy + (r + 3.2) * math.sin(m)
        ctx.curve_to(bx - (ey - cy) * 0.0, by, bx, by, ex, ey)
    # right side down to the hinge
    ctx.curve_to(cx + 18, cy + 2, cx + 9, cy + 6, cx + 9, cy + 7)
    ctx.line_to(cx + 10.5, cy + 12)
    ctx.line_to(cx - 10.5, cy + 12)
    ctx.line_to(cx - 9, cy + 7)
    ctx.curve_to(cx - 9, cy + 6, cx - 18, cy + 2, cx + r * math.cos(a0), cy + r * math.sin(a0))
    ctx.close_path()


def _crab_body(ctx):
    ctx.save()
    ctx.translate(CX, 32)
    ctx.scale(17.5, 12.5)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def _crab_claw(ctx, side):
    x = CX + side * 18.5
    y = 14.5
    # a round claw with a notch opening upward-out
    a_open = -math.pi / 2 + side * 0.55
    ctx.move_to(x, y)
    ctx.arc(x, y, 7.2, a_open + 0.42, a_open - 0.42 + 2 * math.pi)
    ctx.close_path()


def _crab(ctx):
    _crab_body(ctx)
    ctx.new_sub_path()
    _crab_claw(ctx, -1)
    ctx.new_sub_path()
    _crab_claw(ctx, 1)


def _puffer(ctx):
    pts = []
    spikes = 12
    for i in range(spikes * 2):
        a = -math.pi / 2 + i * math.pi / spikes
        r = 24.0 if i % 2 == 0 else 19.0
        pts.append((CX + r * math.cos(a), CY + 1 + r * math.sin(a)))
    out = []
    for i, p in enumerate(pts):
        out.append(p)
        if i % 2 == 0:
            out.append(p)
    _smooth_closed(ctx, out)


def _fish(ctx):
    # body facing left, forked tail to the right
    ctx.move_to(4.5, 27)
    ctx.curve_to(6, 14, 20, 9, 30, 12)
    ctx.curve_to(35, 13.5, 38, 18, 40, 22)
    ctx.line_to(49, 12.5)
    ctx.curve_to(47.5, 20, 47.5, 33, 49, 41.5)
    ctx.line_to(40, 32)
    ctx.curve_to(38, 36, 35, 40.5, 30, 42)
    ctx.curve_to(20, 45, 6, 40, 4.5, 27)
    ctx.close_path()


def _octopus(ctx):
    cx, cy, r = CX, 22.0, 18.0
    ctx.move_to(cx - r, cy + 2)
    ctx.arc(cx, cy, r, math.pi, 2 * math.pi)
    ctx.line_to(cx + r, cy + 10)
    # four tentacle lobes along the bottom, right to left
    lobes = 4
    x_right, x_left = cx + r + 3, cx - r - 3
    w = (x_right - x_left) / lobes
    for i in range(lobes):
        xa = x_right - i * w
        xb = xa - w
        tip = 48.5 if i in (1, 2) else 46.0
        curl = 3.5 if i < 2 else -3.5
        ctx.curve_to(xa, cy + 18, xa - w * 0.3 + curl, tip, xa - w * 0.5, tip)
        ctx.curve_to(xb + w * 0.3 + curl, tip, xb + w * 0.15, cy + 18, xb + w * 0.05 if i < lobes - 1 else xb + 3, cy + 12.5)
    ctx.line_to(cx - r, cy + 10)
    ctx.close_path()


def _zombie(ctx):
    # a ragged, bony ghost fish facing right
    ctx.move_to(47.5, 26)
    ctx.curve_to(46, 13, 32, 8, 22, 11)
    ctx.curve_to(17, 12.5, 14, 17, 12, 21)
    ctx.line_to(3.5, 12)
    ctx.line_to(6.5, 20)
    ctx.line_to(3, 26)
    ctx.line_to(6.5, 32)
    ctx.line_to(3.5, 40)
    ctx.line_to(12, 31)
    ctx.curve_to(14, 36, 17, 40, 22, 41.5)
    ctx.curve_to(32, 44, 46, 39, 47.5, 26)
    ctx.close_path()


def _shark(ctx):
    ctx.move_to(49, 29)
    ctx.curve_to(47, 20, 40, 15.5, 33, 15)
    ctx.line_to(27, 4.5)       # dorsal fin
    ctx.curve_to(25, 9, 23.5, 12.5, 21, 15)
    ctx.curve_to(17, 16, 13, 19, 11, 22)
    ctx.line_to(3, 12)         # tail
    ctx.curve_to(4.5, 20, 4.5, 30, 3, 39)
    ctx.line_to(11, 32)
    ctx.curve_to(15, 38, 24, 41, 33, 40.5)
    ctx.curve_to(42, 40, 49, 36, 49, 29)
    ctx.close_path()


PATHS = {
    "starfish": _starfish, "scallop": _scallop, "crab": _crab, "puffer": _puffer,
    "fish": _fish, "octopus": _octopus, "zombie": _zombie, "shark": _shark,
}

# Where the face sits, per kind, and how far apart the eyes are.
FACE = {
    "starfish": (CX, 29.5, 5.5), "scallop": (CX, 30.5, 6.0), "crab": (CX, 31.5, 6.5),
    "puffer": (CX, 27.5, 6.5), "fish": (17.5, 25.5, 5.2), "octopus": (CX, 25.0, 6.5),
    "zombie": (32.0, 25.0, 5.5), "shark": (36.0, 27.0, 5.0),
}

ZOMBIE_COLOUR = S.rgb("#a9d98c")
SHARK_COLOUR = S.rgb("#7f9cc0")


def path(ctx, kind):
    ctx.new_path()
    PATHS[kind](ctx)


# --- faces -----------------------------------------------------------------

def _eye(ctx, x, y, kind_of_eye, look=(0.6, 0.5), size=1.0):
    ink = S.INK
    if kind_of_eye == "closed":
        ctx.new_path()
        ctx.arc(x, y - 0.5, 3.2 * size, math.radians(20), math.radians(160))
        S.outline(ctx, 1.7)
        return
    if kind_of_eye == "happy":
        ctx.new_path()
        ctx.arc(x, y + 1.5, 3.3 * size, math.radians(200), math.radians(340))
        S.outline(ctx, 1.8)
        return
    if kind_of_eye == "x":
        ctx.new_path()
        d = 2.6 * size
        ctx.move_to(x - d, y - d)
        ctx.line_to(x + d, y + d)
        ctx.move_to(x + d, y - d)
        ctx.line_to(x - d, y + d)
        S.outline(ctx, 1.7)
        return
    rx, ry = 3.6 * size, 4.3 * size
    if kind_of_eye == "wide":
        rx, ry = 4.4 * size, 5.2 * size
    ctx.new_path()
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    S.set_colour(ctx, S.WHITE)
    ctx.fill_preserve()
    S.outline(ctx, 1.3)
    pr = 2.3 * size if kind_of_eye != "wide" else 1.8 * size
    px = x + look[0] * (rx - pr - 0.6) * 0.6
    py = y + look[1] * (ry - pr - 0.6) * 0.6
    ctx.new_path()
    ctx.arc(px, py, pr, 0, 2 * math.pi)
    S.set_colour(ctx, ink)
    ctx.fill()
    S.glint(ctx, px - pr * 0.4, py - pr * 0.45, pr * 0.38)


def _brows(ctx, x, y, dx, angry):
    ctx.new_path()
    for side in (-1, 1):
        ex = x + side * dx
        if angry:
            ctx.move_to(ex + side * 3.8, y - 8.0)
            ctx.line_to(ex - side * 3.0, y - 5.2)
        else:
            ctx.move_to(ex - 3, y - 7.5)
            ctx.curve_to(ex - 1, y - 9, ex + 1, y - 9, ex + 3, y - 7.5)
    S.outline(ctx, 1.8)


def _cheeks(ctx, x, y, dx):
    for side in (-1, 1):
        ctx.save()
        ctx.translate(x + side * (dx + 4.2), y + 4.2)
        ctx.scale(2.6, 1.6)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        S.set_colour(ctx, (1.0, 0.45, 0.55, 0.45))
        ctx.fill()


def _mouth(ctx, x, y, mouth, open_amount=1.0):
    ctx.new_path()
    if mouth == "smile":
        ctx.arc(x, y + 2.2, 3.4, math.radians(25), math.radians(155))
        S.outline(ctx, 1.6)
    elif mouth == "grin":
        ctx.move_to(x - 4.6, y + 3.2)
        ctx.curve_to(x - 3, y + 9.5, x + 3, y + 9.5, x + 4.6, y + 3.2)
        ctx.close_path()
        S.set_colour(ctx, S.rgb("#7a1f3d"))
        ctx.fill_preserve()
        S.outline(ctx, 1.4)
        # tongue
        ctx.new_path()
        ctx.arc(x, y + 8.0, 2.3, math.pi * 1.1, math.pi * 1.9)
        S.set_colour(ctx, S.rgb("#ff7f9b"))
        ctx.fill()
    elif mouth == "o":
        ctx.save()
        ctx.translate(x, y + 5.2)
        ctx.scale(2.4, 3.0)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        S.set_colour(ctx, S.rgb("#7a1f3d"))
        ctx.fill_preserve()
        S.outline(ctx, 1.4)
    elif mouth == "grr":
        # a determined, gritted grin
        ctx.move_to(x - 5, y + 3.2)
        ctx.curve_to(x - 2.5, y + 6.8, x + 2.5, y + 6.8, x + 5, y + 3.2)
        ctx.curve_to(x + 2.5, y + 4.4, x - 2.5, y + 4.4, x - 5, y + 3.2)
        ctx.close_path()
        S.set_colour(ctx, S.WHITE)
        ctx.fill_preserve()
        S.outline(ctx, 1.4)
        ctx.new_path()
        for tx in (x - 1.7, x + 1.7):
            ctx.move_to(tx, y + 4.1)
            ctx.line_to(tx, y + 5.6)
        S.outline(ctx, 0.9)
    elif mouth == "chomp":
        h = 1.0 + 7.0 * open_amount
        ctx.save()
        ctx.translate(x, y + 4 + h / 3)
        ctx.scale(5.2, max(0.6, h / 2))
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        S.set_colour(ctx, S.rgb("#5a1430"))
        ctx.fill_preserve()
        S.outline(ctx, 1.4)
        if open_amount > 0.3:
            # two teeth on top
            ctx.new_path()
            top = y + 4 + h / 3 - max(0.6, h / 2)
            for tx in (x - 2.2, x + 2.2):
                ctx.move_to(tx - 1.5, top + 0.6)
                ctx.line_to(tx, top + 3.2)
                ctx.line_to(tx + 1.5, top + 0.6)
                ctx.close_path()
            S.set_colour(ctx, S.WHITE)
            ctx.fill()
    elif mouth == "teeth":
        ctx.move_to(x - 5.5, y + 3.5)
        ctx.curve_to(x - 3, y + 8, x + 3, y + 8, x + 5.5, y + 3.5)
        ctx.close_path()
        S.set_colour(ctx, S.rgb("#5a1430"))
        ctx.fill_preserve()
        S.outline(ctx, 1.3)
        ctx.new_path()
        for i in range(4):
            tx = x - 4.2 + i * 2.8
            ctx.move_to(tx - 1.2, y + 3.9)
            ctx.line_to(tx, y + 6.2)
            ctx.line_to(tx + 1.2, y + 3.9)
            ctx.close_path()
        S.set_colour(ctx, S.WHITE)
        ctx.fill()


EXPRESSIONS = {
    # eyes, mouth, brows, cheeks
    "normal": ("open", "smile", None, True),
    "blink": ("closed", "smile", None, True),
    "happy": ("happy", "grin", None, True),
    "angry": ("open", "grr", "angry", False),
    "amazed": ("wide", "o", "up", False),
    "eat": ("open", "chomp", None, False),
    "eat_closed": ("closed", "chomp", None, False),
}


def face(ctx, kind, expr, look=(0.55, 0.55), open_amount=1.0):
    x, y, dx = FACE[kind]
    eyes, mouth, brows, cheeks = EXPRESSIONS[expr]
    if kind == "crab":
        # eyes on stalks above the body
        for side in (-1, 1):
            ctx.new_path()
            ctx.move_to(x + side * 5, 24)
            ctx.line_to(x + side * 6.2, 17.5)
            S.outline(ctx, 2.4)
        ey, mouth_y = 16.0, y - 1.5
    else:
        ey, mouth_y = y - 2.5, y
    if kind in ("zombie", "shark"):
        _eye(ctx, x - dx, ey, "x" if kind == "zombie" else eyes, look, 0.9)
        _eye(ctx, x + dx, ey, eyes, look, 0.9 if kind == "shark" else 1.0)
        if kind == "shark" and brows is None:
            _brows(ctx, x, ey + 1, dx, True)
        mouth_kind = "teeth" if mouth in ("smile", "grin") else mouth
        _mouth(ctx, x, mouth_y + 1, mouth_kind, open_amount)
        return
    if cheeks:
        _cheeks(ctx, x, mouth_y, dx)
    _eye(ctx, x - dx, ey, eyes, look)
    _eye(ctx, x + dx, ey, eyes, look)
    if brows == "angry":
        _brows(ctx, x, ey, dx, True)
    elif brows == "up":
        _brows(ctx, x, ey - 1.5, dx, False)
    _mouth(ctx, x, mouth_y, mouth, open_amount)


# --- details drawn over the body ---------------------------------------------

def _details(ctx, kind, base):
    dark = S.darker(base, 0.3)
    if kind == "starfish":
        # dotted texture along the arms
        S.set_colour(ctx, S.lighter(base, 0.55))
        for i in range(5):
            a = -math.pi / 2 + i * 2 * math.pi / 5
            for r in (13.5, 18.5):
                ctx.new_path()
                ctx.arc(CX + r * math.cos(a), CY + 2 + r * math.sin(a), 1.25 if r > 15 else 1.5, 0, 2 * math.pi)
                ctx.fill()
    elif kind == "scallop":
        ctx.new_path()
        for i in range(1, 6):
            a = math.radians(-165 + 150 * i / 6)
            ctx.move_to(CX + 9 * math.cos(a), 36 + 9 * math.sin(a))
            ctx.line_to(CX + 21 * math.cos(a), 36 + 21 * math.sin(a))
        S.outline(ctx, 1.1, S.with_alpha(dark, 0.55))
    elif kind == "crab":
        ctx.new_path()
        for side in (-1, 1):
            for i in range(3):
                x0 = CX + side * (9 + i * 4)
                ctx.move_to(x0, 42)
                ctx.line_to(x0 + side * 2.5, 47)
        S.outline(ctx, 2.0)
        # arms to the claws
        ctx.new_path()
        for side in (-1, 1):
            ctx.move_to(CX + side * 13, 26)
            ctx.line_to(CX + side * 17, 20)
        S.outline(ctx, 3.0)
    elif kind == "puffer":
        ctx.new_path()
        ctx.save()
        ctx.translate(CX, 35.5)
        ctx.scale(11, 6)
        ctx.arc(0, 0, 1, math.radians(15), math.radians(165))
        ctx.restore()
        S.outline(ctx, 1.0, S.with_alpha(S.CREAM, 0.0))
        # belly spots
        S.set_colour(ctx, S.lighter(base, 0.5))
        for (x, y) in ((18, 38), (26, 40.5), (34, 38)):
            ctx.new_path()
            ctx.arc(x, y, 1.5, 0, 2 * math.pi)
            ctx.fill()
        # side fins
        for side in (-1, 1):
            ctx.new_path()
            ctx.move_to(CX + side * 17, 29)
            ctx.curve_to(CX + side * 24, 25, CX + side * 25, 33, CX + side * 18, 33)
            S.set_colour(ctx, S.lighter(base, 0.25))
            ctx.fill_preserve()
            S.outline(ctx, 1.4)
    elif kind == "fish":
        # dorsal fin and a gill line, scales
        ctx.new_path()
        ctx.move_to(16, 12.5)
        ctx.curve_to(20, 4.5, 28, 4.5, 31, 12.3)
        S.set_colour(ctx, S.lighter(base, 0.2))
        ctx.fill_preserve()
        S.outline(ctx, 1.6)
        ctx.new_path()
        ctx.move_to(26, 15)
        ctx.curve_to(29.5, 22, 29.5, 31, 26, 38)
        S.outline(ctx, 1.3, S.with_alpha(dark, 0.7))
        ctx.new_path()
        S.set_colour(ctx, S.lighter(base, 0.4))
        for (x, y) in ((32, 21), (35, 27), (32, 33)):
            ctx.arc(x, y, 1.6, 0, 2 * math.pi)
            ctx.new_sub_path()
        ctx.fill()
    elif kind == "octopus":
        S.set_colour(ctx, S.lighter(base, 0.45))
        for (x, y, r) in ((15, 15, 2.0), (36, 12, 1.6), (39, 19, 1.2)):
            ctx.new_path()
            ctx.arc(x, y, r, 0, 2 * math.pi)
            ctx.fill()
    elif kind == "zombie":
        ctx.new_path()
        # stitches across the body
        ctx.move_to(22, 14)
        ctx.curve_to(19, 22, 19, 30, 22, 38)
        S.outline(ctx, 1.2)
        ctx.new_path()
        for i in range(4):
            y = 17 + i * 6
            ctx.move_to(18, y)
            ctx.line_to(23.5, y + 1)
        S.outline(ctx, 1.1)
        # bone ribs in the tail
        S.set_colour(ctx, S.with_alpha(S.darker(base, 0.35), 0.6))
        ctx.new_path()
        ctx.arc(38, 36, 2.2, 0, 2 * math.pi)
        ctx.fill()
    elif kind == "shark":
        # pale belly
        ctx.save()
        path(ctx, "shark")
        ctx.clip()
        ctx.new_path()
        ctx.move_to(10, 30)
        ctx.curve_to(20, 34, 36, 34, 50, 30)
        ctx.line_to(50, 46)
        ctx.line_to(8, 46)
        ctx.close_path()
        S.set_colour(ctx, S.rgb("#eef6ff"))
        ctx.fill()
        ctx.restore()
        ctx.new_path()
        for i in range(3):
            x = 24 + i * 3.2
            ctx.move_to(x, 24)
            ctx.curve_to(x - 1.2, 27, x - 1.2, 30, x, 32)
        S.outline(ctx, 1.1, S.with_alpha(S.darker(base, 0.4), 0.8))


def draw(ctx, kind, base, expr="normal", look=(0.55, 0.55), open_amount=1.0,
         shadow=True, body_glow=None, decorate=None):
    """The whole creature in its 52 x 52 box at the current transform;
    `decorate(ctx)` paints marks on the body (stripes, ribbons) under the
    gloss and the face."""
    if shadow:
        S.drop_shadow(ctx, CX + 1.5, 47.5, 17, 3.5)
    if body_glow:
        body_glow(ctx)
    path(ctx, kind)
    S.fill_shaded(ctx, CX, CY, 24, base)
    ctx.save()
    ctx.clip_preserve()
    ctx.new_path()
    _details(ctx, kind, base)
    ctx.restore()
    path(ctx, kind)
    S.outline(ctx, S.LINE)
    # parts that sit over the outline
    ctx.save()
    _details_over(ctx, kind, base)
    ctx.restore()
    if decorate:
        ctx.save()
        decorate(ctx)
        ctx.restore()
    hx, hy = {"fish": (14, 15), "zombie": (34, 15), "shark": (38, 20),
              "crab": (18, 25), "scallop": (18, 21)}.get(kind, (17, 14))
    S.highlight(ctx, hx, hy, 5.5, 3.0, 0.7)
    face(ctx, kind, expr, look, open_amount)


def _details_over(ctx, kind, base):
    if kind == "crab":
        for side in (-1, 1):
            ctx.new_path()
            _crab_claw(ctx, side)
            S.fill_shaded(ctx, CX + side * 18.5, 14.5, 8, base)
            S.outline(ctx, S.LINE)
            S.highlight(ctx, CX + side * 18.5 - 2.5, 11.5, 2.2, 1.4, 0.7)
    elif kind in ("puffer",):
        for side in (-1, 1):
            ctx.new_path()
            ctx.move_to(CX + side * 17, 29)
            ctx.curve_to(CX + side * 24, 25, CX + side * 25, 33, CX + side * 18, 33)
            S.set_colour(ctx, S.lighter(base, 0.25))
            ctx.fill_preserve()
            S.outline(ctx, 1.4)
