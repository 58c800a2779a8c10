"""Small SVG writer for the artwork: numbers with at most two decimals, colours as lower-case
#rrggbb, gradients in user space, and the shapes the artwork is made of. Everything is written
in absolute coordinates (no transforms), which is what JUCE's SVG parser draws most faithfully."""

import math
import re

from opentype import glyph_path

COLOUR = re.compile(r"^#[0-9a-f]{6}$")


def num(value, decimals=2):
    text = ("%." + str(decimals) + "f") % value
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def point(p):
    return num(p[0]) + "," + num(p[1])


def colour(text):
    if not COLOUR.match(text):
        raise ValueError("colours are written as lower-case #rrggbb: " + text)
    return text


def polar(cx, cy, r, degrees):
    """The point at radius r, degrees clockwise from twelve o'clock."""
    a = math.radians(degrees)
    return (cx + r * math.sin(a), cy - r * math.cos(a))


def circle_path(cx, cy, r):
    return ("M" + point((cx + r, cy)) + "A" + num(r) + " " + num(r) + " 0 1 1 " + point((cx - r, cy))
            + "A" + num(r) + " " + num(r) + " 0 1 1 " + point((cx + r, cy)) + "Z")


def ring_path(cx, cy, r_inner, r_outer):
    """An annulus; draw it with fill-rule evenodd."""
    return circle_path(cx, cy, r_outer) + circle_path(cx, cy, r_inner)


def sector_path(cx, cy, r_inner, r_outer, a0, a1):
    """A closed annular sector from a0 to a1 degrees (clockwise from twelve o'clock)."""
    large = 1 if abs(a1 - a0) > 180 else 0
    p0, p1 = polar(cx, cy, r_outer, a0), polar(cx, cy, r_outer, a1)
    q1, q0 = polar(cx, cy, r_inner, a1), polar(cx, cy, r_inner, a0)
    return ("M" + point(p0) + "A" + num(r_outer) + " " + num(r_outer) + " 0 " + str(large) + " 1 " + point(p1)
            + "L" + point(q1) + "A" + num(r_inner) + " " + num(r_inner) + " 0 " + str(large) + " 0 " + point(q0) + "Z")


def arc_path(cx, cy, r, a0, a1):
    """An open arc for stroking."""
    large = 1 if abs(a1 - a0) > 180 else 0
    return ("M" + point(polar(cx, cy, r, a0)) + "A" + num(r) + " " + num(r) + " 0 " + str(large) + " 1 "
            + point(polar(cx, cy, r, a1)))


def rounded_rect_path(x, y, w, h, r):
    k = 0.5523 * r
    return ("M" + point((x + r, y)) + "L" + point((x + w - r, y))
            + "C" + point((x + w - r + k, y)) + " " + point((x + w, y + r - k)) + " " + point((x + w, y + r))
            + "L" + point((x + w, y + h - r))
            + "C" + point((x + w, y + h - r + k)) + " " + point((x + w - r + k, y + h)) + " " + point((x + w - r, y + h))
            + "L" + point((x + r, y + h))
            + "C" + point((x + r - k, y + h)) + " " + point((x, y + h - r + k)) + " " + point((x, y + h - r))
            + "L" + point((x, y + r))
            + "C" + point((x, y + r - k)) + " " + point((x + r - k, y)) + " " + point((x + r, y)) + "Z")


def polygon_path(points):
    return "M" + "L".join(point(p) for p in points) + "Z"


class Text:
    """Outlines a line of text with a font; tracking is extra space per letter in em."""

    def __init__(self, font, size, tracking=0.0):
        self.font, self.size, self.tracking = font, size, tracking
        self.scale = size / font.units_per_em

    def cap_height(self):
        return self.font.cap_height * self.scale

    def _layout(self, text):
        glyphs = [self.font.glyph_index(c) for c in text]
        x, placed = 0.0, []
        for i, g in enumerate(glyphs):
            if i > 0:
                x += self.font.kerning.get((glyphs[i - 1], g), 0) * self.scale + self.tracking * self.size
            placed.append((g, x))
            x += self.font.advance(g) * self.scale
        return placed, x

    def width(self, text):
        return self._layout(text)[1]

    def path(self, text, x, baseline, anchor="start"):
        placed, width = self._layout(text)
        if anchor == "middle":
            x -= width / 2
        elif anchor == "end":
            x -= width
        s = self.scale
        data = []
        for glyph, gx in placed:
            ox = x + gx

            def transform(fx, fy, ox=ox):
                return (ox + fx * s, baseline - fy * s)

            data.append(glyph_path(self.font.outline(glyph), transform, point))
        return "".join(data), (x, baseline - self.cap_height(), width, self.cap_height())


class Svg:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.defs, self.body = [], []
        self.gradients = 0
        # JUCE fits a drawing by the bounds of its content, not by its view box: an empty
        # rectangle over the whole view box makes every layer of an asset fit the same way.
        self.body.append('<rect x="0" y="0" width="' + num(width) + '" height="' + num(height) + '" fill="none"/>')

    def _stops(self, stops):
        out = []
        for stop in stops:
            offset, c = stop[0], stop[1]
            opacity = stop[2] if len(stop) > 2 else 1.0
            attrs = 'offset="' + num(offset, 3) + '" stop-color="' + colour(c) + '"'
            if opacity < 1.0:
                attrs += ' stop-opacity="' + num(opacity, 3) + '"'
            out.append("<stop " + attrs + "/>")
        return "".join(out)

    def linear(self, p1, p2, stops):
        self.gradients += 1
        name = "g" + str(self.gradients)
        self.defs.append('<linearGradient id="' + name + '" gradientUnits="userSpaceOnUse" x1="' + num(p1[0])
                         + '" y1="' + num(p1[1]) + '" x2="' + num(p2[0]) + '" y2="' + num(p2[1]) + '">'
                         + self._stops(stops) + "</linearGradient>")
        return "url(#" + name + ")"

    def radial(self, centre, r, stops):
        self.gradients += 1
        name = "g" + str(self.gradients)
        self.defs.append('<radialGradient id="' + name + '" gradientUnits="userSpaceOnUse" cx="' + num(centre[0])
                         + '" cy="' + num(centre[1]) + '" r="' + num(r) + '">' + self._stops(stops)
                         + "</radialGradient>")
        return "url(#" + name + ")"

    def element(self, tag, attrs):
        parts = []
        for key, value in attrs.items():
            if value is None:
                continue
            if isinstance(value, float) or isinstance(value, int):
                value = num(value, 3)
            elif key in ("fill", "stroke") and not value.startswith("url(") and value != "none":
                colour(value)
            parts.append(key + '="' + value + '"')
        self.body.append("<" + tag + " " + " ".join(parts) + "/>")

    def path(self, d, fill="none", **style):
        attrs = {"d": d, "fill": fill}
        attrs.update({k.replace("_", "-"): v for k, v in style.items()})
        self.element("path", attrs)

    def render(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="' + num(self.width) + 'px" height="'
                + num(self.height) + 'px" viewBox="0 0 ' + num(self.width) + " " + num(self.height) + '">\n')
        defs = "<defs>\n" + "\n".join(self.defs) + "\n</defs>\n" if self.defs else ""
        return head + defs + "\n".join(self.body) + "\n</svg>\n"
