# Writes the binary 3D samples no Debian tool writes: LightWave objects
# (an IFF form of tags, a layer, points and polygons) and Blender files with
# 64-bit and 32-bit block headers in either byte order, of a few blocks and
# the end block.
import struct


def iff_chunk(tag, body):
    pad = b"\0" if len(body) % 2 else b""
    return tag + struct.pack(">I", len(body)) + body + pad


def lightwave(path, surfaces):
    points = b"".join(struct.pack(">3f", x, y, z) for x, y, z in [(0, 0, 0), (1, 0, 0), (0, 1, 0)])
    polygons = b"FACE" + struct.pack(">HHHH", 3, 0, 1, 2)
    body = b"LWO2"
    body += iff_chunk(b"TAGS", b"".join(name + b"\0" * (2 - len(name) % 2) for name in surfaces))
    body += iff_chunk(b"LAYR", struct.pack(">HH3f", 0, 0, 0, 0, 0) + b"cube\0")
    body += iff_chunk(b"PNTS", points)
    body += iff_chunk(b"POLS", polygons)
    open(path, "wb").write(b"FORM" + struct.pack(">I", len(body)) + body)


def blender(path, pointer_bytes, big_endian):
    order = ">" if big_endian else "<"
    header = b"BLENDER" + (b"-" if pointer_bytes == 8 else b"_") + (b"V" if big_endian else b"v") + b"279"
    pointer = "Q" if pointer_bytes == 8 else "I"

    def block(code, data, address):
        return code + struct.pack(order + "I" + pointer + "II", len(data), address, 0, 1) + data

    body = block(b"REND", b"\x01" * 72, 0x1000)
    body += block(b"GLOB", b"\x02" * 1100, 0x2000)
    body += block(b"OB\0\0", b"\x03" * 5000, 0x3000)
    body += block(b"DNA1", b"SDNANAME" + b"\x04" * 300, 0x4000)
    body += block(b"ENDB", b"", 0)
    open(path, "wb").write(header + body)


lightwave("triangle.lwo", [b"Default", b"Red"])
blender("scene64.blend", 8, False)
blender("scene32.blend", 4, False)
blender("scene32-big-endian.blend", 4, True)
