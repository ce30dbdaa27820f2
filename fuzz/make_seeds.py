#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Usage: fuzz/make_seeds.py BUILD_DIR   (BUILD_DIR/data holds the shipped files)

The seeds are small hand-made files that reach the edges of each format:
short, empty, oversized, extreme values (some cut from the shipped files).
The shipped data files themselves are seeds too, but the build copies them
(BUILD/fuzz/seeds/, fuzz/CMakeLists.txt), so that they are never stale.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def shipped(build, name):
    with open(os.path.join(build, "data", name), "rb") as f:
        return f.read()


def letter(size, dots):
    return bytes([size]) + bytes(dots)


def font_seeds(build):
    font = shipped(build, "FONTLOW.DAT")
    write("font", "empty.dat", b"")
    write("font", "cut_record.dat", font[: 65 * 10 + 17])
    wide = b"".join(letter(255, [255] * 64) for _ in range(100))
    write("font", "wide_bright.dat", wide)
    ramp = b"".join(letter(k % 10, [(k + i) % 17 for i in range(64)]) for k in range(100))
    write("font", "ramp.dat", ramp + b"\xff" * 700)  # longer than the table


def palette_file(rgb, num, sections, sizes):
    data = bytes(rgb)
    data += struct.pack("<h", num)
    data += struct.pack("<32h", *sections)
    data += struct.pack("<32h", *sizes)
    return data


def palette_seeds(build):
    write("palette", "colours_only.dat", bytes(range(256)) * 3)
    write("palette", "empty.dat", b"")
    extreme = palette_file([63] * 768, -1, [-32768, 32767] * 16, [32767, -32768] * 16)
    write("palette", "extreme.dat", extreme)
    wrap = palette_file([255] * 768, 32, [250 - s for s in range(32)], [s for s in range(32)])
    write("palette", "wrapping.dat", wrap + b"tail")


def object_file(vertices, planes, counts=None):
    nv, np_ = counts if counts else (len(vertices), len(planes))
    data = bytes(104) + struct.pack("<hh", nv, np_)
    for v in vertices:
        data += struct.pack("<3d", *v)
    for flag, a, b, c, d, colour in planes:
        data += struct.pack("<B4HB", flag, a, b, c, d, colour)
    return data


def object_seeds(build):
    tetra = [(0, 0, 0.1), (0.5, 0, 0.1), (0, 0.5, 0.1), (0.1, 0.1, 0.6)]
    faces = [(0, 0, 1, 2, 3, 2), (1, 0, 1, 3, 2, 3), (0, 1, 2, 3, 0, 4), (0, 0, 2, 3, 1, 0)]
    write("object", "tetrahedron.3d", object_file(tetra, faces))
    write("object", "empty_object.3d", object_file([], []))
    write("object", "negative_counts.3d", object_file([], [], counts=(-5, -32768)))
    write("object", "short.3d", object_file(tetra, faces)[:150])
    write("object", "header_only.3d", bytes(104))
    flat = [(0, 0, 0), (1, 0, 0), (0, 1, 0)]
    write("object", "on_the_ground.3d", object_file(flat, [(0, 0, 1, 2, 0, 1)]))
    tall = [(-1, -1, 5), (1, -1, 5), (0, 1, 20), (0, 0, -3)]
    write("object", "above_the_light.3d",
          object_file(tall, [(0, 0, 1, 2, 3, 1), (0, 1, 2, 3, 0, 2)]))
    far = [(1e300, 0, 0), (-1e300, 1e300, 0), (0, 0, 1e-300)]
    write("object", "huge_coordinates.3d", object_file(far, [(0, 0, 1, 2, 2, 1)]))
    same = [(0.2, 0.2, 0.2)] * 3
    write("object", "degenerate.3d", object_file(same, [(0, 0, 1, 2, 0, 1)] * 3))


def key_seeds():
    write("keys", "form.txt", b"x{wait 300}abc{Enter}{Down}{Up}{Esc}")
    write("keys", "named.txt",
          b"{Enter}{Esc}{Bksp}{Tab}{Up}{Down}{Left}{Right}{Home}{End}{PgUp}{PgDn}"
          b"{Ins}{Del}{F1}{F10}{F11}{F12}{Ctrl+A}{Alt+z}{Ctrl+Bksp}{{")
    write("keys", "numbers.txt", b"{Key 1}{Key 255}{Ext 0}{Ext 255}{wait 1000000000}{wait 0}")
    write("keys", "mouse.txt", b"{Move 0 0}{Move -32768 32767}{Press L}{Release R}{press r}")
    write("keys", "wrapped.txt", b"line one\r\nline two\n{ENTER}{esc}")
    write("keys", "bad.txt", b"abc{Foo}def")
    write("keys", "unclosed.txt", b"{wait 10{Enter}")


# The sequences that once crashed libtermkey or left its key unwritten. The
# first byte of each seed chooses the terminal (0 xterm, 1 tmux, 2 the
# console, 3 screen), the second where the link cuts the rest.
TERMINAL_CRASHES = [b"\x1b[ A", b'\x1b["F', b"\x1b[$F", b'\x1b[1"F', b'\x9b"F',
                    b"\x1b[27;5;-1~", b"\x1b[;2u", b"\x1b[?1;3;0S", b"\x1b[>0;0;0D"]


def terminal_input_seeds():
    keys = (b"ab\xc3\xa9\r\t\x7f\x1b\x1bx\x1b[A\x1b[1;5D\x1bOP\x1b[3~\x1b[24;2~\x1b[Z"
            b"\x1b[27;5;97~\x1b[97;5u\x1a\x1b")
    for term, name in enumerate(["xterm", "tmux", "console", "screen"]):
        write("terminal_input", "keys_%s.bin" % name, bytes([term, 3]) + keys)
    write("terminal_input", "mouse.bin",
          b"\x00\x05\x1b[<0;12;5M\x1b[<32;13;5M\x1b[<0;13;5m\x1b[<64;1;1M")
    write("terminal_input", "paste.bin", b"\x00\x09a\x1b[200~x\x1b[Ay\r\n\x1b[201~b\x1b[200~cut")
    write("terminal_input", "replies.bin",
          b"\x00\x07\x1b_Gi=31;OK\x1b\\\x1bP1$r0m\x1b\\\x1b]11;rgb:0/0/0\x07\x1b[?62;4c"
          b"\x1b[6;20;10t\x1b[4;600;800t\x1b[?1;0;256S\x1b[I")
    write("terminal_input", "broken.bin",
          b"\x00\x02\xc3q\xe0\x80\x80\xed\xa0\x80\xff\x85\x9c\x90\x8fA\x1b[12\rq\x1bPab"
          b"\x1b[A\x1b_x\x18q\x1b[1;5")
    write("terminal_input", "crashes.bin", b"\x00\x04" + b"".join(TERMINAL_CRASHES))
    folder = os.path.join(HERE, "regressions", "terminal_input")
    os.makedirs(folder, exist_ok=True)
    for n, crash in enumerate(TERMINAL_CRASHES):
        with open(os.path.join(folder, "crash_%d.bin" % n), "wb") as f:
            f.write(b"\x00\x00" + crash)


def plain_letters_seeds():
    write("plain_letters", "letters", "Café Zürich It’s ☺".encode())
    write("plain_letters", "broken", b"a\xc3 \xed\xa0\x80\xf4\x90\x80\x80\xef\xbc\x9a\t\r\n")
    write("plain_letters", "empty", b"")


def psf1(mode, height, glyph_row=0x3C):
    glyphs = 512 if mode & 1 else 256
    return bytes([0x36, 0x04, mode, height]) + bytes([glyph_row]) * (glyphs * height)


def psf2(glyphs, width, height, table=b""):
    row_bytes = (width + 7) // 8
    header = struct.pack("<8I", 0x864AB572, 0, 32, 1 if table else 0, glyphs,
                         row_bytes * height, height, width)
    return header + bytes([0xA5]) * (glyphs * row_bytes * height) + table


def console_font_seeds():
    # PSF1: plain, with a Unicode table (one code a glyph, 0xFFFF ends each),
    # 512 glyphs, short, cut inside the glyphs.
    table = b"".join(struct.pack("<HH", g, 0xFFFF) for g in range(256))
    write("console_font", "psf1.psf", psf1(0x00, 16))
    write("console_font", "psf1_table.psf", psf1(0x02, 16) + table)
    write("console_font", "psf1_512.psf", psf1(0x01, 8))
    write("console_font", "psf1_cut.psf", psf1(0x00, 16)[:1000])
    # PSF2: a UTF-8 table with a sequence, wide and tall glyphs, too many glyphs.
    utf8 = b"".join(chr(0x41 + g).encode() + b"\xfe\xcc\x81\xff" for g in range(4))
    write("console_font", "psf2_table.psf", psf2(4, 10, 18, utf8))
    write("console_font", "psf2_plain.psf", psf2(256, 8, 16))
    write("console_font", "psf2_huge_count.psf",
          struct.pack("<8I", 0x864AB572, 0, 32, 0, 0xFFFFFFFF, 16, 16, 8))
    write("console_font", "empty.psf", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    font_seeds(build)
    palette_seeds(build)
    object_seeds(build)
    key_seeds()
    terminal_input_seeds()
    console_font_seeds()
    plain_letters_seeds()


if __name__ == "__main__":
    main()
