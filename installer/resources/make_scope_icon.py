#!/usr/bin/env python3
"""Draws the installer's icon, a small radar scope, into a Windows .ico file.

The icon holds nine images: 16, 32 and 48 pixels square, each at 4, 8 and 24
bits per pixel, so Windows finds a fitting one for every place and display.
The picture: a black disc with a grey rim, two green range rings, a bright
sweep line towards the upper right with a fading trail behind it, and a dot
in the centre. Outside the disc the icon is transparent.

Only the standard library is used; the output is the same on every run, and
the generated file is kept in the repository next to this script.

    python3 make_scope_icon.py PelmoraSetup.ico
"""

import math
import struct
import sys

SIZES_PX = (16, 32, 48)
BIT_DEPTHS = (4, 8, 24)
SAMPLES_PER_AXIS = 4  # supersampling, for smooth edges in the 24-bit images

BLACK = (0, 0, 0)
RIM_GREY = (160, 160, 160)
RING_GREEN = (0, 150, 0)
SWEEP_GREEN = (80, 255, 80)
SWEEP_ANGLE_RAD = math.radians(-50)  # measured from east, negative is up on screen
TRAIL_RAD = math.radians(70)         # the fading glow behind the sweep line

# The 16 colours of the standard Windows palette, as the 4-bit images use them.
VGA_PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def eight_bit_palette():
    """The VGA colours, then ramps of green and grey, padded to 256 entries."""
    palette = list(VGA_PALETTE)
    palette += [(level // 3, level, level // 3) for level in range(8, 256, 8)]
    palette += [(level, level, level) for level in range(8, 256, 8)]
    palette += [(0, 0, 0)] * (256 - len(palette))
    return palette


def mix(base, top, weight):
    return tuple(round(b + (t - b) * weight) for b, t in zip(base, top))


def scope_colour(x, y, size):
    """Colour at the point (x, y) in pixels, or None outside the disc."""
    centre = size / 2
    dx, dy = x - centre, y - centre
    distance = math.hypot(dx, dy)
    radius = size / 2 - 0.25
    if distance > radius:
        return None
    stroke = max(1.0, size / 16)
    colour = BLACK
    angle_behind = (SWEEP_ANGLE_RAD - math.atan2(dy, dx)) % (2 * math.pi)
    if angle_behind < TRAIL_RAD:
        colour = mix(BLACK, RING_GREEN, 0.45 * (1 - angle_behind / TRAIL_RAD))
    for ring in (radius / 3, 2 * radius / 3):
        if abs(distance - ring) < stroke / 2:
            colour = RING_GREEN
    along = dx * math.cos(SWEEP_ANGLE_RAD) + dy * math.sin(SWEEP_ANGLE_RAD)
    across = -dx * math.sin(SWEEP_ANGLE_RAD) + dy * math.cos(SWEEP_ANGLE_RAD)
    if along > 0 and abs(across) < stroke / 2 or distance < stroke:
        colour = SWEEP_GREEN
    if distance > radius - stroke:
        colour = RIM_GREY
    return colour


def render(size):
    """Rows of (colour, opaque) pairs, top row first, averaged over samples."""
    rows = []
    samples = SAMPLES_PER_AXIS * SAMPLES_PER_AXIS
    for py in range(size):
        row = []
        for px in range(size):
            hits = []
            for sy in range(SAMPLES_PER_AXIS):
                for sx in range(SAMPLES_PER_AXIS):
                    colour = scope_colour(px + (sx + 0.5) / SAMPLES_PER_AXIS,
                                          py + (sy + 0.5) / SAMPLES_PER_AXIS, size)
                    if colour is not None:
                        hits.append(colour)
            opaque = len(hits) * 2 >= samples
            average = tuple(round(sum(c[i] for c in hits) / len(hits)) for i in range(3)) if hits else BLACK
            row.append((average, opaque))
        rows.append(row)
    return rows


def nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], colour)))


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def colour_rows(rows, bits):
    """The image's colour bitmap, bottom row first, each row padded to 4 bytes."""
    palette = VGA_PALETTE if bits == 4 else eight_bit_palette() if bits == 8 else None
    out = []
    for row in reversed(rows):
        colours = [colour if opaque else BLACK for colour, opaque in row]
        if bits == 24:
            data = b"".join(bytes((b, g, r)) for r, g, b in colours)
        else:
            indices = [nearest(palette, c) for c in colours]
            if bits == 4:
                indices += [0] * (len(indices) % 2)
                data = bytes((indices[i] << 4) | indices[i + 1] for i in range(0, len(indices), 2))
            else:
                data = bytes(indices)
        out.append(padded(data))
    return b"".join(out), palette


def mask_rows(rows):
    """The transparency mask: bit 1 where the picture is see-through."""
    out = []
    for row in reversed(rows):
        bits = [0 if opaque else 1 for _, opaque in row]
        bits += [0] * (-len(bits) % 8)
        data = bytes(sum(bit << (7 - i) for i, bit in enumerate(bits[j:j + 8]))
                     for j in range(0, len(bits), 8))
        out.append(padded(data))
    return b"".join(out)


def icon_image(size, bits):
    rows = render(size)
    pixels, palette = colour_rows(rows, bits)
    mask = mask_rows(rows)
    palette_bytes = b"".join(bytes((b, g, r, 0)) for r, g, b in palette) if palette else b""
    # The height counts the colour bitmap and the mask together.
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0,
                         len(pixels) + len(mask), 0, 0, len(palette) if palette else 0, 0)
    return header + palette_bytes + pixels + mask


def icon_file():
    images = [(size, bits, icon_image(size, bits)) for bits in BIT_DEPTHS for size in SIZES_PX]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, bits, data in images:
        colour_count = 16 if bits == 4 else 0
        entries += struct.pack("<BBBBHHII", size, size, colour_count, 0, 1, bits, len(data), offset)
        offset += len(data)
    return directory + entries + b"".join(data for _, _, data in images)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_scope_icon.py OUTPUT.ico")
    with open(sys.argv[1], "wb") as output:
        output.write(icon_file())
