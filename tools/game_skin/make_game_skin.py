#!/usr/bin/env python3
"""Writes resources/game_skin.xml, the vector skin of the board.

Every picture is drawn in a 100 x 100 frame (centre 50, 50) and carries an
invisible framing rectangle, because the game fits each element by the
bounding box of its points: the frame keeps sizes and the turning centre
where they belong. Anything that turns faces east (+x). Only the shapes the
game's SVG reader knows are used: path (moves, lines, cubic curves, closes),
rect and polygon, #rrggbb colours, even-odd filling, an absolute move after
every close. Round shapes are cubic Bezier circles.

Run: python3 tools/game_skin/make_game_skin.py [output]
"""
import math
import sys

K = 0.5522847498  # cubic Bezier circle constant


def f(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def premultiplied(colour, opacity):
    # The game blends colours into its premultiplied pixels as they stand, so
    # a translucent colour must carry its opacity already or it brightens
    # whatever lies under it.
    if opacity is None:
        return colour
    v = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(int(c * opacity) for c in v)


def style(fill=None, stroke=None, width=None, fill_opacity=None, stroke_opacity=None, join=None):
    parts = []
    parts.append('fill="%s"' % (premultiplied(fill, fill_opacity) if fill else "none"))
    if stroke:
        parts.append('stroke="%s"' % premultiplied(stroke, stroke_opacity))
        parts.append('stroke-width="%s"' % f(width if width else 4))
        if join:
            parts.append('stroke-linejoin="%s"' % join)
    if fill_opacity is not None:
        parts.append('fill-opacity="%s"' % f(fill_opacity))
    if stroke_opacity is not None:
        parts.append('stroke-opacity="%s"' % f(stroke_opacity))
    return " ".join(parts)


def ellipse_d(cx, cy, rx, ry):
    kx, ky = rx * K, ry * K
    return ("M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s "
            "C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z") % tuple(map(f, (
                cx + rx, cy,
                cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry,
                cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy,
                cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry,
                cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy)))


def circle_d(cx, cy, r):
    return ellipse_d(cx, cy, r, r)


def poly_d(points, close=True):
    d = "M%s,%s" % (f(points[0][0]), f(points[0][1]))
    for x, y in points[1:]:
        d += " L%s,%s" % (f(x), f(y))
    return d + (" Z" if close else "")


def path(d, **st):
    return '<path d="%s" %s/>' % (d, style(**st))


def circle(cx, cy, r, **st):
    return path(circle_d(cx, cy, r), **st)


def ellipse(cx, cy, rx, ry, **st):
    return path(ellipse_d(cx, cy, rx, ry), **st)


def poly(points, **st):
    return path(poly_d(points), **st)


def line(x1, y1, x2, y2, colour, width):
    return path(poly_d([(x1, y1), (x2, y2)], close=False), stroke=colour, width=width)


def rect(x, y, w, h, **st):
    return '<rect x="%s" y="%s" width="%s" height="%s" %s/>' % (f(x), f(y), f(w), f(h), style(**st))


def ring(cx, cy, r_out, r_in, **st):
    # Two circles in one path: even-odd filling leaves the hole open.
    return path(circle_d(cx, cy, r_out) + " " + circle_d(cx, cy, r_in), **st)


def frame():
    return rect(0, 0, 100, 100)


def rotate(points, angle, cx=50.0, cy=50.0):
    c, s = math.cos(angle), math.sin(angle)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def star(cx, cy, r_out, r_in, n, phase=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = phase + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def group(name, items, attrs=""):
    body = "\n    ".join(items)
    return "  <%s%s>\n    %s\n  </%s>" % (name, attrs, body, name)


def child(name, items, attrs=""):
    body = "\n      ".join(items)
    return "    <%s%s>\n      %s\n    </%s>" % (name, attrs, body, name)


OUT = "#1c1408"  # the dark outline of everything on the board

# ---------------------------------------------------------------- creatures
# Seen from above, head to the east. 5 units are about one pixel at the
# usual cell size, so outlines are 5 to 6 units wide and details large.


def legs(xs, body_ry, length, colour=OUT, width=6):
    out = []
    for x in xs:
        out.append(line(x, 50 - body_ry + 4, x + 6, 50 - body_ry - length, colour, width))
        out.append(line(x, 50 + body_ry - 4, x + 6, 50 + body_ry + length, colour, width))
    return out


def eyes(x, dy, r=6, colour="#ffffff", pupil=OUT):
    return [circle(x, 50 - dy, r, fill=colour), circle(x + 2, 50 - dy, r / 2, fill=pupil),
            circle(x, 50 + dy, r, fill=colour), circle(x + 2, 50 + dy, r / 2, fill=pupil)]


def creature_splitter():
    # Type 0, the waves that split: a green slime cell with two nuclei.
    return [frame(),
            ellipse(48, 50, 40, 32, fill="#4fb03a", stroke=OUT, width=6),
            ellipse(38, 42, 12, 9, fill="#8fe06a"),
            circle(30, 58, 9, fill="#2f7a22"),
            circle(50, 62, 6, fill="#2f7a22")] + eyes(76, 12)


def creature_beetle():
    # Type 1, slow and tough: an armoured beetle.
    return [frame()] + legs([34, 50, 66], 26, 14) + [
        ellipse(46, 50, 36, 28, fill="#6b4a2a", stroke=OUT, width=6),
        line(46, 24, 46, 76, OUT, 4),
        line(20, 50, 80, 50, OUT, 5),
        ellipse(86, 50, 10, 14, fill="#3a2716", stroke=OUT, width=5),
        line(92, 42, 100, 34, OUT, 5), line(92, 58, 100, 66, OUT, 5),
        ellipse(34, 38, 9, 6, fill="#9a7448"), ellipse(34, 62, 9, 6, fill="#9a7448")]


def creature_bomber():
    # Type 2, blasts when it dies: a red round bug with a lit fuse on its back.
    return [frame()] + legs([40, 60], 30, 10) + [
        circle(46, 50, 34, fill="#d23a1e", stroke=OUT, width=6),
        circle(36, 40, 10, fill="#f08a5c"),
        path(poly_d([(30, 50), (62, 50)], close=False), stroke="#ffd84a", width=6),
        poly(star(18, 50, 13, 5, 6), fill="#ffe23a", stroke="#e07000", width=3)] + eyes(70, 12, 7)


def creature_runner():
    # Type 3, fast: a slim yellow lizard stretched along its way.
    body = [(98, 50), (80, 38), (56, 34), (30, 40), (6, 50), (30, 60), (56, 66), (80, 62)]
    return [frame(),
            line(60, 36, 48, 12, OUT, 6), line(60, 64, 48, 88, OUT, 6),
            line(34, 42, 24, 20, OUT, 6), line(34, 58, 24, 80, OUT, 6),
            poly(body, fill="#f2c21c", stroke=OUT, width=5, join="round"),
            line(20, 50, 70, 50, "#b07c00", 5)] + eyes(80, 7, 5)


def creature_crawler():
    # Type 4 (sometimes invisible): a purple spider.
    out = [frame()]
    for i, x in enumerate((36, 48, 60)):
        out.append(path(poly_d([(x, 40), (x - 8 + i * 6, 18), (x - 18 + i * 10, 4)], close=False),
                        stroke=OUT, width=6))
        out.append(path(poly_d([(x, 60), (x - 8 + i * 6, 82), (x - 18 + i * 10, 96)], close=False),
                        stroke=OUT, width=6))
    out += [ellipse(34, 50, 22, 20, fill="#7a3fa8", stroke=OUT, width=6),
            circle(66, 50, 16, fill="#9c5fd0", stroke=OUT, width=6),
            circle(28, 44, 6, fill="#b88ae0")] + eyes(74, 7, 5, colour="#ff5050", pupil="#600000")
    return out


def creature_flyer():
    # Type 5, flies: a wasp with spread wings.
    wing = [(52, 46), (30, 4), (14, 10), (38, 46)]
    return [frame(),
            poly(wing, fill="#dff0ff", stroke=OUT, width=4, join="round"),
            poly([(x, 100 - y) for x, y in wing], fill="#dff0ff", stroke=OUT, width=4, join="round"),
            ellipse(38, 50, 28, 13, fill="#f0b400", stroke=OUT, width=5),
            line(26, 38, 26, 62, OUT, 6), line(40, 37, 40, 63, OUT, 6),
            circle(74, 50, 12, fill="#303030", stroke=OUT, width=4),
            path(poly_d([(8, 50), (0, 50)], close=False), stroke=OUT, width=5)] + eyes(78, 6, 4, colour="#ff3030")


def creature_jammer():
    # Type 6, jams the towers next to it: a grey machine with a dish.
    return [frame(),
            rect(14, 22, 16, 56, fill="#2a2a2a"),
            rect(62, 22, 16, 56, fill="#2a2a2a"),
            rect(20, 28, 58, 44, fill="#8c98a4", stroke=OUT, width=6),
            rect(30, 36, 22, 28, fill="#4aa0e0", stroke=OUT, width=3),
            path("M82,22 C98,34 98,66 82,78 L76,72 C88,62 88,38 76,28 Z", fill="#d0d8e0", stroke=OUT, width=4),
            line(64, 50, 90, 50, OUT, 5),
            poly([(40, 40), (46, 48), (40, 52), (46, 60), (36, 50), (42, 48)], fill="#ffee40")]


def creature_boss():
    # Type 7, the boss waves: a big horned crab.
    out = [frame()]
    out += legs([30, 44, 58], 30, 14, width=7)
    out += [path("M74,28 C92,16 100,30 92,40 L80,36 Z", fill="#8a1010", stroke=OUT, width=5),
            path("M74,72 C92,84 100,70 92,60 L80,64 Z", fill="#8a1010", stroke=OUT, width=5),
            ellipse(48, 50, 36, 32, fill="#b01c1c", stroke=OUT, width=7),
            poly([(60, 26), (74, 14), (68, 32)], fill="#f2e6c8", stroke=OUT, width=3),
            poly([(60, 74), (74, 86), (68, 68)], fill="#f2e6c8", stroke=OUT, width=3),
            path(poly_d([(24, 34), (40, 44), (24, 50), (40, 56), (24, 66)], close=False),
                 stroke="#ffb020", width=5),
            ellipse(50, 36, 10, 6, fill="#e05040")] + eyes(70, 12, 7, colour="#ffe040")
    return out


def creature_unseen():
    # The invisible creature as it is shown: a faint ghost of a crawler.
    return [frame(),
            path("M10,50 C10,22 40,14 62,22 C86,30 96,42 96,50 C96,58 86,70 62,78 C40,86 10,78 10,50 Z",
                 fill="#c8dcf0", fill_opacity=0.35, stroke="#506880", width=5, stroke_opacity=0.6),
            path(poly_d([(10, 36), (0, 30), (10, 50), (0, 70), (10, 64)], close=False),
                 stroke="#506880", width=5, stroke_opacity=0.5),
            circle(72, 40, 6, fill="#203040", fill_opacity=0.6),
            circle(72, 60, 6, fill="#203040", fill_opacity=0.6)]


CREATURES = [(creature_splitter, None), (creature_beetle, None), (creature_bomber, None),
             (creature_runner, None), (creature_crawler, None), (creature_flyer, "1.2"),
             (creature_jammer, None), (creature_boss, "1.6")]

# ------------------------------------------------------------------ bullets


def bullet_rocket():
    return [frame(),
            poly([(6, 50), (22, 38), (22, 62)], fill="#ff9a1a"),
            poly([(12, 50), (22, 44), (22, 56)], fill="#ffee60"),
            rect(22, 40, 50, 20, fill="#e8e8e0", stroke=OUT, width=4),
            poly([(72, 40), (96, 50), (72, 60)], fill="#d02020", stroke=OUT, width=4),
            poly([(22, 40), (34, 40), (22, 26)], fill="#404040"),
            poly([(22, 60), (34, 60), (22, 74)], fill="#404040")]


def bullet_shell():
    return [frame(),
            circle(50, 50, 38, fill="#2b2b2b", stroke="#000000", width=6),
            circle(40, 40, 12, fill="#7a7a7a"),
            poly([(82, 46), (98, 50), (82, 54)], fill="#ff8020")]


def bullet_air():
    return [frame(),
            poly([(4, 50), (20, 42), (20, 58)], fill="#8ad0ff"),
            rect(20, 42, 52, 16, fill="#b8c0c8", stroke=OUT, width=4),
            poly([(72, 42), (96, 50), (72, 58)], fill="#2060d0", stroke=OUT, width=4),
            poly([(20, 42), (34, 42), (22, 24)], fill="#2060d0"),
            poly([(20, 58), (34, 58), (22, 76)], fill="#2060d0")]


def bullet_frost():
    # Spins (one frame per paint), so its arms differ in length.
    pts = []
    for i in range(6):
        a = i * math.pi / 3
        r = 48 if i == 0 else (40 if i % 2 == 0 else 30)
        pts.append((50 + r * math.cos(a), 50 + r * math.sin(a)))
        a2 = a + math.pi / 6
        pts.append((50 + 12 * math.cos(a2), 50 + 12 * math.sin(a2)))
    return [frame(), poly(pts, fill="#9ae8ff", stroke="#1060a0", width=5, join="round"),
            circle(50, 50, 9, fill="#ffffff")]


# Entry 0 rocket tower, 1 range tower, 2 air tower, 3 slowdown tower.
BULLETS = [(bullet_rocket, "0.8"), (bullet_shell, "0.5"), (bullet_air, "0.7"), (bullet_frost, "0.6")]

# ------------------------------------------------------------------- towers


def tower_base():
    # The earthquake tower's resting frame lays this base over its gear, so
    # the plate inside the rim is only tinted glass: the gear shows through,
    # and under the turning towers the board shows a little.
    rim = poly_d([(3, 3), (97, 3), (97, 97), (3, 97)]) + " " + poly_d([(12, 12), (88, 12), (88, 88), (12, 88)])
    return [frame(), path(rim, fill="#6e6452"), rect(3, 3, 94, 94, stroke=OUT, width=5),
            rect(12, 12, 76, 76, fill="#9a8f76", fill_opacity=0.3, stroke="#4a4232", width=3),
            poly([(3, 3), (97, 3), (88, 12), (12, 12)], fill="#b4aa90"),
            poly([(3, 3), (12, 12), (12, 88), (3, 97)], fill="#a59a80"),
            circle(10, 10, 3.5, fill=OUT), circle(90, 10, 3.5, fill=OUT),
            circle(10, 90, 3.5, fill=OUT), circle(90, 90, 3.5, fill=OUT)]


def turret_sniper():
    return [frame(),
            rect(50, 45, 48, 10, fill="#1e3a1e", stroke=OUT, width=4),
            rect(88, 42, 8, 16, fill="#101010"),
            circle(50, 50, 24, fill="#3c6e34", stroke=OUT, width=5),
            rect(36, 40, 24, 20, fill="#5c9a4c", stroke=OUT, width=3),
            circle(44, 50, 5, fill="#c0e0a0")]


def turret_rocket():
    return [frame(),
            rect(44, 24, 44, 20, fill="#7a2a1c", stroke=OUT, width=4),
            rect(44, 56, 44, 20, fill="#7a2a1c", stroke=OUT, width=4),
            circle(82, 34, 6, fill="#ffd040"), circle(82, 66, 6, fill="#ffd040"),
            rect(24, 30, 34, 40, fill="#b04a30", stroke=OUT, width=5),
            circle(40, 50, 8, fill="#e09070")]


def turret_range():
    return [frame(),
            rect(50, 36, 36, 28, fill="#5a4028", stroke=OUT, width=5),
            rect(80, 32, 12, 36, fill="#3a2818", stroke=OUT, width=4),
            circle(44, 50, 26, fill="#a87c3c", stroke=OUT, width=5),
            circle(44, 50, 12, fill="#6a4c22")]


def turret_slowdown():
    return [frame(),
            poly([(50, 40), (84, 30), (96, 50), (84, 70), (50, 60)], fill="#3a7ac8", stroke=OUT, width=4),
            poly([(84, 38), (96, 50), (84, 62), (76, 50)], fill="#c8f4ff"),
            circle(46, 50, 22, fill="#5aa0e8", stroke=OUT, width=5),
            poly(star(46, 50, 14, 5, 6, 0.0), fill="#e8fcff")]


TOWERS = [turret_sniper, turret_rocket, turret_range, turret_slowdown]


def air_tower():
    out = [frame()]
    for i in range(4):
        a = i * math.pi / 2
        arm = rotate([(50, 44), (88, 44), (88, 56), (50, 56)], a)
        pod = rotate([(76, 36), (96, 40), (96, 60), (76, 64)], a)
        out += [poly(arm, fill="#445060", stroke=OUT, width=3), poly(pod, fill="#2060d0", stroke=OUT, width=3)]
    out += [circle(50, 50, 18, fill="#8a96a4", stroke=OUT, width=5),
            poly(rotate([(50, 40), (64, 50), (50, 60)], 0), fill="#ffffff")]
    return out


def radar_tower():
    return [frame(),
            rect(34, 44, 28, 12, fill="#3a4430", stroke=OUT, width=3),
            path("M60,12 C84,24 84,76 60,88 L52,80 C70,68 70,32 52,20 Z", fill="#c8d4b0", stroke=OUT, width=4),
            line(64, 50, 86, 50, OUT, 4),
            circle(88, 50, 5, fill="#99cc00"),
            circle(38, 50, 14, fill="#6a7a50", stroke=OUT, width=4)]


def quake_cog():
    pts = []
    for i in range(16):
        a = i * math.pi / 8
        r = 40 if i % 2 == 0 else 30
        for da in (-0.14, 0.14):
            pts.append((50 + r * math.cos(a + da), 50 + r * math.sin(a + da)))
    return [frame(),
            poly(pts, fill="#7a5a32", stroke=OUT, width=4),
            circle(50, 50, 18, fill="#c89a50", stroke=OUT, width=4),
            poly([(50, 50), (84, 46), (84, 54)], fill="#402a10"),
            circle(50, 50, 7, fill=OUT)]


def quake_ring():
    return [ring(50, 50, 50, 44, fill="#8a6a3a", fill_opacity=0.8),
            ring(50, 50, 40, 37, fill="#b08850", fill_opacity=0.6)]


def cage():
    out = [frame(), rect(4, 4, 92, 92, stroke="#202428", width=7)]
    for x in (27, 50, 73):
        out.append(rect(x - 3, 4, 6, 92, fill="#3a4046"))
    for y in (35, 65):
        out.append(rect(4, y - 2.5, 92, 5, fill="#3a4046"))
    out.append(poly([(42, 0), (58, 0), (58, 10), (42, 10)], fill="#c8a020"))
    return out

# ------------------------------------------------------------------ effects


def explosion(k, n):
    t = (k + 1) / n
    out = [frame()]
    r = 14 + 34 * t
    if k < n - 1:
        out.append(poly(star(50, 50, r + 6, r * 0.6, 10, k * 0.3),
                        fill=["#fff4a0", "#ffd040", "#ffa020", "#f07018", "#c04010", "#803018"][min(k, 5)]))
    out.append(circle(50, 50, r * 0.7, fill=["#ffffff", "#fff8c0", "#ffe060", "#ffb040", "#e07030", "#905038"][min(k, 5)],
                      fill_opacity=max(0.3, 1.0 - 0.12 * k)))
    if k >= 2:
        for i in range(5):
            a = i * 2 * math.pi / 5 + k
            cx, cy = 50 + r * 0.8 * math.cos(a), 50 + r * 0.8 * math.sin(a)
            out.append(circle(cx, cy, 4 + 2 * k, fill="#5a5048", fill_opacity=0.5))
    return out


def spot(k, n):
    t = (k + 1) / n
    r = 20 + 26 * t
    out = [frame(), ellipse(50, 50, r, r * 0.9, fill="#3a2a1a", fill_opacity=0.7)]
    out.append(circle(50, 50, r * 0.55, fill="#20140a"))
    for i in range(6):
        a = i * math.pi / 3 + 0.4
        out.append(line(50 + r * 0.5 * math.cos(a), 50 + r * 0.5 * math.sin(a),
                        50 + (r + 4) * math.cos(a), 50 + (r + 4) * math.sin(a), "#20140a", 3))
    if k == 0:
        out.append(circle(50, 50, r * 0.35, fill="#ff9020"))
    return out


def frost():
    # Three ice crystals circling the slowed creature, one larger so the
    # turning shows.
    out = [frame()]
    for i, size in enumerate((14, 10, 10)):
        a = i * 2 * math.pi / 3
        cx, cy = 50 + 36 * math.cos(a), 50 + 36 * math.sin(a)
        out.append(poly(star(cx, cy, size, size * 0.35, 4, a), fill="#c8f4ff", stroke="#2a80c0", width=2.5))
    return out

# -------------------------------------------------------------------- icons


def icon_time():
    return [frame(), circle(50, 50, 44, fill="#f4f0e0", stroke=OUT, width=8),
            line(50, 50, 50, 20, OUT, 8), line(50, 50, 72, 60, OUT, 8), circle(50, 50, 6, fill="#c02020")]


def icon_score():
    return [frame(), poly(star(50, 54, 48, 20, 5), fill="#ffd020", stroke=OUT, width=6, join="round")]


def icon_money():
    return [frame(), circle(50, 50, 44, fill="#e8b820", stroke=OUT, width=7),
            circle(50, 50, 30, fill="#f8d850"),
            path("M62,34 C50,24 34,32 42,44 C48,52 62,50 60,62 C56,74 40,70 36,64",
                 stroke=OUT, width=8),
            line(50, 20, 50, 80, OUT, 6)]


def icon_life():
    return [frame(), path("M50,92 C30,72 4,56 4,32 C4,12 30,4 50,26 C70,4 96,12 96,32 C96,56 70,72 50,92 Z",
                          fill="#e02030", stroke=OUT, width=6),
            ellipse(28, 32, 10, 7, fill="#ff9090")]


def icon_demage():
    return [frame(), poly([(60, 2), (20, 56), (46, 56), (36, 98), (82, 38), (54, 38), (70, 2)],
                          fill="#ffe030", stroke=OUT, width=6, join="round")]


def icon_demage_area():
    return [frame(), poly(star(50, 50, 48, 24, 8), fill="#ff8020", stroke=OUT, width=5),
            circle(50, 50, 16, fill="#ffe060")]


def icon_speed():
    return [frame(),
            poly([(8, 14), (40, 50), (8, 86), (26, 86), (58, 50), (26, 14)], fill="#30a0e0", stroke=OUT, width=5),
            poly([(44, 14), (76, 50), (44, 86), (62, 86), (94, 50), (62, 14)], fill="#30a0e0", stroke=OUT, width=5)]


def icon_level_count():
    return [frame(), rect(8, 64, 22, 30, fill="#60b040", stroke=OUT, width=5),
            rect(39, 40, 22, 54, fill="#60b040", stroke=OUT, width=5),
            rect(70, 12, 22, 82, fill="#60b040", stroke=OUT, width=5)]

# --------------------------------------------------------------------- file


def build():
    parts = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- The board's skin, written by tools/game_skin/make_game_skin.py. -->",
             "<skin>"]
    kids = []
    for k, (make, scale) in enumerate(CREATURES):
        attrs = ' scale="%s"' % scale if scale else ""
        kids.append(child("creature", make(), attrs))
    parts.append("  <creatures>\n%s\n  </creatures>" % "\n".join(kids))
    parts.append(group("unvisible_creature", creature_unseen()))
    parts.append("  <rotating_towers>\n%s\n  </rotating_towers>" % "\n".join(child("tower", t()) for t in TOWERS))
    parts.append("  <bullets>\n%s\n  </bullets>" % "\n".join(
        child("bullet", make(), ' scale="%s"' % scale) for make, scale in BULLETS))
    parts.append(group("rotating_towers_bg", tower_base()))
    parts.append("  <earthquake_tower>\n%s\n  </earthquake_tower>" % "\n".join(
        child("frame", quake_cog()) for _ in range(7)))
    parts.append(group("earthquake_tower_bg", quake_ring()))
    parts.append(group("air_tower", air_tower()))
    parts.append(group("radar_tower", radar_tower()))
    n = 6
    parts.append("  <explosion_effect>\n%s\n  </explosion_effect>" % "\n".join(
        child("frame", explosion(k, n)) for k in range(n)))
    parts.append(group("slowdown_bullet_effect", frost()))
    parts.append(group("tower_cage", cage()))
    n = 5
    parts.append("  <range_tower_spot>\n%s\n  </range_tower_spot>" % "\n".join(
        child("frame", spot(k, n)) for k in range(n)))
    for name, make in (("time_icon", icon_time), ("score_icon", icon_score), ("money_icon", icon_money),
                       ("life_icon", icon_life), ("demage_icon", icon_demage),
                       ("demage_area_icon", icon_demage_area), ("speed_icon", icon_speed),
                       ("level_count_icon", icon_level_count)):
        parts.append(group(name, make()))
    parts.append("</skin>")
    return "\n".join(parts) + "\n"


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else "resources/game_skin.xml"
    with open(target, "w", encoding="utf-8") as out:
        out.write(build())
