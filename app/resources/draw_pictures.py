#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Lexikorn's pictures: the window icon and the light bulb of the tip dialog.

Plain Python (no imaging library): each picture is a list of filled shapes,
sampled per pixel and written as PNG. Run it from anywhere; it writes beside
itself. The PNG files are kept in the repository, so the build does not need it.

    python3 app/resources/draw_pictures.py
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# --- PNG output ---------------------------------------------------------------


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_rgba_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))
    data = b"\x89PNG\r\n\x1a\n"
    data += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += _chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


def write_indexed_png(path, width, height, palette, indices):
    """A 4-bit palette picture; indices: rows of palette positions."""
    raw = bytearray()
    for row in indices:
        raw.append(0)
        padded = list(row) + [0] * (len(row) % 2)
        for i in range(0, len(padded), 2):
            raw.append((padded[i] << 4) | padded[i + 1])
    plte = b"".join(bytes(colour) for colour in palette)
    data = b"\x89PNG\r\n\x1a\n"
    data += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0))
    data += _chunk(b"PLTE", plte)
    data += _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += _chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


# --- shapes: each is a test "is the point (x, y) inside?" ----------------------


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_outer, r_inner):
    return lambda x, y: r_inner * r_inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r_outer * r_outer


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

    return inside


def segment(x0, y0, x1, y1, half_width):
    """A thick line with round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half_width * half_width

    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result

    return inside


# --- the window icon: a letter tile with a magnifier ---------------------------

TILE = (240, 214, 160, 255)
TILE_EDGE = (150, 110, 60, 255)
LETTER = (60, 40, 25, 255)
GLASS = (205, 230, 250, 200)
RIM = (30, 60, 120, 255)
HANDLE = (110, 60, 30, 255)


def icon_layers():
    """Shapes on a 64 x 64 canvas, painted in order."""
    return [
        (rounded_rect(3, 3, 50, 50, 8), TILE_EDGE),
        (rounded_rect(5.5, 5.5, 47.5, 47.5, 6), TILE),
        # the letter L
        (rect(13, 10, 21, 38), LETTER),
        (rect(13, 31, 33, 38), LETTER),
        # the magnifier over the tile's lower right corner
        (segment(51, 51, 60.5, 60.5, 4.5), HANDLE),
        (circle(43, 43, 12), GLASS),
        (ring(43, 43, 13, 9.5), RIM),
    ]


def draw_icon(size):
    samples = 4
    scale = 64.0 / size
    layers = icon_layers()
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    colour = (0.0, 0.0, 0.0, 0.0)
                    for inside, (r, g, b, a) in layers:
                        if inside(x, y):
                            alpha = a / 255.0
                            cr, cg, cb, ca = colour
                            out_a = alpha + ca * (1 - alpha)
                            if out_a > 0:
                                colour = (
                                    (r * alpha + cr * ca * (1 - alpha)) / out_a,
                                    (g * alpha + cg * ca * (1 - alpha)) / out_a,
                                    (b * alpha + cb * ca * (1 - alpha)) / out_a,
                                    out_a,
                                )
                    cr, cg, cb, ca = colour
                    acc[0] += cr * ca
                    acc[1] += cg * ca
                    acc[2] += cb * ca
                    acc[3] += ca
            n = samples * samples
            alpha = acc[3] / n
            if alpha > 0:
                pixel = tuple(round(c / acc[3]) for c in acc[:3]) + (round(alpha * 255),)
            else:
                pixel = (0, 0, 0, 0)
            row.append(pixel)
        rows.append(row)
    return rows


# --- the light bulb of the tip dialog: 40 x 53 pixels, 16 colours --------------

PALETTE = [
    (0, 0, 0),  # 0 black
    (128, 0, 0),  # 1 dark red
    (0, 128, 0),  # 2 dark green
    (128, 128, 0),  # 3 olive
    (0, 0, 128),  # 4 navy
    (128, 0, 128),  # 5 purple
    (0, 128, 128),  # 6 teal
    (192, 192, 192),  # 7 silver
    (128, 128, 128),  # 8 grey
    (255, 0, 0),  # 9 red
    (0, 255, 0),  # 10 lime
    (255, 255, 0),  # 11 yellow
    (0, 0, 255),  # 12 blue
    (255, 0, 255),  # 13 fuchsia
    (0, 255, 255),  # 14 aqua
    (255, 255, 255),  # 15 white
]
BLACK, DARK_RED, OLIVE, SILVER, GREY, RED, YELLOW, WHITE = 0, 1, 3, 7, 8, 9, 11, 15


def bulb_layers():
    cx, cy = 20.0, 17.5
    glass_outline = [
        circle(cx, cy, 11),
        polygon([(12, 23), (28, 23), (25.5, 33), (14.5, 33)]),
    ]
    glass_fill = [
        circle(cx, cy, 10),
        polygon([(13, 23), (27, 23), (24.6, 32), (15.4, 32)]),
    ]
    layers = []
    # rays around the glass, none towards the base
    for degrees in (-25, 0, 35, 65, 90, 115, 145, 180, 205):
        a = math.radians(degrees)
        layers.append(
            (
                segment(
                    cx + 13.5 * math.cos(a),
                    cy - 13.5 * math.sin(a),
                    cx + 17 * math.cos(a),
                    cy - 17 * math.sin(a),
                    0.8,
                ),
                OLIVE,
            )
        )
    layers += [(shape, BLACK) for shape in glass_outline]
    layers += [(shape, YELLOW) for shape in glass_fill]
    # a glint on the glass
    layers.append((segment(14, 13, 15.5, 10.5, 0.7), WHITE))
    # the exclamation mark
    layers.append((polygon([(18.5, 10), (21.5, 10), (20.8, 20.5), (19.2, 20.5)]), RED))
    layers.append((circle(20, 25, 1.6), RED))
    # the screw cap: grey bands with dark grooves
    layers.append((rect(14.5, 33.5, 25.5, 41.5), GREY))
    for y in (35, 38, 41):
        layers.append((rect(14.5, y - 0.5, 25.5, y + 0.5), BLACK))
    layers.append((rect(15.5, 33.5, 24.5, 34.5), SILVER))
    layers.append((rect(15.5, 36.5, 24.5, 37.5), SILVER))
    layers.append((rect(15.5, 39.5, 24.5, 40.5), SILVER))
    layers.append((rect(17.5, 42, 22.5, 43.5), DARK_RED))
    # the small tiled base it stands on
    layers.append((rect(7.5, 44.5, 32.5, 52.5), BLACK))
    for column in range(4):
        for row_index in range(2):
            x0 = 8.5 + column * 6
            y0 = 45.5 + row_index * 3.5
            colour = SILVER if (column + row_index) % 2 == 0 else GREY
            layers.append((rect(x0, y0, x0 + 4.9, y0 + 2.6), colour))
    return layers


def draw_bulb():
    width, height = 40, 53
    layers = bulb_layers()
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            index = WHITE
            for inside, colour in layers:
                if inside(px + 0.5, py + 0.5):
                    index = colour
            row.append(index)
        rows.append(row)
    return width, height, rows


def main():
    for size in (16, 32, 48, 64):
        write_rgba_png(
            os.path.join(HERE, "lexikorn-%d.png" % size), size, size, draw_icon(size)
        )
    width, height, rows = draw_bulb()
    write_indexed_png(os.path.join(HERE, "bulb.png"), width, height, PALETTE, rows)


if __name__ == "__main__":
    main()
