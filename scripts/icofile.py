# Writes an .ico file of our own from a drawing function: 32-bit BMP entries for the small sizes
# (every Windows and Wine reads those), PNG for 256. The icon scripts of the program and of the
# game simulator use it.
import io
import struct


def _bmp_entry(im):
    # Bottom-up BGRA rows, then the 1-bit AND mask, with the height doubled as the format wants.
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


def _png_entry(im):
    buf = io.BytesIO()
    im.save(buf, format="PNG")
    return buf.getvalue()


def write_ico(path, draw, sizes):
    """Writes the icon drawn by draw(size) at each of `sizes` to `path`."""
    entries = [(s, _png_entry(draw(s)) if s >= 256 else _bmp_entry(draw(s))) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for s, data in entries:
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in entries:
        out += data
    with open(path, "wb") as f:
        f.write(out)
