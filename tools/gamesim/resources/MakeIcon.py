#!/usr/bin/python3
# Draws the game simulator's icon (coloured blocks rising from a planet under a night sky), unlike
# Orbelshutter's camera so that the two windows are told apart at a glance, and writes GameSim.ico
# beside this script.
import io
import os
import struct

from PIL import Image, ImageDraw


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


def bmp_entry(im):
    # A 32-bit BMP entry (every Windows and Wine reads those): bottom-up BGRA rows, then the
    # 1-bit AND mask, with the height doubled as the format wants.
    s = im.size[0]
    px = im.load()
    header = struct.pack("<IiiHHIIiiII", 40, s, s * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = bytearray()
    for y in range(s - 1, -1, -1):
        for x in range(s):
            r, g, b, a = px[x, y]
            rows += bytes((b, g, r, a))
    stride = ((s + 31) // 32) * 4
    mask = bytearray()
    for y in range(s - 1, -1, -1):
        bits = bytearray(stride)
        for x in range(s):
            if px[x, y][3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(rows) + bytes(mask)


def png_entry(im):
    buf = io.BytesIO()
    im.save(buf, format="PNG")
    return buf.getvalue()


entries = [(s, png_entry(draw(s)) if s >= 256 else bmp_entry(draw(s))) for s in (16, 24, 32, 48, 256)]
out = struct.pack("<HHH", 0, 1, len(entries))
offset = 6 + 16 * len(entries)
for s, data in entries:
    out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
for _, data in entries:
    out += data
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "GameSim.ico"), "wb") as f:
    f.write(out)
