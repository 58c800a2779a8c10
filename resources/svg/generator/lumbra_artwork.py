#!/usr/bin/env python3
"""Draws Lumbra's interface artwork: the 53 SVG files in resources/svg.

    lumbra_artwork.py            write the files next to this folder (resources/svg)
    lumbra_artwork.py --check    compare them with what would be written; exit status 1 on
                                 any difference (the test suite runs this)
    lumbra_artwork.py --out DIR  write them into DIR

The drawings are made here from geometry; labels are outlined from the Open Sans fonts that
the product embeds (from the Debian package fonts-open-sans), so the files contain paths only.
The output is the same byte for byte on every run. Themable parts are drawn in the placeholder
colours (below) that the asset layers replace with the colours of the current theme."""

import sys

sys.dont_write_bytecode = True

import argparse
import math
import os

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from opentype import Font  # noqa: E402
from svgkit import (Svg, Text, arc_path, circle_path, point, polar, polygon_path,  # noqa: E402
                    ring_path, rounded_rect_path, sector_path)

FONT_DIR = "/usr/share/fonts/truetype/open-sans"

# Placeholder colours (the palette colours that the asset layers replace).
RED, RED_DARK = "#be2f14", "#731a08"
GREEN, GREEN_DARK = "#5a951e", "#32540d"
BLUE, BLUE_DARK = "#4887c6", "#1e3e5c"
PURPLE, PURPLE_DARK = "#a027c6", "#54116a"
YELLOW, YELLOW_DARK = "#b6811f", "#6d4c0e"
WHITE = "#f3e2d4"
REPLACE1, REPLACE2, REPLACE3 = "#ff00ff", "#ff00fe", "#fe00fe"

# Layout rectangles of the panel (x, y, width, height) in its 1278 x 1167 design space.
BOUNDS = {
    "main_frame": (0, 0, 1278, 1167),
    "width": (988, 1044.909, 116, 34),
    "handle_value": (67, 55.992, 100, 34),
    "handle_freq": (178, 55.992, 100, 34),
    "selection": (68, 107, 843, 990),
    "drag_handles_right": (496, 146, 403, 917),
    "drag_handles_left": (119, 146, 403, 917),
    "drag_handles": (120, 146, 779, 917),
    "drag_handles_line_right": (509, 159.189, 377, 890.843),
    "drag_handles_line_left": (132, 159.189, 377, 890.843),
    "drag_handles_line": (133, 159.189, 752, 890.843),
    "fft": (133, 159.189, 752, 890.843),
    "slider_vovozad": (1138, 1002, 78, 78),
    "button_vovozad": (1213, 1080, 38, 38),
    "slider_target": (1137.996, 830.992, 78, 78),
    "slider_timing": (1009, 830.992, 78, 78),
    "slider_bands": (1050.619, 655.992, 124, 124),
    "slider_depth": (1012.619, 353.992, 200, 200),
    "button_ms": (1109, 222, 72, 72),
    "button_lr": (1046, 222, 72, 72),
    "button_pre": (980.987, 981, 130, 72),
    "text_curve_bottom": (122.542, 1068, 773, 15),
    "text_curve_top": (122, 127, 774, 15),
    "button_timing": (806, 37.992, 72, 72),
    "button_target": (855, 37.992, 72, 72),
    "button_depth": (757, 37.992, 72, 72),
    "button_active": (1058.023, 43.045, 110, 110),
    "correlation_meter": (131.7, 1051, 755, 14),
}

# Value boxes that fade in under the knobs (96 x 28, centred under the knob, moved by dx, dy).
VALUE_BOXES = {name: (BOUNDS[name][0] + BOUNDS[name][2] / 2 - 48 + dx, BOUNDS[name][1] + BOUNDS[name][3] + dy, 96, 28)
               for name, dx, dy in (("slider_depth", 0, 16), ("slider_bands", 0, 10), ("slider_timing", 0, 5),
                                    ("slider_target", 0, 5), ("slider_vovozad", -6, 5))}

# Horizontal positions (0..1 of the plot width) of the eleven knots of the difference scale and
# the values each mode marks there.
KNOT_POSITIONS = [1.0, 0.9375, 0.875, 0.75, 0.625, 0.5, 0.375, 0.25, 0.125, 0.0625, 0.0]
KNOTS_LR_DB = [-90, -20, -9, -6, -3, 0, 3, 6, 9, 20, 90]
# In M/S mode the knots (-90, -20, -8.5, -4.8, -2.2, 0, 2.2, ... dB of side over mid) are the
# correlation values -1 .. +1 in quarter steps (and +-0.98); the meter under the plot uses the
# same scale, so the M/S label shows those correlation values.
KNOTS_MS_R = ["+1", "+.98", "+.75", "+.5", "+.25", "0", "\u2212.25", "\u2212.5", "\u2212.75", "\u2212.98", "\u22121"]

PLOT_X, PLOT_Y, PLOT_W, PLOT_H = BOUNDS["fft"]


def knot_x(p):
    return PLOT_X + p * PLOT_W


def frequency_y(f):
    return PLOT_Y + (1 - math.log10(f / 20.0) / 3.0) * PLOT_H


class Fonts:
    def __init__(self, folder):
        self.semibold = Font(os.path.join(folder, "OpenSans-Semibold.ttf"))
        self.bold = Font(os.path.join(folder, "OpenSans-Bold.ttf"))
        self.light = Font(os.path.join(folder, "OpenSans-Light.ttf"))


# ---------------------------------------------------------------------------------------------
# Curve labels: one line of 15 units over the plot's width, in the curve's colour.

LABEL_SIZE = 15.6      # font size: digits and capitals 11.1 units high
LABEL_BASELINE = 13.05


def label_strip(fonts, width, colour, title, unit, marks, to_art):
    """A title (with its unit) at the left end and value marks centred on their panel x
    positions (moved inwards at the ends of the strip); marks that would touch the title are
    left out."""
    svg = Svg(width, 15)
    bold = Text(fonts.bold, LABEL_SIZE, 0.1)
    regular = Text(fonts.semibold, LABEL_SIZE, 0.02)
    paths = []
    left = 1.0
    if title:
        d, box = bold.path(title, left, LABEL_BASELINE)
        paths.append(d)
        left = box[0] + box[2]
        if unit:
            d, box = regular.path(unit, left + 6, LABEL_BASELINE)
            paths.append(d)
            left = box[0] + box[2]
        left += 10
    for panel_x, text in marks:
        u = to_art(panel_x)
        w = regular.width(text)
        x = min(max(u - w / 2, 1.0), width - 1.0 - w)
        if x < left:
            continue
        d, _ = regular.path(text, x, LABEL_BASELINE)
        paths.append(d)
    svg.path("".join(paths), fill=colour)
    return svg


def top_label_to_art(panel_x):
    return panel_x - BOUNDS["text_curve_top"][0]


def bottom_label_to_art(art_width):
    x, _, w, _ = BOUNDS["text_curve_bottom"]
    scale = w / art_width
    return lambda panel_x: (panel_x - x) / scale


def handle_x(value):
    """Centre of a curve handle at a normalised value: the handle (26 units) stays inside the
    handle area (120, 779 wide)."""
    return 133 + value * 753


def right_handle_x(value):
    return 509 + value * 377


def text_depth_curve(fonts):
    marks = [(handle_x(k / 10), str(k)) for k in range(11)]
    return label_strip(fonts, 774, YELLOW, "DEPTH", None, marks, top_label_to_art)


def text_timing_curve(fonts):
    marks = [(handle_x(p), str(v)) for v, p in ((50, 0), (250, 0.25), (500, 0.5), (750, 0.75), (1000, 1))]
    return label_strip(fonts, 774, BLUE, "TIMING", "ms", marks, top_label_to_art)


# The Target values (dB) of each channel mode's map at the same knob positions; 90 dB, the
# top of both maps, is marked as infinity.
TARGET_MARKS_LR = [(0, "0"), (0.25, "3"), (0.5, "6"), (0.75, "9"), (0.875, "20"), (1.0, "\u221e")]
TARGET_MARKS_MS = [(0, "0"), (0.25, "2.2"), (0.5, "4.8"), (0.75, "8.5"), (0.875, "20"), (1.0, "\u221e")]


def text_target_curve_lr(fonts):
    marks = [(right_handle_x(p), t) for p, t in TARGET_MARKS_LR]
    marks += [(2 * 509 - right_handle_x(p), t) for p, t in TARGET_MARKS_LR if p > 0]
    marks.sort()
    return label_strip(fonts, 774, PURPLE, "TARGET", "dB", marks, top_label_to_art)


def text_target_curve_ms(fonts):
    marks = [(right_handle_x(p), t) for p, t in TARGET_MARKS_MS]
    return label_strip(fonts, 774, PURPLE, "TARGET", "dB", marks, top_label_to_art)


def text_db(fonts):
    marks = [(knot_x(p), str(abs(v))) for p, v in zip(KNOT_POSITIONS, KNOTS_LR_DB)]
    return label_strip(fonts, 774, RED, None, None, marks, bottom_label_to_art(774))


def text_r(fonts):
    marks = [(knot_x(p), t) for p, t in zip(KNOT_POSITIONS, KNOTS_MS_R)]
    return label_strip(fonts, 775, RED, None, None, marks, bottom_label_to_art(775))


# ---------------------------------------------------------------------------------------------
# Panel buttons. Every set has four layers: bg (the key in its pressed position, in its well),
# out (the raised key, shown only while the button is off), off (the unlit indicator) and on
# (the lit indicator with its glow; hidden while the plug-in is bypassed).

WELL_TOP, WELL_BOTTOM = "#05070a", "#2c333b"
PRESSED_TOP, PRESSED_BOTTOM = "#1e2227", "#262b31"
RAISED_TOP, RAISED_BOTTOM = "#3d444c", "#2a2f35"
GLYPH_RECESS = "#4a525b"


def edge_light(svg, d, top, bottom, light, shade, width=1.2, fade=0.5):
    """Strokes an outline lit from above: white at the top edge fading out by `fade` of the
    height, turning to black towards the bottom edge."""
    svg.path(d, stroke=svg.linear((0, top), (0, bottom), [(0, "#ffffff", light), (fade, "#ffffff", 0.0), (1, "#000000", shade)]),
             stroke_width=width)


def key_shape(face, grow=0.0, dy=0.0):
    x, y, w, h, r = face
    if r * 2 >= min(w, h) - 1e-9 and w == h:
        return circle_path(x + w / 2, y + h / 2 + dy, w / 2 + grow)
    return rounded_rect_path(x - grow, y - grow + dy, w + 2 * grow, h + 2 * grow, r + grow)


def key_bg(size, face):
    svg = Svg(*size)
    x, y, w, h, r = face
    svg.path(key_shape(face, 4.0), fill=svg.linear((0, y - 4), (0, y + h + 4), [(0, WELL_TOP), (0.55, "#0c0f12"), (1, WELL_BOTTOM)]))
    svg.path(key_shape(face, 1.6), fill="#030405")
    svg.path(key_shape(face), fill=svg.linear((0, y), (0, y + h), [(0, PRESSED_TOP), (1, PRESSED_BOTTOM)]))
    # Pressed in: the top edge in shadow, the bottom edge catching a little light.
    svg.path(key_shape(face, -0.6), stroke=svg.linear((0, y), (0, y + h), [(0, "#000000", 0.65), (0.35, "#000000", 0.0),
                                                                         (1, "#ffffff", 0.05)]), stroke_width=1.2)
    return svg


def key_out(size, face):
    svg = Svg(*size)
    x, y, w, h, r = face
    svg.path(key_shape(face, 0.8, 2.6), fill="#000000", opacity=0.6)
    svg.path(key_shape(face), fill=svg.linear((0, y), (0, y + h), [(0, RAISED_TOP), (1, RAISED_BOTTOM)]))
    edge_light(svg, key_shape(face, -0.7), y, y + h, 0.2, 0.35, 1.4, 0.45)
    return svg


def glow(svg, centre, radius, colour, strength=0.42):
    svg.path(circle_path(centre[0], centre[1], radius),
             fill=svg.radial(centre, radius, [(0, colour, strength), (0.45, colour, strength * 0.35), (1, colour, 0.0)]))


def key_layer(layer, size, face, indicator):
    """One layer of a key: bg and out from the face, off and on from the indicator, a function
    (svg, lit) that draws it unlit in the dark placeholders or lit in the bright ones."""
    if layer == "bg_0":
        return key_bg(size, face)
    if layer == "out_1":
        return key_out(size, face)
    svg = Svg(*size)
    indicator(svg, layer == "on_3")
    return svg


def power_symbol(svg, lit):
    cx, cy = 55, 55
    colour = RED if lit else RED_DARK
    if lit:
        glow(svg, (cx, cy), 34, colour, 0.34)
    svg.path(circle_path(cx, cy, 27), stroke=colour, stroke_width=2.0, opacity=0.9 if lit else 0.75)
    svg.path(arc_path(cx, cy, 14.5, 40, 320), stroke=colour, stroke_width=4.6, stroke_linecap="round")
    svg.path("M" + point((cx, cy - 19.5)) + "L" + point((cx, cy - 5)), stroke=colour, stroke_width=4.6,
             stroke_linecap="round")


def rect_big(layer):
    return key_layer(layer, (110, 110), (15, 15, 80, 80, 17), power_symbol)


def curve_glyph(svg, lit):
    colour = RED if lit else RED_DARK
    if lit:
        glow(svg, (36, 37), 22, colour, 0.4)
    d = "M22.5,44.5C29.5,44.5 30.5,28 36,28C41.5,28 42.5,44.5 49.5,44.5"
    svg.path(d, stroke=colour, stroke_width=3.4, stroke_linecap="round", stroke_linejoin="round")
    svg.path(circle_path(36, 28, 3.3), fill=colour)


def rect_med(layer):
    return key_layer(layer, (72, 72), (15, 15, 42, 42, 9), curve_glyph)


def pair_letters(fonts, left, right, layer, colours_off, colours_on):
    def legend(svg, lit):
        text = Text(fonts.bold, 22, 0.0)
        slash = Text(fonts.semibold, 22, 0.0)
        wl, ws, wr = text.width(left), slash.width("/"), text.width(right)
        gap = -1.0
        x = 36 - (wl + ws + wr + 2 * gap) / 2
        baseline = 36 + text.cap_height() / 2
        ca, cb = colours_on if lit else colours_off
        if lit:
            glow(svg, (x + wl / 2, 36), 17, ca, 0.38)
            glow(svg, (x + wl + ws + 2 * gap + wr / 2, 36), 17, cb, 0.38)
        left_path = text.path(left, x, baseline)[0]
        right_path = text.path(right, x + wl + ws + 2 * gap, baseline)[0]
        if not lit:
            # Unlit legends keep a faint light edge so that they read on the dark key.
            svg.path(slash.path("/", x + wl + gap, baseline)[0], fill=GLYPH_RECESS)
            svg.path(left_path + right_path, stroke="#ffffff", stroke_width=1.4, opacity=0.09, stroke_linejoin="round")
        svg.path(left_path, fill=ca)
        svg.path(right_path, fill=cb)

    return key_layer(layer, (72, 72), (10, 10, 52, 52, 10), legend)


def led(svg, lit):
    if lit:
        glow(svg, (24, 24), 13, RED, 0.55)
        svg.path(circle_path(24, 24, 4.6), fill=RED)
        svg.path(circle_path(23.2, 22.9, 1.7), fill="#ffffff", opacity=0.35)
    else:
        svg.path(circle_path(24, 24, 4.6), fill=RED_DARK)


def round_tiny(layer):
    return key_layer(layer, (48, 48), (11, 11, 26, 26, 13), led)


PRE_FACE = (19.5, 18, 91, 36, 18)


def lit_face(svg, lit):
    """The Pre key's face is itself the indicator: filled with its colour, shaded like the keys
    (the legend lies on it in a layer of its own)."""
    face = PRE_FACE
    x, y, w, h, r = face
    colour = RED if lit else RED_DARK
    if lit:
        for i in range(6):
            svg.path(key_shape(face, 1.2 + i * 1.3), stroke=colour, stroke_width=1.3, opacity=round(0.16 * (1 - i / 6) ** 1.5, 3))
    svg.path(key_shape(face), fill=colour)
    svg.path(key_shape(face), fill=svg.linear((0, y), (0, y + h), [(0, "#ffffff", 0.2 if lit else 0.12), (0.5, "#ffffff", 0.0),
                                                                   (0.51, "#000000", 0.0), (1, "#000000", 0.28)]))
    edge_light(svg, key_shape(face, -0.7), y, y + h, 0.3 if lit else 0.16, 0.3, 1.4)


def button_pre(fonts, layer):
    if layer != "text_4":
        return key_layer(layer, (130, 72), PRE_FACE, lit_face)
    # A dark edge keeps the legend readable where a theme gives legend and face one colour.
    svg = Svg(130, 72)
    text = Text(fonts.bold, 17, 0.14)
    d = text.path("PRE", 65 + 0.07 * 17, 36 + text.cap_height() / 2, "middle")[0]
    svg.path(d, stroke="#000000", stroke_width=2.2, stroke_linejoin="round", opacity=0.3)
    svg.path(d, fill=WHITE)
    return svg


# ---------------------------------------------------------------------------------------------
# Toolbar buttons (48 x 44): a light glyph with a short indicator bar under it; lit, glyph and
# bar take the toolbar on-colour.

TOOLBAR_OFF = "#bbbabb"


def toolbar_icon(glyph, lit):
    svg = Svg(48, 44)
    colour = YELLOW if lit else TOOLBAR_OFF
    glyph(svg, colour)
    bar = rounded_rect_path(15, 36, 18, 3, 1.5)
    if lit:
        svg.path(bar, fill=svg.linear((15, 0), (33, 0), [(0, YELLOW_DARK), (0.3, YELLOW), (0.7, YELLOW), (1, YELLOW_DARK)]))
    else:
        svg.path(bar, fill=svg.linear((15, 0), (33, 0), [(0, YELLOW_DARK), (0.5, YELLOW, 0.35), (1, YELLOW_DARK)]))
    return svg


def delta_glyph(svg, colour):
    svg.path(polygon_path([(24, 7.5), (35, 29), (13, 29)]), stroke=colour, stroke_width=3.2, stroke_linejoin="round")


def key_glyph(svg, colour):
    svg.path(circle_path(16.5, 19, 5.6), stroke=colour, stroke_width=3)
    svg.path("M22.1,19L36.5,19M31.5,19L31.5,24.5M36,19L36,23", stroke=colour, stroke_width=3, stroke_linecap="round",
             stroke_linejoin="round")


def theme_glyph(svg, colour):
    svg.path(circle_path(24, 18.5, 10.4), stroke=colour, stroke_width=2.8)
    svg.path(sector_path(24, 18.5, 0.01, 6.6, 0, 180), fill=colour)


# ---------------------------------------------------------------------------------------------
# Curve handles (26 x 26): a dot of radius 8 and a ring of outer radius 13.

def drag_handle():
    svg = Svg(26, 26)
    svg.path(circle_path(13, 13, 8), fill=RED)
    svg.path(circle_path(13, 13, 8), fill=svg.radial((11.2, 10.6), 7.5, [(0, "#ffffff", 0.35), (1, "#ffffff", 0.0)]))
    svg.path(circle_path(13, 13, 7.5), stroke="#000000", stroke_width=1, opacity=0.35)
    return svg


def drag_handle_ring():
    svg = Svg(26, 26)
    svg.path(ring_path(13, 13, 10.6, 13), fill=RED, fill_rule="evenodd")
    return svg


# ---------------------------------------------------------------------------------------------
# Knobs: scale (fixed, themed), ring (turns with the value, themed: collar in REPLACE1 and its
# pointer tab in REPLACE2), body (fixed, lit from above) and top (turns: pointer and grip).
# Angles are degrees clockwise from twelve o'clock; the turning layers are drawn at angle 0.

KNOBS = {
    # size, sweep, marks, (tick radii major/minor), collar radii, tab end, body, face, pointer
    "big": dict(size=200, sweep=300, marks=11, minor=True, tick=(84, 95, 86, 92), collar=(60, 70.5), tab=81,
                body=63, face=50, pointer=(21, 45, 5.2), grips=36),
    "medium": dict(size=124, sweep=270, marks=7, minor=False, tick=(51.5, 59.5, 0, 0), collar=(37, 44), tab=49.5,
                   body=39, face=31, pointer=(12, 27.5, 4.2), grips=24),
    "small": dict(size=78, sweep=270, marks=11, minor=False, tick=(32, 37.5, 32, 35.5), collar=(22.5, 27.5), tab=30.8,
                  body=24.5, face=19.4, pointer=(7.5, 17, 3.2), grips=18),
}


def knob_drawing(kind):
    """The knob's measures, its centre and an empty drawing of its size."""
    k = KNOBS[kind]
    return k, k["size"] / 2, Svg(k["size"], k["size"])


def knob_scale(fonts, kind):
    k, c, svg = knob_drawing(kind)
    half = k["sweep"] / 2
    n = k["marks"]
    r0, r1, m0, m1 = k["tick"]
    major, minor = [], []
    for i in range(n):
        a = -half + k["sweep"] * i / (n - 1)
        if kind == "small" and i not in (0, n // 2, n - 1):
            minor.append("M" + point(polar(c, c, m0, a)) + "L" + point(polar(c, c, m1, a)))
        else:
            major.append("M" + point(polar(c, c, r0, a)) + "L" + point(polar(c, c, r1, a)))
        if k["minor"] and i < n - 1:
            a2 = a + k["sweep"] / (n - 1) / 2
            minor.append("M" + point(polar(c, c, m0, a2)) + "L" + point(polar(c, c, m1, a2)))
    width = {"big": 3.2, "medium": 3.0, "small": 2.4}[kind]
    svg.path("".join(major), stroke=REPLACE1, stroke_width=width, stroke_linecap="round")
    if minor:
        svg.path("".join(minor), stroke=REPLACE2 if kind == "big" else REPLACE1, stroke_width=width * 0.7,
                 stroke_linecap="round", opacity=0.9)
    if kind == "big":
        svg.path(arc_path(c, c, 78.5, -half, half), stroke=REPLACE3, stroke_width=1.6, stroke_linecap="round",
                 opacity=0.55)
        # The ends of the range, in the gap under the knob.
        digits = Text(fonts.bold, 14, 0.02)
        low, high = polar(c, c, 87, -162), polar(c, c, 87, 162)
        d = digits.path("0", low[0], low[1] + digits.cap_height() / 2, "middle")[0]
        d += digits.path("10", high[0], high[1] + digits.cap_height() / 2, "middle")[0]
        svg.path(d, fill=REPLACE2)
    return svg


def knob_ring(kind):
    k, c, svg = knob_drawing(kind)
    r_in, r_out = k["collar"]
    svg.path(ring_path(c, c, r_in, r_out), fill_rule="evenodd",
             fill=svg.radial((c, c), r_out, [(r_in / r_out, REPLACE1, 0.55), (0.93, REPLACE1), (1, REPLACE1, 0.8)]))
    tab_w = {"big": 6.0, "medium": 4.8, "small": 3.6}[kind]
    svg.path("M" + point((c, c - r_in)) + "L" + point((c, c - k["tab"])), stroke=REPLACE2,
             stroke_width=tab_w, stroke_linecap="round")
    return svg


def knob_body(kind):
    k, c, svg = knob_drawing(kind)
    rb, rf = k["body"], k["face"]
    shadow_r = rb * 1.22
    svg.path(circle_path(c, c + rb * 0.05, shadow_r),
             fill=svg.radial((c, c + rb * 0.05), shadow_r, [(0.78, "#000000", 0.75), (0.9, "#000000", 0.3), (1, "#000000", 0.0)]))
    # The skirt, a cylinder lit from above.
    svg.path(circle_path(c, c, rb), fill=svg.linear((0, c - rb), (0, c + rb), [(0, "#6a727b"), (0.28, "#3b4148"),
                                                                           (0.62, "#22262b"), (1, "#121417")]))
    edge_light(svg, circle_path(c, c, rb - 0.6), c - rb, c + rb, 0.3, 0.4)
    # The face, gently domed: lit at the top, with a soft highlight and faint turning marks.
    svg.path(circle_path(c, c, rf + 1.2), fill="#0b0d0f", opacity=0.8)
    svg.path(circle_path(c, c, rf), fill=svg.linear((0, c - rf), (0, c + rf), [(0, "#444b53"), (0.5, "#2d3237"), (1, "#1f2327")]))
    svg.path(circle_path(c, c, rf), fill=svg.radial((c - rf * 0.2, c - rf * 0.45), rf * 1.05,
                                                    [(0, "#ffffff", 0.10), (0.6, "#ffffff", 0.02), (1, "#ffffff", 0.0)]))
    for f in (0.42, 0.7):
        svg.path(circle_path(c, c, rf * f), stroke="#ffffff", stroke_width=0.8, opacity=0.035)
    edge_light(svg, circle_path(c, c, rf - 0.5), c - rf, c + rf, 0.22, 0.25, 1.0)
    return svg


def knob_top(kind):
    k, c, svg = knob_drawing(kind)
    rb, rf = k["body"], k["face"]
    grips = []
    for i in range(k["grips"]):
        a = 360.0 * i / k["grips"]
        grips.append("M" + point(polar(c, c, rf + 2.2, a)) + "L" + point(polar(c, c, rb - 1.6, a)))
    svg.path("".join(grips), stroke="#000000", stroke_width=1.1 if kind != "small" else 0.8, opacity=0.32)
    p0, p1, w = k["pointer"]
    line = "M" + point((c, c - p0)) + "L" + point((c, c - p1))
    svg.path(line, stroke="#07090b", stroke_width=w + 2.2, stroke_linecap="round", opacity=0.7)
    svg.path(line, stroke="#e4e7ea", stroke_width=w, stroke_linecap="round")
    return svg


# ---------------------------------------------------------------------------------------------
# Logo of the co-maker (square, drawn in the About section).

def kv_logo():
    svg = Svg(96, 96)
    svg.path(rounded_rect_path(2, 2, 92, 92, 22), fill=svg.linear((0, 2), (0, 94), [(0, "#2c333b"), (1, "#14171b")]))
    svg.path(rounded_rect_path(2.75, 2.75, 90.5, 90.5, 21.3), stroke=svg.linear((0, 2), (0, 94), [(0, "#ffffff", 0.18), (1, "#ffffff", 0.02)]),
             stroke_width=1.5)
    copper = svg.linear((0, 20), (0, 76), [(0, "#f0a25c"), (1, "#c2521f")])
    svg.path(rounded_rect_path(24, 20, 10, 56, 5), fill=copper)
    svg.path("M39,48L64,23", stroke=copper, stroke_width=10, stroke_linecap="round")
    svg.path("M45.5,50.5L65,73", stroke=copper, stroke_width=10, stroke_linecap="round")
    svg.path(circle_path(71.5, 48, 5), fill="#e6e9ec")
    return svg


# ---------------------------------------------------------------------------------------------
# Panel background (1278 x 1167): the display with its grid and meter slot on the left, the
# control column on the right, captions beside the controls.

PANEL_TOP, PANEL_BOTTOM = "#1d2126", "#15181c"
COLUMN = (957.2, 12, 310.8, 1138)        # symmetric about the knobs' axis, x = 1112.6
SCREEN_TOP, SCREEN_BOTTOM = "#0b0e11", "#0e1215"
GRID_MINOR, GRID_MAJOR, GRID_CENTRE = "#161c21", "#1f272e", "#2d3741"
FRAME = "#39424c"
CAPTION = "#8f9aa5"
WORDMARK_X = 460
SCALE_TEXT = "#66717c"

CAPTIONS = [
    # text, x, baseline, anchor
    ("CHANNEL MODE", 1113.5, 207, "middle"),
    ("DEPTH", 1112.6, 339, "middle"),
    ("BANDS / OCTAVE", 1112.6, 640, "middle"),
    ("TIMING", 1058.5, 819.5, "end"),
    ("TARGET", 1166.7, 819.5, "start"),
    ("WIDTH", 1046, 975, "middle"),
    ("VOVOZAD", 1177, 975, "middle"),
    ("CURVE", 748, 81, "end"),
]

FREQUENCY_LABELS = [(20, "20"), (50, "50"), (100, "100"), (200, "200"), (500, "500"), (1000, "1k"), (2000, "2k"),
                    (5000, "5k"), (10000, "10k"), (20000, "20k")]


def grid_frequencies():
    return [m * 10 ** e for e in (1, 2, 3, 4) for m in range(1, 10) if 20 < m * 10 ** e < 20000]


def soft_shadow(svg, x, y, w, h, r, spread, opacity):
    for i in range(spread):
        g = (i + 1) * 1.5
        svg.path(rounded_rect_path(x - g, y - g + 2, w + 2 * g, h + 2 * g, r + g), stroke="#000000", stroke_width=1.5,
                 opacity=round(opacity * (1 - i / spread) ** 2, 3))


def intersects(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def layer_1_bg(fonts):
    svg = Svg(1278, 1167)
    svg.path("M0,0L1278,0L1278,1167L0,1167Z", fill=svg.linear((0, 0), (0, 1167), [(0, PANEL_TOP), (1, PANEL_BOTTOM)]))
    svg.path("M0,0L1278,0L1278,1167L0,1167Z",
             fill=svg.radial((520, 560), 760, [(0, "#ffffff", 0.025), (0.6, "#ffffff", 0.0), (1, "#000000", 0.0)]))
    svg.path("M0,0.75L1278,0.75", stroke="#000000", stroke_width=1.5, opacity=0.5)

    # The control column.
    x, y, w, h = COLUMN
    soft_shadow(svg, x, y, w, h, 16, 5, 0.26)
    svg.path(rounded_rect_path(x, y, w, h, 16), fill=svg.linear((0, y), (0, y + h), [(0, "#252a30"), (1, "#1c2025")]))
    edge_light(svg, rounded_rect_path(x + 0.75, y + 0.75, w - 1.5, h - 1.5, 15.3), y, y + h, 0.1, 0.3, 1.5, 0.1)
    for sy in (176, 612, 952):
        svg.path("M" + point((x + 22, sy)) + "L" + point((x + w - 22, sy)), stroke="#000000", stroke_width=1.5, opacity=0.35)
        svg.path("M" + point((x + 22, sy + 1.5)) + "L" + point((x + w - 22, sy + 1.5)), stroke="#ffffff", stroke_width=1,
                 opacity=0.04)

    # The display: a recessed bezel around the plot and the meter slot.
    bx, by, bw, bh = 123.5, 149.5, 771, 918
    svg.path(rounded_rect_path(bx - 1.5, by - 1.5, bw + 3, bh + 3, 12), fill="#ffffff", opacity=0.035)
    svg.path(rounded_rect_path(bx, by, bw, bh, 10.5), fill=svg.linear((0, by), (0, by + bh), [(0, "#06080a"), (1, "#0b0e11")]))
    px, py, pw, ph = PLOT_X, PLOT_Y, PLOT_W, PLOT_H
    svg.path(polygon_path([(px, py), (px + pw, py), (px + pw, py + ph), (px, py + ph)]),
             fill=svg.linear((0, py), (0, py + ph), [(0, SCREEN_TOP), (1, SCREEN_BOTTOM)]))
    svg.path(polygon_path([(px, py), (px + pw, py), (px + pw, py + ph), (px, py + ph)]),
             fill=svg.radial((px + pw / 2, py + ph * 0.45), 560, [(0, "#2a3a4a", 0.10), (1, "#2a3a4a", 0.0)]))

    # Frequency lines (log scale, 20 Hz at the bottom edge, 20 kHz at the top edge).
    minor, major = [], []
    for f in grid_frequencies():
        yy = frequency_y(f)
        seg = "M" + point((px, yy)) + "L" + point((px + pw, yy))
        (major if f in (100, 1000, 10000) else minor).append(seg)
    svg.path("".join(minor), stroke=GRID_MINOR, stroke_width=1.2)
    svg.path("".join(major), stroke=GRID_MAJOR, stroke_width=1.6)

    # Difference lines at the knots of the scale; the centre line is the 0 dB line.
    verticals = []
    for p in KNOT_POSITIONS:
        if p in (0.0, 1.0, 0.5):
            continue
        xx = knot_x(p)
        verticals.append("M" + point((xx, py)) + "L" + point((xx, py + ph)))
    svg.path("".join(verticals), stroke=GRID_MAJOR, stroke_width=1.4)
    svg.path("M" + point((knot_x(0.5), py)) + "L" + point((knot_x(0.5), py + ph)), stroke=GRID_CENTRE, stroke_width=2)

    # The plot frame, on the plot rectangle.
    svg.path(polygon_path([(px, py), (px + pw, py), (px + pw, py + ph), (px, py + ph)]), stroke=FRAME, stroke_width=2)

    # The meter slot.
    mx, my, mw, mh = BOUNDS["correlation_meter"]
    svg.path(rounded_rect_path(mx, my, mw, mh, 3), fill="#030405")
    svg.path("M" + point((mx + 3, my + 1.5)) + "L" + point((mx + mw - 3, my + 1.5)), stroke="#000000", stroke_width=1.5,
             opacity=0.8)
    svg.path("M" + point((mx + 3, my + mh + 0.5)) + "L" + point((mx + mw - 3, my + mh + 0.5)), stroke="#ffffff",
             stroke_width=1, opacity=0.07)
    ticks = []
    for q in range(1, 8):
        tx = mx + mw * q / 8
        ticks.append("M" + point((tx, my + 4)) + "L" + point((tx, my + mh - 2.5)))
    svg.path("".join(ticks), stroke="#1c2329", stroke_width=1.2)

    # Frequency labels left of the plot.
    small = Text(fonts.semibold, 15.5, 0.02)
    labels = []
    for f, t in FREQUENCY_LABELS:
        yy = frequency_y(f) + small.cap_height() / 2
        labels.append(small.path(t, 116, yy, "end")[0])
    svg.path("".join(labels), fill=SCALE_TEXT)

    # Captions beside the controls.
    caption = Text(fonts.bold, 18.5, 0.14)
    occupied = [v for k, v in BOUNDS.items() if k not in ("main_frame", "selection")] + list(VALUE_BOXES.values())
    caps = []
    for text, cx, baseline, anchor in CAPTIONS:
        d, box = caption.path(text, cx, baseline, anchor)
        for r in occupied:
            if intersects(box, r):
                raise ValueError("caption %r lies under a control at %r" % (text, r))
        caps.append(d)
    svg.path("".join(caps), fill=CAPTION)

    # The maker, under the display.
    maker = Text(fonts.bold, 13, 0.3)
    svg.path(maker.path("QUORVANE LABS", PLOT_X, 1131)[0], fill="#48525c")

    # The product name above the display.
    name = Text(fonts.light, 46, 0.42)
    d, box = name.path("LUMBRA", WORDMARK_X + 0.21 * 46, 92, "middle")
    svg.path(d, fill="#d7dde3")
    sub = Text(fonts.semibold, 13.5, 0.32)
    d, _ = sub.path("STEREO IMAGE CORRECTION", WORDMARK_X + 0.16 * 13.5, 113, "middle")
    svg.path(d, fill="#6e7985")
    return svg


# ---------------------------------------------------------------------------------------------
# The catalogue: file name (without .svg) -> drawing.

def catalogue(fonts):
    files = {}
    for layer in ("bg_0", "out_1", "off_2", "on_3"):
        files["button_rect_big_" + layer] = lambda layer=layer: rect_big(layer)
        files["button_lr_" + layer] = lambda layer=layer: pair_letters(fonts, "L", "R", layer, (GREEN_DARK, RED_DARK), (GREEN, RED))
        files["button_ms_" + layer] = lambda layer=layer: pair_letters(fonts, "M", "S", layer, (BLUE_DARK, PURPLE_DARK), (BLUE, PURPLE))
        files["button_rect_med_" + layer] = lambda layer=layer: rect_med(layer)
        files["button_round_tiny_" + layer] = lambda layer=layer: round_tiny(layer)
    for layer in ("bg_0", "out_1", "off_2", "on_3", "text_4"):
        files["button_pre_" + layer] = lambda layer=layer: button_pre(fonts, layer)
    for name, glyph in (("delta", delta_glyph), ("sidechain", key_glyph), ("theme", theme_glyph)):
        files[name + "_toolbar_off"] = lambda glyph=glyph: toolbar_icon(glyph, False)
        files[name + "_toolbar_on"] = lambda glyph=glyph: toolbar_icon(glyph, True)
    files["text_depth_curve"] = lambda: text_depth_curve(fonts)
    files["text_timing_curve"] = lambda: text_timing_curve(fonts)
    files["text_target_curve_lr"] = lambda: text_target_curve_lr(fonts)
    files["text_target_curve_ms"] = lambda: text_target_curve_ms(fonts)
    files["text_db"] = lambda: text_db(fonts)
    files["text_r"] = lambda: text_r(fonts)
    for kind in ("big", "medium", "small"):
        scale_name = "knob_small_11_270_0" if kind == "small" else "knob_" + kind + "_0"
        files[scale_name] = lambda kind=kind: knob_scale(fonts, kind)
        files["knob_" + kind + "_ring_1"] = lambda kind=kind: knob_ring(kind)
        files["knob_" + kind + "_bg_2"] = lambda kind=kind: knob_body(kind)
        files["knob_" + kind + "_top_3"] = lambda kind=kind: knob_top(kind)
    files["layer_1_bg"] = lambda: layer_1_bg(fonts)
    files["drag_handle"] = drag_handle
    files["drag_handle_ring"] = drag_handle_ring
    files["kv_logo"] = kv_logo
    return files


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Draws Lumbra's interface artwork.")
    parser.add_argument("--check", action="store_true", help="compare with the files in resources/svg")
    parser.add_argument("--out", default=here, help="folder to write into (default: resources/svg)")
    parser.add_argument("--fonts", default=FONT_DIR, help="folder of the Open Sans TrueType files")
    args = parser.parse_args()

    files = catalogue(Fonts(args.fonts))
    if len(files) != 53:
        raise SystemExit("expected 53 drawings, made %d" % len(files))
    different = []
    for name in sorted(files):
        text = files[name]().render().encode("utf-8")
        path = os.path.join(args.out if not args.check else here, name + ".svg")
        if args.check:
            try:
                with open(path, "rb") as f:
                    if f.read() != text:
                        different.append(name)
            except OSError:
                different.append(name)
        else:
            with open(path, "wb") as f:
                f.write(text)
    if args.check:
        stray = sorted(f[:-4] for f in os.listdir(here) if f.endswith(".svg") and f[:-4] not in files)
        for name in different:
            print("differs from the generator's drawing: " + name + ".svg")
        for name in stray:
            print("not made by the generator: " + name + ".svg")
        if different or stray:
            return 1
        print("all %d drawings match" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
