#!/usr/bin/env python3
"""Tests of box_glyphs on small drawn pictures."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import box_glyphs  # noqa: E402

LIGHT, DARK = 240, 0
SQUARE = ["####", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", "####"]
# Letter-like pieces, all different from the square.
GLYPHS = [
    ["#...", "#...", "#...", "#...", "#...", "#...", "#...", "####"],
    ["####", "#...", "#...", "###.", "#...", "#...", "#...", "####"],
    [".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#", "#..#"],
    ["#..#", "#..#", "#..#", "####", "#..#", "#..#", "#..#", "#..#"],
    ["###.", "#..#", "#..#", "###.", "#...", "#...", "#...", "#..."],
    ["####", ".#..", ".#..", ".#..", ".#..", ".#..", ".#..", ".#.."],
    ["#...", "#...", "#...", "####", "#..#", "#..#", "#..#", "####"],
    ["####", "...#", "..#.", ".#..", "#...", "#...", "#...", "####"],
    [".##.", "#..#", "#...", ".##.", "...#", "...#", "#..#", ".##."],
]


def picture(line, width=80, height=20):
    """A box: a dark frame around light grey, `line` (bitmaps) drawn at row 6."""
    rows = [[LIGHT] * width for _ in range(height)]
    for x in range(width):
        rows[0][x] = rows[height - 1][x] = DARK
    for y in range(height):
        rows[y][0] = rows[y][width - 1] = DARK
    x = 3
    for glyph in line:
        for dy, text in enumerate(glyph):
            for dx, c in enumerate(text):
                if c == "#":
                    rows[6 + dy][x + dx] = DARK
        x += len(glyph[0]) + (0 if glyph is SQUARE else 1)
    return width, height, [bytes(r) for r in rows]


def as_bitmap(text_rows):
    return [[c == "#" for c in r] for r in text_rows]


class BoxGlyphsTest(unittest.TestCase):
    def test_the_square_comes_from_a_row_of_squares(self):
        control = picture([SQUARE] * 12)
        self.assertEqual(box_glyphs.square_of(box_glyphs.shapes(*control)), as_bitmap(SQUARE))
        # Too few squares, or none, make no control.
        self.assertIsNone(box_glyphs.square_of(box_glyphs.shapes(*picture([SQUARE] * 3))))
        self.assertIsNone(box_glyphs.square_of(box_glyphs.shapes(*picture(GLYPHS))))
        self.assertIsNone(box_glyphs.square_of([]))

    def test_a_box_passes_with_glyphs_and_fails_with_squares_or_no_text(self):
        square = as_bitmap(SQUARE)
        cases = [
            (GLYPHS, True, "glyphs"),
            (GLYPHS[:4] + [SQUARE] + GLYPHS[4:], False, "1 squares"),  # one missing glyph
            ([SQUARE] * 10, False, "no text"),  # all squares: one shape
            ([], False, "no text"),  # a blank box
            (GLYPHS[:3], False, "no text"),
        ]
        for line, passes, what in cases:
            with self.subTest(what=what, glyphs=len(line)):
                result, description = box_glyphs.verdict(picture(line), square)
                self.assertEqual(result, passes, description)
                self.assertTrue(description.startswith(what), description)

    def test_pgm_pictures_are_read_and_checked(self):
        width, height, rows = picture(GLYPHS)
        pgm = b"P5\n%d %d\n255\n" % (width, height) + b"".join(rows)
        self.assertEqual(box_glyphs.parse_pgm(pgm), (width, height, rows))
        with self.assertRaises(ValueError):
            box_glyphs.parse_pgm(pgm[:-1])
        with self.assertRaises(ValueError):
            box_glyphs.parse_pgm(b"P2\n1 1\n255\n0")


if __name__ == "__main__":
    unittest.main()
