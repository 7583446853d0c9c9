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
    """A decoded picture: its scanlines with their filters undone, and how
    their samples give each pixel's colour."""

    def __init__(self, width, height, depth, colour_type, palette, lines):
        self.width = width
        self.height = height
        self.depth = depth
        self.colour_type = colour_type
        self.palette = palette
        self.lines = lines

    def row(self, y):
        """The colours of row y, as (red, green, blue) tuples."""
        channels = _CHANNELS[self.colour_type]
        samples = _samples(self.lines[y], self.depth, self.width * channels)
        if self.colour_type == 3:
            return [self.palette[index] for index in samples]
        if self.colour_type in (0, 4):
            top = (1 << self.depth) - 1
            return [(grey * 255 // top,) * 3 for grey in samples[::channels]]
        return [tuple(samples[i:i + 3]) for i in range(0, len(samples), channels)]

    def pixel(self, x, y):
        return self.row(y)[x]

    def colours(self):
        """Every colour the picture shows."""
        return {colour for y in range(self.height) for colour in self.row(y)}


def _palette_lines(picture, canonical):
    """The picture's scanlines with each palette index replaced by the
    number canonical gives its colour, so that the lines of two pictures
    with the same colours in other palette slots compare equal; nothing
    when the picture is not a palette picture or the numbers do not fit."""
    depth = picture.depth
    if picture.colour_type != 3 or depth > 8 or len(canonical) > (1 << depth):
        return None
    per_byte, mask = 8 // depth, (1 << depth) - 1
    slots = [canonical.get(colour, 0) for colour in picture.palette]
    slots += [0] * ((1 << depth) - len(slots))
    table = bytearray(256)
    for byte in range(256):
        packed = 0
        for field in range(per_byte):
            shift = 8 - depth * (field + 1)
            packed |= slots[(byte >> shift) & mask] << shift
        table[byte] = packed
    table = bytes(table)
    return [line.translate(table) for line in picture.lines]


def first_difference(one, other):
    """The first pixel (x, y), row by row, whose colour differs between the
    two pictures of one size; nothing when every pixel agrees."""
    if (one.width, one.height) != (other.width, other.height):
        raise ValueError("pictures of different sizes")
    colours = {}
    for picture in (one, other):
        for colour in picture.palette or []:
            colours.setdefault(colour, len(colours))
    quick = [_palette_lines(picture, colours) for picture in (one, other)]
    for y in range(one.height):
        # Equal translated lines are equal pixels; a row that differs there
        # (padding bits included) is compared pixel by pixel.
        if quick[0] is not None and quick[1] is not None and quick[0][y] == quick[1][y]:
            continue
        row, other_row = one.row(y), other.row(y)
        for x in range(one.width):
            if row[x] != other_row[x]:
                return x, y
    return None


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
        kind, line = raw[at], raw[at + 1:at + 1 + stride]
        at += 1 + stride
        if kind == 0:
            lines.append(line)
            previous = line
            continue
        line = bytearray(line)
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
        line = bytes(line)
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
    return Picture(width, height, depth, colour_type, palette, lines)


def read(path):
    with open(path, "rb") as f:
        return decode(f.read())
