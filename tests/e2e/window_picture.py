#!/usr/bin/env python3
"""Reads a screenshot of the game's window back as the text mode's dots.

    window_picture.py SHOT.ppm COLUMN ROW TEXT FOREGROUND BACKGROUND

Succeeds when the cells from COLUMN, ROW (counted from 1) show TEXT dot by
dot: Unifont's glyph of each character in FOREGROUND (hex RRGGBB), every
other dot of the 9x16 cell in BACKGROUND. The picture of 720x400 dots is
found where the window puts it, the largest 4:3 rectangle, centred.
Otherwise prints what differs and fails.
"""

import sys

UNIFONT = "/usr/share/unifont/unifont.hex"
# The characters of codes 192-223, whose ninth column repeats the eighth.
JOINING = "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
PICTURE_WIDTH, PICTURE_HEIGHT = 720, 400


def read_ppm(path):
    with open(path, "rb") as file:
        data = file.read()
    fields, position = [], 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"{path}: not a PPM picture of 8-bit colours")
    return int(fields[1]), int(fields[2]), data[position + 1:]


def glyphs(characters):
    wanted = {ord(character) for character in characters}
    found = {}
    with open(UNIFONT, encoding="ascii") as font:
        for line in font:
            code, _, digits = line.strip().partition(":")
            if int(code, 16) in wanted and len(digits) == 32:
                found[int(code, 16)] = [int(digits[index:index + 2], 16) for index in range(0, 32, 2)]
    return found


def fit_four_by_three(width, height):
    if width * 3 >= height * 4:
        fitted_width, fitted_height = height * 4 // 3, height
    else:
        fitted_width, fitted_height = width, width * 3 // 4
    return (width - fitted_width) // 2, (height - fitted_height) // 2, fitted_width, fitted_height


def main():
    path, column, row, text, foreground, background = sys.argv[1:]
    column, row = int(column), int(row)
    width, height, pixels = read_ppm(path)
    left, top, fitted_width, fitted_height = fit_four_by_three(width, height)
    font = glyphs(text)
    colours = {foreground.upper(): "#", background.upper(): "."}
    errors = []
    for offset, character in enumerate(text):
        glyph = font.get(ord(character), [0] * 16)
        seen = []
        for dot_row in range(16):
            bits = glyph[dot_row] << 1
            if character in JOINING:
                bits |= glyph[dot_row] & 1
            line = ""
            for dot in range(9):
                # The middle of the dot as the window scaled it.
                x = left + int(((column - 1 + offset) * 9 + dot + 0.5) * fitted_width / PICTURE_WIDTH)
                y = top + int(((row - 1) * 16 + dot_row + 0.5) * fitted_height / PICTURE_HEIGHT)
                index = (y * width + x) * 3
                found = pixels[index:index + 3].hex().upper()
                expected = foreground.upper() if bits >> (8 - dot) & 1 else background.upper()
                line += colours.get(found, "?")
                if found != expected and len(errors) < 5:
                    errors.append(f"{character!r} at column {column + offset}: dot {dot} of dot row {dot_row} "
                                  f"is {found}, not {expected}")
            seen.append(line)
        if errors:
            print("\n".join(errors))
            print(f"the cell of {character!r} as seen (# {foreground}, . {background}, ? other):")
            print("\n".join(seen))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
