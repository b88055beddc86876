#!/usr/bin/env python3
"""Reads a screenshot of the game's window back as the text mode's dots.

    window_picture.py SHOT.ppm COLUMN ROW TEXT FOREGROUND BACKGROUND

Succeeds when the cells from COLUMN, ROW (counted from 1) show TEXT dot by
dot: the VGA font's glyph of each character (from the vgabios package) in
FOREGROUND (hex RRGGBB, or "any": one colour for all of the text, which
may be the background's), every other dot of the 9x16 cell in BACKGROUND. The
picture of 720x400 dots is found where the window puts it, the largest 4:3
rectangle, centred; each dot is read at a pixel that it covers whole (a dot
that covers none, below twice the size, is passed over). Otherwise prints
what differs and fails.
"""

import sys

VGA_BIOS = "/usr/share/vgabios/vgabios.bin"
VGA_FONT_OFFSET = 9592  # of the 8x16 table in the packaged vgabios.bin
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
    with open(VGA_BIOS, "rb") as bios:
        table = bios.read()[VGA_FONT_OFFSET:VGA_FONT_OFFSET + 4096]
    if table[219 * 16:220 * 16] != b"\xff" * 16 or not any(table[65 * 16:66 * 16]):
        raise SystemExit(f"{VGA_BIOS}: no VGA font at byte {VGA_FONT_OFFSET}")
    return {ord(character): list(table[code * 16:code * 16 + 16])
            for character, code in ((character, character.encode("cp437")[0]) for character in characters)}


def whole_pixel(dot, dots, pixels):
    """A pixel that the dot covers whole, or None."""
    start, end = dot * pixels / dots, (dot + 1) * pixels / dots
    pixel = int(start) if start == int(start) else int(start) + 1
    return pixel if pixel + 1 <= end else None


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
    background = background.upper()
    colours = {background: "."}
    errors, checked = [], 0
    for offset, character in enumerate(text):
        glyph = font.get(ord(character), [0] * 16)
        seen = []
        for dot_row in range(16):
            bits = glyph[dot_row] << 1
            if character in JOINING:
                bits |= glyph[dot_row] & 1
            line = ""
            y = whole_pixel((row - 1) * 16 + dot_row, PICTURE_HEIGHT, fitted_height)
            for dot in range(9):
                x = whole_pixel((column - 1 + offset) * 9 + dot, PICTURE_WIDTH, fitted_width)
                if x is None or y is None:
                    line += " "
                    continue
                index = ((top + y) * width + left + x) * 3
                found = pixels[index:index + 3].hex().upper()
                lit = bits >> (8 - dot) & 1
                if lit and foreground.lower() == "any" and found != background:
                    foreground = found
                # Text in "any" colour that shows nowhere is in the background's.
                expected = (foreground.upper() if foreground.lower() != "any" else background) if lit else background
                colours.setdefault(foreground.upper(), "#")
                line += colours.get(found, "?")
                checked += 1
                if found != expected and len(errors) < 5:
                    errors.append(f"{character!r} at column {column + offset}: dot {dot} of dot row {dot_row} "
                                  f"is {found}, not {expected}")
            seen.append(line)
        if errors:
            print("\n".join(errors))
            print(f"the cell of {character!r} as seen (# {foreground}, . {background}, ? other):")
            print("\n".join(seen))
            return 1
    if checked < len(text) * 9 * 16 // 4:
        print(f"only {checked} dots of {len(text) * 9 * 16} lie whole in a pixel")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
