#!/usr/bin/python3
# Draws the program icon (a camera with an aperture) and writes Orbelshutter.ico beside this script.
import math
import os
from PIL import Image, ImageDraw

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

sizes = [16, 24, 32, 48, 64, 256]

# Our own ICO: 32-bit BMP entries for the small sizes (every Windows and Wine reads those),
# PNG for 256.
import io, struct
entries = []
for s in sizes:
    im = draw(s)
    if s >= 256:
        buf = io.BytesIO(); im.save(buf, format="PNG"); data = buf.getvalue()
    else:
        px = im.load()
        header = struct.pack("<IiiHHIIiiII", 40, s, s * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        rows = b""
        for y in range(s - 1, -1, -1):
            for x in range(s):
                r, g, b, a = px[x, y]
                rows += bytes((b, g, r, a))
        mask_stride = ((s + 31) // 32) * 4
        mask = b""
        for y in range(s - 1, -1, -1):
            bits = bytearray(mask_stride)
            for x in range(s):
                if px[x, y][3] < 128:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bits)
        data = header + rows + mask
    entries.append((s, data))
out = struct.pack("<HHH", 0, 1, len(entries))
offset = 6 + 16 * len(entries)
for s, data in entries:
    out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
for s, data in entries:
    out += data
open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Orbelshutter.ico"), "wb").write(out)
