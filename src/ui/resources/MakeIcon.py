#!/usr/bin/python3
# Draws the program icon (a camera with an aperture) and writes Orbelshutter.ico beside this script.
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts"))
from icofile import write_ico  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

def draw(size):
    S = 1024
    im = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    # camera body with a viewfinder bump
    d.rounded_rectangle((300, 150, 560, 300), radius=50, fill=(52, 62, 84, 255))
    d.rounded_rectangle((60, 230, 964, 880), radius=130, fill=(52, 62, 84, 255))
    d.rounded_rectangle((100, 270, 924, 840), radius=100, fill=(74, 88, 118, 255))
    # flash
    d.rounded_rectangle((740, 310, 860, 380), radius=20, fill=(255, 196, 64, 255))
    # lens: silver ring, dark glass, six aperture blades
    cx, cy, r = 512, 560, 260
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(214, 220, 230, 255))
    r2 = 215
    d.ellipse((cx - r2, cy - r2, cx + r2, cy + r2), fill=(24, 28, 40, 255))
    blades = 6
    for i in range(blades):
        a0 = math.radians(i * 60 + 15)
        a1 = math.radians(i * 60 + 75)
        inner = 95
        p = [(cx + r2 * math.cos(a0), cy + r2 * math.sin(a0)),
             (cx + r2 * math.cos(a1), cy + r2 * math.sin(a1)),
             (cx + inner * math.cos(a1 - math.radians(40)), cy + inner * math.sin(a1 - math.radians(40))),
             (cx + inner * math.cos(a0 - math.radians(40)), cy + inner * math.sin(a0 - math.radians(40)))]
        shade = 70 + 14 * i
        d.polygon(p, fill=(shade, shade + 12, shade + 40, 255), outline=(20, 22, 30, 255))
    # the opening: a bright hexagon
    hexagon = [(cx + 80 * math.cos(math.radians(k * 60 + 5)), cy + 80 * math.sin(math.radians(k * 60 + 5))) for k in range(6)]
    d.polygon(hexagon, fill=(120, 200, 255, 255))
    d.ellipse((cx - 40 - 20, cy - 40 - 30, cx - 40 + 20, cy - 40 + 10), fill=(235, 248, 255, 255))
    return im.resize((size, size), Image.LANCZOS)

write_ico(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Orbelshutter.ico"), draw,
          [16, 24, 32, 48, 64, 256])
