"""A small PNG reader for the pictures ansilove draws: it decodes a file into
its width, its height and the colour of every pixel as (red, green, blue), so
that two pictures can be compared by what they show and not by their bytes
(two encoders, or one encoder given two palettes, write different bytes for
the same picture).

It reads what the PNG standard calls colour types 0 (grey), 2 (truecolour),
3 (palette) and 6 (truecolour with alpha) at the usual bit depths, without
interlacing; anything else is refused with ValueError rather than guessed."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"

# Samples per pixel of each colour type.
_CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


class Picture:
    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        # One tuple of (red, green, blue) per pixel, row by row.
        self.rows = rows

    def pixel(self, x, y):
        return self.rows[y][x]


def _chunks(data):
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG file")
    at = len(SIGNATURE)
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc, = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"chunk {kind!r}: bad CRC")
        yield kind, body
        if kind == b"IEND":
            return
        at += 12 + length
    raise ValueError("no IEND chunk")


def _paeth(left, up, up_left):
    estimate = left + up - up_left
    distance_left, distance_up = abs(estimate - left), abs(estimate - up)
    distance_up_left = abs(estimate - up_left)
    if distance_left <= distance_up and distance_left <= distance_up_left:
        return left
    return up if distance_up <= distance_up_left else up_left


def _unfilter(raw, height, stride, step):
    """The scanlines' bytes with each line's filter (PNG's five) undone."""
    lines, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            up_left = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + _paeth(left, up, up_left)) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown filter type {kind}")
        lines.append(line)
        previous = line
    return lines


def _samples(line, depth, count):
    if depth == 8:
        return list(line[:count])
    if depth == 16:
        return [line[2 * i] for i in range(count)]  # the high byte is enough here
    per_byte, mask = 8 // depth, (1 << depth) - 1
    return [(line[i // per_byte] >> (8 - depth * (i % per_byte + 1))) & mask
            for i in range(count)]


def decode(data):
    """The Picture held by the bytes of a PNG file."""
    header, palette, compressed = None, None, []
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            compressed.append(body)
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour_type, _, _, interlace = header
    if colour_type not in _CHANNELS or interlace != 0:
        raise ValueError(f"colour type {colour_type}, interlace {interlace}: not read here")
    if colour_type == 3 and palette is None:
        raise ValueError("palette picture without PLTE")
    channels = _CHANNELS[colour_type]
    bits = depth * channels
    stride, step = (width * bits + 7) // 8, max(1, bits // 8)
    lines = _unfilter(zlib.decompress(b"".join(compressed)), height, stride, step)
    top = (1 << depth) - 1
    rows = []
    for line in lines:
        samples = _samples(line, depth, width * channels)
        if colour_type == 3:
            rows.append(tuple(palette[index] for index in samples))
        elif colour_type in (0, 4):
            grey = samples[::channels]
            rows.append(tuple((g * 255 // top,) * 3 for g in grey))
        else:
            rows.append(tuple(tuple(samples[i:i + 3])
                              for i in range(0, len(samples), channels)))
    return Picture(width, height, rows)


def read(path):
    with open(path, "rb") as f:
        return decode(f.read())
