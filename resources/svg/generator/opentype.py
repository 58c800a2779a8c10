"""Reads glyph outlines, advances and kerning from a TrueType font (glyf outlines) and turns
text into SVG path data. Standard library only; reads only what the artwork needs: cmap
(formats 4 and 12), hmtx, glyf/loca (simple and composite glyphs) and the kern table."""

import struct


class Font:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        count = struct.unpack(">H", self.data[4:6])[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack(">4sIII", self.data[12 + 16 * i:28 + 16 * i])
            self.tables[tag.decode("latin-1")] = (offset, length)
        self.units_per_em = self._u16(self.tables["head"][0] + 18)
        self.index_to_loc_format = self._s16(self.tables["head"][0] + 50)
        self.num_glyphs = self._u16(self.tables["maxp"][0] + 4)
        self.num_h_metrics = self._u16(self.tables["hhea"][0] + 34)
        self.cap_height = self._cap_height()
        self.cmap = self._read_cmap()
        self.kerning = self._read_kern()
        self._outline_cache = {}

    def _u16(self, at):
        return struct.unpack(">H", self.data[at:at + 2])[0]

    def _s16(self, at):
        return struct.unpack(">h", self.data[at:at + 2])[0]

    def _u32(self, at):
        return struct.unpack(">I", self.data[at:at + 4])[0]

    def _cap_height(self):
        offset, length = self.tables["OS/2"]
        if self._u16(offset) >= 2 and length >= 90:
            return self._s16(offset + 88)
        return int(self.units_per_em * 0.714)

    def _read_cmap(self):
        base = self.tables["cmap"][0]
        best = None
        for i in range(self._u16(base + 2)):
            platform, encoding, offset = struct.unpack(">HHI", self.data[base + 4 + 8 * i:base + 12 + 8 * i])
            fmt = self._u16(base + offset)
            if platform == 3 and encoding == 10 and fmt == 12:
                best = (12, base + offset)
            elif platform == 3 and encoding == 1 and fmt == 4 and best is None:
                best = (4, base + offset)
        mapping = {}
        fmt, at = best
        if fmt == 4:
            segments = self._u16(at + 6) // 2
            ends = at + 14
            starts = ends + 2 * segments + 2
            deltas = starts + 2 * segments
            range_offsets = deltas + 2 * segments
            for s in range(segments):
                end = self._u16(ends + 2 * s)
                start = self._u16(starts + 2 * s)
                delta = self._u16(deltas + 2 * s)
                range_offset = self._u16(range_offsets + 2 * s)
                for c in range(start, end + 1):
                    if c == 0xFFFF:
                        continue
                    if range_offset == 0:
                        glyph = (c + delta) & 0xFFFF
                    else:
                        glyph = self._u16(range_offsets + 2 * s + range_offset + 2 * (c - start))
                        if glyph:
                            glyph = (glyph + delta) & 0xFFFF
                    if glyph:
                        mapping[c] = glyph
        else:
            for g in range(self._u32(at + 12)):
                start, end, first = struct.unpack(">III", self.data[at + 16 + 12 * g:at + 28 + 12 * g])
                for c in range(start, end + 1):
                    mapping[c] = first + c - start
        return mapping

    def _read_kern(self):
        pairs = {}
        if "kern" not in self.tables:
            return pairs
        base = self.tables["kern"][0]
        if self._u16(base) != 0:
            return pairs
        at = base + 4
        for _ in range(self._u16(base + 2)):
            length = self._u16(at + 2)
            coverage = self._u16(at + 4)
            if coverage >> 8 == 0 and coverage & 1:
                n = self._u16(at + 6)
                for p in range(n):
                    left, right, value = struct.unpack(">HHh", self.data[at + 14 + 6 * p:at + 20 + 6 * p])
                    pairs[(left, right)] = value
            at += length
        return pairs

    def glyph_index(self, char):
        glyph = self.cmap.get(ord(char))
        if glyph is None:
            raise ValueError("the font has no glyph for %r" % char)
        return glyph

    def advance(self, glyph):
        hmtx = self.tables["hmtx"][0]
        return self._u16(hmtx + 4 * min(glyph, self.num_h_metrics - 1))

    def _glyph_range(self, glyph):
        loca = self.tables["loca"][0]
        if self.index_to_loc_format == 0:
            return self._u16(loca + 2 * glyph) * 2, self._u16(loca + 2 * glyph + 2) * 2
        return self._u32(loca + 4 * glyph), self._u32(loca + 4 * glyph + 4)

    def outline(self, glyph):
        """Contours of a glyph in font units: lists of (x, y, on_curve)."""
        if glyph not in self._outline_cache:
            self._outline_cache[glyph] = self._read_outline(glyph)
        return self._outline_cache[glyph]

    def _read_outline(self, glyph):
        start, end = self._glyph_range(glyph)
        if start == end:
            return []
        at = self.tables["glyf"][0] + start
        contours = self._s16(at)
        if contours < 0:
            return self._read_composite(at + 10)
        end_points = [self._u16(at + 10 + 2 * i) for i in range(contours)]
        point_count = end_points[-1] + 1
        p = at + 10 + 2 * contours
        p += 2 + self._u16(p)
        flags = []
        while len(flags) < point_count:
            flag = self.data[p]
            p += 1
            repeat = 0
            if flag & 8:
                repeat = self.data[p]
                p += 1
            flags.extend([flag] * (repeat + 1))
        flags = flags[:point_count]

        def coordinates(short_bit, same_bit):
            nonlocal p
            values, value = [], 0
            for flag in flags:
                if flag & short_bit:
                    delta = self.data[p]
                    p += 1
                    value += delta if flag & same_bit else -delta
                elif not flag & same_bit:
                    value += self._s16(p)
                    p += 2
                values.append(value)
            return values

        xs = coordinates(2, 16)
        ys = coordinates(4, 32)
        result, first = [], 0
        for last in end_points:
            result.append([(xs[i], ys[i], bool(flags[i] & 1)) for i in range(first, last + 1)])
            first = last + 1
        return result

    def _read_composite(self, at):
        result = []
        while True:
            flags, glyph = struct.unpack(">HH", self.data[at:at + 4])
            at += 4
            if flags & 1:
                dx, dy = struct.unpack(">hh", self.data[at:at + 4])
                at += 4
            else:
                dx, dy = struct.unpack(">bb", self.data[at:at + 2])
                at += 2
            if not flags & 2:
                raise ValueError("composite glyphs placed by point numbers are not supported")
            a, b, c, d = 1.0, 0.0, 0.0, 1.0
            if flags & 8:
                a = d = self._s16(at) / 16384.0
                at += 2
            elif flags & 0x40:
                a, d = self._s16(at) / 16384.0, self._s16(at + 2) / 16384.0
                at += 4
            elif flags & 0x80:
                a, b, c, d = (self._s16(at + 2 * i) / 16384.0 for i in range(4))
                at += 8
            for contour in self.outline(glyph):
                result.append([(a * x + c * y + dx, b * x + d * y + dy, on) for x, y, on in contour])
            if not flags & 0x20:
                return result


def glyph_path(contours, transform, fmt):
    """SVG path data of the contours; transform maps font units to drawing coordinates."""
    parts = []
    for contour in contours:
        points = [(transform(x, y), on) for x, y, on in contour]
        n = len(points)
        if n == 0:
            continue
        start = next((i for i in range(n) if points[i][1]), None)
        if start is None:
            (x0, y0), _ = points[0]
            (x1, y1), _ = points[1]
            points.insert(0, (((x0 + x1) / 2, (y0 + y1) / 2), True))
            n += 1
            start = 0
        ordered = points[start:] + points[:start] + [points[start]]
        parts.append("M" + fmt(ordered[0][0]))
        control = None
        for point, on in ordered[1:]:
            if on:
                if control is None:
                    parts.append("L" + fmt(point))
                else:
                    parts.append("Q" + fmt(control) + " " + fmt(point))
                    control = None
            else:
                if control is not None:
                    middle = ((control[0] + point[0]) / 2, (control[1] + point[1]) / 2)
                    parts.append("Q" + fmt(control) + " " + fmt(middle))
                control = point
        parts.append("Z")
    return "".join(parts)
