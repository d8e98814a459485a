#!/usr/bin/python3
# Draws the game simulator's icon (coloured blocks rising from a planet under a night sky), unlike
# Orbelshutter's camera so that the two windows are told apart at a glance, and writes GameSim.ico
# beside this script.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts"))
from icofile import write_ico  # noqa: E402

from PIL import Image, ImageDraw  # noqa: E402


def draw(size):
    S = 1024
    im = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((40, 40, 984, 984), radius=180, fill=(22, 30, 70, 255))
    # the planet's rim across the bottom
    d.ellipse((-300, 700, 1324, 1700), fill=(70, 150, 90, 255))
    d.ellipse((-300, 760, 1324, 1760), fill=(40, 110, 70, 255))
    # three columns of blocks, the middle one launched upwards
    colours = [(240, 70, 70), (255, 200, 40), (60, 170, 255), (170, 90, 230)]
    block = 140
    gap = 18
    columns = [(200, [0, 1]), (442, [2, 3, 0, 1]), (684, [3, 2])]
    for x, stack in columns:
        bottom = 800 if len(stack) < 4 else 730
        for i, c in enumerate(stack):
            top = bottom - (i + 1) * (block + gap)
            d.rounded_rectangle((x, top, x + block, top + block), radius=28, fill=colours[c] + (255,))
            d.rounded_rectangle((x + 24, top + 20, x + block - 24, top + 52), radius=14,
                                fill=(255, 255, 255, 110))
    # the flame under the launched column
    d.polygon([(452, 740), (572, 740), (512, 870)], fill=(255, 150, 30, 255))
    d.polygon([(480, 740), (544, 740), (512, 815)], fill=(255, 240, 150, 255))
    # everything inside the rounded square only
    shape = Image.new("L", (S, S), 0)
    ImageDraw.Draw(shape).rounded_rectangle((40, 40, 984, 984), radius=180, fill=255)
    im.putalpha(Image.composite(im.getchannel("A"), shape, shape))
    return im.resize((size, size), Image.LANCZOS)


write_ico(os.path.join(os.path.dirname(os.path.abspath(__file__)), "GameSim.ico"), draw, (16, 24, 32, 48, 256))
