#!/usr/bin/env python3
"""Tells whether pictures of message boxes show their text in glyphs.

A font that lacks a character draws its empty square for it, the same
square every time. The control picture is a box whose text is known to come
out in squares (its font is missing); the squares, side by side, give the
square's picture. A box passes when it shows text (at least MIN_SHAPES shapes
of ink inside it) and not one square, pixel for pixel.

Shapes are the connected pieces of ink (8-neighbourhood) that do not touch
the picture's edge (the frame and the caption bar do).

box_glyphs.py CONTROL PNG...: exit status 0 when every PNG passes, 1 when one
does not, 2 when CONTROL shows no squares.
"""
import subprocess
import sys

INK = 96  # grey levels below this are ink (text is black on light grey)
MIN_SHAPES = 8
# A control must show at least this many squares in a row.
MIN_SQUARES = 10


def parse_pgm(pgm):
    """Width, height and rows of grey levels of an 8-bit binary PGM."""
    fields, at = [], 0
    while len(fields) < 4:  # magic, width, height, maximum
        while at < len(pgm) and pgm[at:at + 1].isspace():
            at += 1
        start = at
        while at < len(pgm) and not pgm[at:at + 1].isspace():
            at += 1
        fields.append(pgm[start:at])
    at += 1
    if fields[0] != b"P5" or fields[3] != b"255":
        raise ValueError("not an 8-bit PGM picture")
    width, height = int(fields[1]), int(fields[2])
    data = pgm[at:at + width * height]
    if len(data) != width * height:
        raise ValueError("truncated PGM picture")
    return width, height, [data[y * width:(y + 1) * width] for y in range(height)]


def read_gray(path):
    pgm = subprocess.run(["convert", path, "-colorspace", "Gray", "-depth", "8", "pgm:-"],
                         check=True, capture_output=True).stdout
    return parse_pgm(pgm)


def shapes(width, height, rows):
    """The shapes of ink inside the picture, each as its cropped bitmap."""
    ink = [[v < INK for v in row] for row in rows]
    seen = [[False] * width for _ in range(height)]
    found = []
    for y0 in range(height):
        for x0 in range(width):
            if not ink[y0][x0] or seen[y0][x0]:
                continue
            seen[y0][x0] = True
            stack, pixels, edge = [(x0, y0)], [], False
            while stack:
                x, y = stack.pop()
                pixels.append((x, y))
                edge = edge or x in (0, width - 1) or y in (0, height - 1)
                for ny in (y - 1, y, y + 1):
                    for nx in (x - 1, x, x + 1):
                        if 0 <= nx < width and 0 <= ny < height and ink[ny][nx] and not seen[ny][nx]:
                            seen[ny][nx] = True
                            stack.append((nx, ny))
            if edge:
                continue
            left = min(x for x, _ in pixels)
            top = min(y for _, y in pixels)
            found.append(frozenset((x - left, y - top) for x, y in pixels))
    return found


def bitmap(shape):
    """A shape as rows of booleans over its bounding box."""
    width = max(x for x, _ in shape) + 1
    height = max(y for _, y in shape) + 1
    return [[(x, y) in shape for x in range(width)] for y in range(height)]


def square_of(control_shapes):
    """The square a missing glyph leaves, as rows of booleans, or None.

    Squares side by side touch, so a control's text is one wide shape: the
    widest one, whose columns repeat with the squares' advance. The square
    is one period of it, including the blank column between squares, if any.
    """
    if not control_shapes:
        return None
    rows = bitmap(max(control_shapes, key=lambda s: max(x for x, _ in s)))
    width = len(rows[0])
    columns = [tuple(r[x] for r in rows) for x in range(width)]
    for period in range(2, width // MIN_SQUARES + 1):
        if all(columns[x] == columns[x + period] for x in range(width - period)):
            return [r[:period] for r in rows]
    return None


def squares_in(width, height, rows, square):
    """How often the square appears in the picture, pixel for pixel."""
    ink = [[v < INK for v in row] for row in rows]
    w, h = len(square[0]), len(square)
    found = 0
    for y in range(height - h + 1):
        for x in range(width - w + 1):
            if all(ink[y + dy][x:x + w] == square[dy] for dy in range(h)):
                found += 1
    return found


def verdict(picture, square):
    """(passes, description) for one picture (width, height, rows)."""
    count = len(shapes(*picture))
    squares = squares_in(*picture, square)
    if count < MIN_SHAPES:
        what = "no text"
    elif squares:
        what = f"{squares} squares"
    else:
        what = "glyphs"
    return count >= MIN_SHAPES and squares == 0, f"{what} ({count} shapes)"


def main(args):
    if len(args) < 2:
        sys.exit(__doc__)
    control, boxes = args[0], args[1:]
    square = square_of(shapes(*read_gray(control)))
    if square is None:
        print(f"FAIL {control}: the control shows no squares to look for")
        return 2
    status = 0
    for path in boxes:
        passes, description = verdict(read_gray(path), square)
        if not passes:
            status = 1
        print(f"{'ok  ' if passes else 'FAIL'} {path}: {description}")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
