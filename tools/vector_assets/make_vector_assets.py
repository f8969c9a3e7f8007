#!/usr/bin/env python3
"""Writes resources/digits.dat and resources/glyphs.dat, the game's digit shapes
and button glyphs, in the small SVG subset the game's reader understands: no
arcs or circles (circles are four cubic curves), colours as #rrggbb or
keywords, even-odd fills, and an invisible 100 x 100 framing rectangle in every
shape so that all of them keep their proportions and share one scale.

usage: make_vector_assets.py <resources folder>
"""
import math
import os
import sys

FRAME = '<rect width="100" height="100" fill="none"/>'
K = 0.5522847498


def num(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def circle(cx, cy, r):
    """A closed circle of four cubic curves, as path data."""
    k = K * r
    return (f"M{num(cx + r)} {num(cy)} "
            f"C{num(cx + r)} {num(cy + k)} {num(cx + k)} {num(cy + r)} {num(cx)} {num(cy + r)} "
            f"C{num(cx - k)} {num(cy + r)} {num(cx - r)} {num(cy + k)} {num(cx - r)} {num(cy)} "
            f"C{num(cx - r)} {num(cy - k)} {num(cx - k)} {num(cy - r)} {num(cx)} {num(cy - r)} "
            f"C{num(cx + k)} {num(cy - r)} {num(cx + r)} {num(cy - k)} {num(cx + r)} {num(cy)} Z")


def ellipse(cx, cy, rx, ry):
    kx, ky = K * rx, K * ry
    return (f"M{num(cx + rx)} {num(cy)} "
            f"C{num(cx + rx)} {num(cy + ky)} {num(cx + kx)} {num(cy + ry)} {num(cx)} {num(cy + ry)} "
            f"C{num(cx - kx)} {num(cy + ry)} {num(cx - rx)} {num(cy + ky)} {num(cx - rx)} {num(cy)} "
            f"C{num(cx - rx)} {num(cy - ky)} {num(cx - kx)} {num(cy - ry)} {num(cx)} {num(cy - ry)} "
            f"C{num(cx + kx)} {num(cy - ry)} {num(cx + rx)} {num(cy - ky)} {num(cx + rx)} {num(cy)} Z")


def poly(points):
    return "M" + " L".join(f"{num(x)} {num(y)}" for x, y in points) + " Z"


# ------------------------------------------------------------------ digits
# Drawn on a 60 x 88 body (x 20..80, y 6..94) with strokes 16 wide, then
# widened by 1.2 about the centre so the digits stand close in their cells.
DIGITS = [
    # minus
    "M26 42 H74 V58 H26 Z",
    # 0: outer and inner rounded boxes; the inner one is a hole (even-odd)
    "M32 6 H68 C76 6 80 10 80 18 V82 C80 90 76 94 68 94 H32 C24 94 20 90 20 82 V18 C20 10 24 6 32 6 Z "
    "M41 22 H59 C62 22 64 24 64 27 V73 C64 76 62 78 59 78 H41 C38 78 36 76 36 73 V27 C36 24 38 22 41 22 Z",
    # 1
    "M46 6 H62 V94 H46 V27 L32 33 V17 Z",
    # 2
    "M21 27 C22 13 33 6 50 6 C68 6 79 15 79 30 C79 43 72 51 59 61 L43 78 H80 V94 H20 V80 "
    "L48 52 C58 43 63 38 63 30 C63 25 58 22 50 22 C42 22 38 25 37 31 Z",
    # 3
    "M20 21 C26 11 36 6 50 6 C68 6 78 14 78 28 C78 38 73 45 65 49 C75 53 80 60 80 71 "
    "C80 86 68 94 50 94 C35 94 25 89 20 79 L34 71 C37 76 42 78 50 78 C59 78 64 75 64 70 "
    "C64 63 58 58 48 58 H42 V42 H48 C57 42 62 38 62 31 C62 25 57 22 50 22 C43 22 39 24 36 28 Z",
    # 4: outline with the triangle inside as a hole
    "M50 6 H68 V60 H80 V76 H68 V94 H52 V76 H18 V61 Z M52 29 L35 60 H52 Z",
    # 5
    "M24 6 H76 V22 H40 L38.5 40 C42 38.5 46 38 51 38 C70 38 80 48 80 65 C80 84 68 94 50 94 "
    "C36 94 26 89 20 80 L34 71 C38 76 43 78 50 78 C59 78 64 73 64 66 C64 58 59 54 51 54 "
    "C45 54 40 56 37 60 L22 57 Z",
    # 6: outer with the tail at the top right, the bowl as a hole
    "M71 9 C65 7 59 6 52 6 C32 6 20 22 20 50 C20 80 32 94 50 94 C68 94 80 82 80 64 "
    "C80 46 70 36 54 36 C46 36 40 38 36.5 42 C38 29 44 22 52 22 C57 22 61 23 65 25 Z "
    "M36 64 C36 56 42 51 50 51 C58 51 64 56 64 64 C64 73 58 78 50 78 C42 78 36 73 36 64 Z",
    # 7
    "M20 6 H80 V20 L48 94 H30 L62 22 H20 Z",
    # 8: outer figure with two holes
    "M50 6 C68 6 78 15 78 28 C78 37 73 44 65 48 C75 52 80 60 80 70 C80 85 68 94 50 94 "
    "C32 94 20 85 20 70 C20 60 25 52 35 48 C27 44 22 37 22 28 C22 15 32 6 50 6 Z "
    "M50 21 C56 21 61 24 61 29.5 C61 35 56 40 50 40 C44 40 39 35 39 29.5 C39 24 44 21 50 21 Z "
    "M50 56 C58 56 64 61 64 67.5 C64 75 58 79 50 79 C42 79 36 75 36 67.5 C36 61 42 56 50 56 Z",
]
# 9 is the 6 turned half a turn.
DIGITS.append(None)


def digits_document():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Digit shapes: minus, then 0 to 9. The fill is replaced when the game loads them. -->",
           "<digits>"]
    widen = "translate(50 50) scale(1.2 1) translate(-50 -50)"
    for i, d in enumerate(DIGITS):
        if d is None:
            shape = f'<path transform="{widen} rotate(180 50 50)" d="{DIGITS[7]}"/>'
        else:
            shape = f'<path transform="{widen}" d="{d}"/>'
        out.append(f"  <g>{FRAME}{shape}</g>")
    out.append("</digits>")
    return "\n".join(out) + "\n"


# ------------------------------------------------------------------ glyphs
INK = "#2f4a14"        # idle icons: the dark green of the button outlines
PRESSED = "#c4500c"    # pressed icons: warm orange on the white pressed face


def pressed(body):
    """The pressed look: the icon in the pressed colour, nudged down and right."""
    return f'<g transform="translate(2 3)">{body(PRESSED)}</g>'


def menu(ink):
    bars = "".join(f'<path d="M22 {y} H78" stroke="{ink}" stroke-width="13" stroke-linecap="round" fill="none"/>'
                   for y in (28, 50, 72))
    return bars


def pause(ink):
    return (f'<path fill="{ink}" d="M24 16 H42 V84 H24 Z M58 16 H76 V84 H58 Z"/>')


def play(ink):
    return f'<path fill="{ink}" stroke="{ink}" stroke-width="6" stroke-linejoin="round" d="M28 14 L82 50 L28 86 Z"/>'


def fast(ink):
    return (f'<path fill="{ink}" stroke="{ink}" stroke-width="5" stroke-linejoin="round" '
            f'd="M12 20 L50 50 L12 80 Z M50 20 L88 50 L50 80 Z"/>')


def sniper():
    red = "#b3261e"
    ticks = "M50 4 V30 M50 70 V96 M4 50 H30 M70 50 H96"
    return (f'<path fill="{red}" d="{circle(50, 50, 38)} {circle(50, 50, 30)}"/>'
            f'<path d="{ticks}" stroke="{INK}" stroke-width="7" fill="none"/>'
            f'<path fill="{red}" d="{circle(50, 50, 7)}"/>')


def rocket():
    body = "#dfe4e8"
    # A rocket standing upright: pointed nose, body, two fins, a flame below.
    flame = (f'<path fill="#f28c13" d="M40 76 C40 86 44 92 50 99 C56 92 60 86 60 76 Z"/>'
             f'<path fill="#ffd23c" d="M44 76 C44 83 47 88 50 93 C53 88 56 83 56 76 Z"/>')
    fins = f'<path fill="#b3261e" d="M36 52 L20 72 L22 80 L38 72 Z M64 52 L80 72 L78 80 L62 72 Z"/>'
    hull = (f'<path fill="{body}" stroke="{INK}" stroke-width="4" stroke-linejoin="round" '
            f'd="M50 3 C62 14 66 28 66 44 V76 H34 V44 C34 28 38 14 50 3 Z"/>')
    window = f'<path fill="#3a7bc8" stroke="{INK}" stroke-width="3" d="{circle(50, 36, 7)}"/>'
    nose = f'<path fill="#b3261e" d="M50 3 C56 8 60 14 62.5 20 H37.5 C40 14 44 8 50 3 Z"/>'
    # Widened about its axis so that it still reads as a rocket at 16 pixels.
    return f'<g transform="translate(50 0) scale(1.3 1) translate(-50 0)">{flame + fins + hull + nose + window}</g>'


def artillery():
    # A long-range gun: a thick barrel raised to the upper right over one large
    # wheel. Few, heavy parts in dark outlines, so it keeps its shape at 16 px.
    bronze = "#a8682a"
    barrel = (f'<path fill="{bronze}" stroke="{INK}" stroke-width="6" stroke-linejoin="round" '
              f'd="{poly([(20, 62), (76, 12), (92, 30), (36, 80)])}"/>')
    muzzle = (f'<path fill="{INK}" d="{poly([(70, 8), (80, 0), (100, 22), (90, 30)])}"/>')
    trail = (f'<path d="M44 72 L90 94" stroke="{INK}" stroke-width="12" stroke-linecap="round" fill="none"/>')
    wheel = (f'<path fill="{INK}" d="{circle(34, 70, 26)} {circle(34, 70, 12)}"/>'
             f'<path fill="#f0d080" d="{circle(34, 70, 12)}"/>'
             f'<path fill="{INK}" d="{circle(34, 70, 5)}"/>')
    return trail + barrel + muzzle + wheel


def snowflake():
    blue = "#2b7bd6"
    arms = []
    for i in range(6):
        a = math.radians(90 + 60 * i)
        ca, sa = math.cos(a), -math.sin(a)
        x, y = 50 + 44 * ca, 50 + 44 * sa
        arms.append(f"M50 50 L{num(x)} {num(y)}")
        # Two small branches on each arm.
        bx, by = 50 + 26 * ca, 50 + 26 * sa
        for turn in (-1, 1):
            b = a + turn * math.radians(45)
            arms.append(f"M{num(bx)} {num(by)} L{num(bx + 14 * math.cos(b))} {num(by - 14 * math.sin(b))}")
    d = " ".join(arms)
    return (f'<path d="{d}" stroke="{INK}" stroke-width="11" stroke-linecap="round" fill="none"/>'
            f'<path d="{d}" stroke="{blue}" stroke-width="6" stroke-linecap="round" fill="none"/>')


def jet():
    grey = "#46658c"
    # A fighter seen from above, nose up.
    outline = [(50, 4), (56, 16), (57, 40), (92, 62), (92, 70), (57, 60), (56, 80), (68, 90), (68, 96),
               (50, 92), (32, 96), (32, 90), (44, 80), (43, 60), (8, 70), (8, 62), (43, 40), (44, 16)]
    canopy = "M50 14 C54 18 54 28 50 32 C46 28 46 18 50 14 Z"
    return (f'<path fill="{grey}" stroke="{INK}" stroke-width="4" stroke-linejoin="round" d="{poly(outline)}"/>'
            f'<path fill="#9fd0ff" d="{canopy}"/>')


def quake():
    ground = "#9a6430"
    # Ground torn open by a wide crack, with one bold tremor line above it.
    # The crack is four strokes wide, so it stays open at 16 px.
    left = [(4, 50), (40, 50), (30, 66), (42, 80), (32, 96), (4, 96)]
    right = [(96, 50), (64, 50), (54, 66), (66, 80), (56, 96), (96, 96)]
    tremor = "M8 30 L24 12 L40 30 L56 12 L72 30 L88 12"
    return (f'<path fill="{ground}" stroke="{INK}" stroke-width="6" stroke-linejoin="round" '
            f'd="{poly(left)} {poly(right)}"/>'
            f'<path d="{tremor}" stroke="#d03a10" stroke-width="12" stroke-linecap="round" '
            f'stroke-linejoin="round" fill="none"/>')


def radar():
    green = "#1f7a4a"
    # A large dish on a squat block, open to the upper right, sending two
    # thick waves: the white bowl in a dark rim stands out on the button face.
    post = f'<path fill="{INK}" d="{poly([(22, 74), (52, 74), (60, 98), (14, 98)])}"/>'
    dish = (f'<path fill="#ffffff" stroke="{INK}" stroke-width="9" stroke-linejoin="round" '
            f'd="M4 16 C2 64 34 94 80 86 Z"/>')
    feed = f'<path d="M34 62 L56 40" stroke="{INK}" stroke-width="10" stroke-linecap="round" fill="none"/>'
    tip = f'<path fill="#d02a1e" d="{circle(58, 38, 11)}"/>'
    waves = (f'<path d="M68 16 C78 20 82 26 84 34 M74 0 C90 6 98 16 100 30" stroke="{green}" '
             f'stroke-width="12" stroke-linecap="round" fill="none"/>')
    return post + dish + feed + tip + waves


GLYPHS = [
    (100, "menu button", menu(INK)),
    (101, "menu button, pressed", pressed(menu)),
    (150, "sniper tower", sniper()),
    (170, "rocket tower", rocket()),
    (180, "range tower", artillery()),
    (190, "slowdown tower", snowflake()),
    (200, "air tower", jet()),
    (210, "earthquake tower", quake()),
    (220, "radar tower", radar()),
    (250, "pause", pause(INK)),
    (251, "pause, pressed", pressed(pause)),
    (252, "play", play(INK)),
    (253, "play, pressed", pressed(play)),
    (254, "fast", fast(INK)),
    (255, "fast, pressed", pressed(fast)),
]


def glyphs_document():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Button glyphs by id, each in a 100 x 100 frame. Written by tools/vector_assets. -->",
           "<glyphs>"]
    for gid, title, body in GLYPHS:
        out.append(f'  <g id="{gid}"><title>{title}</title>{FRAME}{body}</g>')
    out.append("</glyphs>")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = sys.argv[1]
    with open(os.path.join(folder, "digits.dat"), "w", encoding="utf-8") as f:
        f.write(digits_document())
    with open(os.path.join(folder, "glyphs.dat"), "w", encoding="utf-8") as f:
        f.write(glyphs_document())
    return 0


if __name__ == "__main__":
    sys.exit(main())
