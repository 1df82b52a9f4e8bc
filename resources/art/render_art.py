#!/usr/bin/env python3
"""Renders the program's artwork from the SVG sources in svg/ into rendered/:
icons (.ico), the swatch cursor (.cur), bitmaps (.bmp), toolbar strips and
file-type pictures (.png), animations (.avi), and art.rc, the resource script
that names them all. The rendered files are committed, so that a build needs
none of the tools used here: rsvg-convert (Debian librsvg2-bin) and
ImageMagick's convert. Run it again after changing a source or a table."""

import math
import os
import shutil
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SVG = os.path.join(HERE, "svg")
OUT = os.path.join(HERE, "rendered")
# How art.rc refers to the files: windres finds them through the repository
# root, an include folder of every target.
RC_PREFIX = "resources/art/rendered/"

# Looks derived from one source picture.
AS_IS, DISABLED, HOT, INACTIVE, INACTIVE_HOT = "as-is", "disabled", "hot", "inactive", "inactive-hot"
LOOK_ARGS = {
    AS_IS: [],
    DISABLED: ["-modulate", "110,0", "-channel", "A", "-evaluate", "multiply", "0.5", "+channel"],
    HOT: ["-modulate", "118,115"],
    INACTIVE: ["-modulate", "105,0"],
    INACTIVE_HOT: ["-modulate", "112,45"],
}

BUTTON_SIZES = [16, 24, 32]
DRIVE_SIZES = [16, 32, 48]
LOGO_SIZES = [16, 24, 32, 48, 64, 256]

# Icon resources: name -> (source, look, sizes). A name ending in 0 is the
# disabled picture of the name without it.
ICONS = {
    "OK": ("check", AS_IS, BUTTON_SIZES),
    "BROWSE": ("folder-browse", AS_IS, BUTTON_SIZES),
    "SKIP": ("skip", AS_IS, BUTTON_SIZES),
    "SKIP0": ("skip", DISABLED, BUTTON_SIZES),
    "CLOSE": ("cross", AS_IS, BUTTON_SIZES),
    "CLOSE0": ("cross", DISABLED, BUTTON_SIZES),
    "ACCEPT": ("check-circle", AS_IS, BUTTON_SIZES),
    "ACCEPT0": ("check-circle", DISABLED, BUTTON_SIZES),
    "NEXT": ("arrow-right", AS_IS, BUTTON_SIZES),
    "NEXT0": ("arrow-right", DISABLED, BUTTON_SIZES),
    "SAVEAS": ("save", AS_IS, BUTTON_SIZES),
    "SAVEAS0": ("save", DISABLED, BUTTON_SIZES),
    "DOOR-OPEN": ("door-open", AS_IS, BUTTON_SIZES),
    "DOOR-OPEN0": ("door-open", DISABLED, BUTTON_SIZES),
    "EYE-MINUS": ("eye-minus", AS_IS, BUTTON_SIZES),
    "DRIVE_SETTINGS": ("drive-settings", AS_IS, BUTTON_SIZES),
    "DRIVE_SETTINGS0": ("drive-settings", DISABLED, BUTTON_SIZES),
    "PLUSMINUS1": ("plusminus", AS_IS, BUTTON_SIZES),
    "PLUSMINUS0": ("plusminus", DISABLED, BUTTON_SIZES),
    "COPY": ("copy", AS_IS, BUTTON_SIZES),
    "RESCUE": ("rescue", AS_IS, BUTTON_SIZES),
    "UNDO": ("undo", AS_IS, BUTTON_SIZES),
    "RESTOREDRIVE": ("restore-drive", AS_IS, BUTTON_SIZES),
    "DETAILS": ("details", AS_IS, BUTTON_SIZES),
    "PLAY": ("play", AS_IS, BUTTON_SIZES),
    "PAUSE": ("pause", AS_IS, BUTTON_SIZES),
    "PAUSE0": ("pause", DISABLED, BUTTON_SIZES),
    "EXPLORE": ("explore", AS_IS, BUTTON_SIZES),
    "EXPLORE0": ("explore", DISABLED, BUTTON_SIZES),
    "CLOSESMALL": ("cross-small", AS_IS, BUTTON_SIZES),
    "THUMBS_0": ("thumbs", INACTIVE, BUTTON_SIZES),
    "THUMBS_A": ("thumbs", AS_IS, BUTTON_SIZES),
    "THUMBS_H": ("thumbs", HOT, BUTTON_SIZES),
    "THUMBS_ICON_INACTIVE_HOOVER": ("thumbs", INACTIVE_HOT, BUTTON_SIZES),
    "LIST_0": ("list", INACTIVE, BUTTON_SIZES),
    "LIST_A": ("list", AS_IS, BUTTON_SIZES),
    "LIST_H": ("list", HOT, BUTTON_SIZES),
    "LIST_0H": ("list", INACTIVE_HOT, BUTTON_SIZES),
    "TREE_FOLDER_16x16_0": ("tree-folder", INACTIVE, BUTTON_SIZES),
    "TREE_FOLDER_16x16": ("tree-folder", AS_IS, BUTTON_SIZES),
    "TREE_FOLDER_16x16_HOOVER": ("tree-folder", HOT, BUTTON_SIZES),
    "TREE_FOLDER_16x16_0_HOOVER": ("tree-folder", INACTIVE_HOT, BUTTON_SIZES),
    "DOUBLE_UP": ("double-up", AS_IS, BUTTON_SIZES),
    "DOUBLE_DOWN": ("double-down", AS_IS, BUTTON_SIZES),
    "LOAD": ("load", AS_IS, BUTTON_SIZES),
    "LOAD0": ("load", DISABLED, BUTTON_SIZES),
    "EXIT": ("exit", AS_IS, BUTTON_SIZES),
    "EXIT0": ("exit", DISABLED, BUTTON_SIZES),
    "BACK": ("arrow-left", AS_IS, BUTTON_SIZES),
    "BACK0": ("arrow-left", DISABLED, BUTTON_SIZES),
    "REFRESH": ("refresh", AS_IS, BUTTON_SIZES),
    "REFRESH0": ("refresh", DISABLED, BUTTON_SIZES),
    "TOOLS": ("tools", AS_IS, BUTTON_SIZES),
    "TOOLS0": ("tools", DISABLED, BUTTON_SIZES),
    "LOG_TIMER_x16": ("timer", AS_IS, BUTTON_SIZES),
    "LOG_OK_DONE_x16": ("check-circle", AS_IS, BUTTON_SIZES),
    "LOG_ERROR_x16": ("cross-circle", AS_IS, BUTTON_SIZES),
    "LOG_SKIP_x16": ("skip", AS_IS, BUTTON_SIZES),
    "TAB-001": ("computer", AS_IS, DRIVE_SIZES),
    "DRIVE": ("volume", AS_IS, DRIVE_SIZES),
    "PHYSICAL-DRIVE": ("hdd", AS_IS, DRIVE_SIZES),
    "SD-PENDRIVE": ("sd-card", AS_IS, DRIVE_SIZES),
    "USB-DRIVES": ("usb-stick", AS_IS, DRIVE_SIZES),
    "RAID": ("raid", AS_IS, DRIVE_SIZES),
    "CD-DRIVE": ("cd-drive", AS_IS, DRIVE_SIZES),
    "DRIVE-IMAGE": ("disk-image", AS_IS, DRIVE_SIZES),
    "FILE": ("document", AS_IS, BUTTON_SIZES + [48]),
    "FOLDER": ("folder", AS_IS, BUTTON_SIZES + [48]),
    "AAA": ("logo", AS_IS, LOGO_SIZES),
    "ORVICELLOGO": ("logo", AS_IS, [32, 48, 64]),
    "292": ("logo-search", AS_IS, [32, 48, 64]),
    "5": ("warning", AS_IS, [16, 32, 48]),
    "998": ("warning-dim", AS_IS, [16, 32, 48]),
    "308": ("hourglass", AS_IS, BUTTON_SIZES + [48]),
    "MENUDOWN": ("menu-down", AS_IS, [9]),
}
for base, source in [("HELP_16x16", "help"), ("INFO_16x16", "info"), ("BIN_16x16", "bin-full"),
                     ("BIN_EMPTY_16x16", "bin-empty"), ("BIN_RED_16x16", "bin-red"),
                     ("BIN_GREEN_16x16", "bin-green"), ("REVIEW_16x16", "star-on")]:
    ICONS[base] = (source, AS_IS, BUTTON_SIZES)
    ICONS[base + "_HOOVER"] = (source, HOT, BUTTON_SIZES)

# Toolbar strips: name -> (picture size, look, sources in picture order).
EXPLORER_TOOLBAR = ["arrow-left", "arrow-right", "arrow-up", "help", "list", "thumbs", "tree-folder", "filter",
                    "rescue", "save", "load", "refresh", "search", "scan", "scan-paused", "scan-running",
                    "scan-running-alt"]
STRIPS = {
    "TOOLBAR": (24, AS_IS, EXPLORER_TOOLBAR),
    "TOOLBAR-HOT": (24, HOT, EXPLORER_TOOLBAR),
    "TOOLBAR-DIS": (24, DISABLED, EXPLORER_TOOLBAR),
    "TOOLBAR-FIX": (16, AS_IS, ["partition-table", "drive-small", "boot-record", "check-circle"]),
}

# File-type pictures: resource name -> (label, band colour).
TYPE_PAGES = {
    "TYPE_LNK": ("LNK", "#2B7BD6"), "TYPE_CAT": ("CAT", "#6B5BB5"), "TYPE_GRP": ("GRP", "#3C4C5E"),
    "TYPE_URL": ("URL", "#1D8FA8"), "TYPE_VBE": ("VBE", "#B5542B"), "TYPE_SHS": ("SHS", "#8C6D3F"),
    "TYPE_WSF": ("WSF", "#2F8F5A"), "TYPE_WSH": ("WSH", "#3F7F8C"), "TYPE_JSE": ("JSE", "#C08A12"),
    "TYPE_PIF": ("PIF", "#5E6B78"), "TYPE_CER": ("CERT", "#C0392B"), "TYPE_XML": ("XML", "#D9762B"),
    "TYPE_VBS": ("VBS", "#7A4FB0"), "TYPE_JS": ("JS", "#D9A520"), "TYPE_CHM": ("CHM", "#1D5FA8"),
}

# Animations: name -> (template, width, height, background, frame substitutions).
def rotating(frames):
    return [{"@ANGLE@": f"{360.0 * i / frames:.1f}"} for i in range(frames)]

def pulsing_dots(frames):
    result = []
    for i in range(frames):
        phase = 2 * math.pi * i / frames
        result.append({f"@A{d}@": f"{0.25 + 0.75 * max(0.0, math.cos(phase - d * 2 * math.pi / 3)):.2f}"
                       for d in range(3)})
    return result

BUTTON_FACE = "#F0F0F0"
ANIMATIONS = {
    "SCAN": ("scan-anim.svg.in", 48, 48, BUTTON_FACE, rotating(16)),
    "CLOCK": ("clock-anim.svg.in", 32, 32, BUTTON_FACE, rotating(12)),
    "VISTAWAIT": ("wait-anim.svg.in", 32, 32, BUTTON_FACE, rotating(12)),
    "PROGRESSLOOP": ("progress-anim.svg.in", 240, 12, BUTTON_FACE,
                     [{"@OFFSET@": str(-60 + 20 * i)} for i in range(15)]),
    "DOTS": ("dots-anim.svg.in", 48, 16, "#FFFFFF", pulsing_dots(9)),
}


def run(*args, **kwargs):
    subprocess.run(args, check=True, **kwargs)


def render_svg(source_path, size, target, background=None):
    width, height = size if isinstance(size, tuple) else (size, size)
    args = ["rsvg-convert", "-w", str(width), "-h", str(height), "-o", target]
    if background:
        args += ["-b", background]
    run(*args, source_path)


def render_look(source, size, look, target, work):
    plain = os.path.join(work, f"{source}-{size}.png")
    if not os.path.exists(plain):
        render_svg(os.path.join(SVG, source + ".svg"), size, plain)
    run("convert", plain, *LOOK_ARGS[look], "-strip", "PNG32:" + target)


def rc_name(name):
    """A resource name as art.rc writes it: bare, since windres joins a quoted
    name to the file name of the line before, and in lower case, since
    windres takes upper-case words such as TOOLBAR for its own. Names are
    stored in upper case either way."""
    return name.lower()


def file_name(name):
    return name.replace("-", "_").lower()


def make_icons(work):
    lines = []
    for name, (source, look, sizes) in ICONS.items():
        frames = []
        for size in sizes:
            frame = os.path.join(work, f"{file_name(name)}-{size}.png")
            render_look(source, size, look, frame, work)
            frames.append(frame)
        target = os.path.join(OUT, "icons", file_name(name) + ".ico")
        run("convert", *frames, target)
        lines.append(f'{rc_name(name)} ICON "{RC_PREFIX}icons/{file_name(name)}.ico"')
    return lines


def make_strips(work):
    lines = []
    for name, (size, look, sources) in STRIPS.items():
        pictures = []
        for index, source in enumerate(sources):
            picture = os.path.join(work, f"{file_name(name)}-{index}.png")
            render_look(source, size, look, picture, work)
            pictures.append(picture)
        run("convert", *pictures, "+append", "+repage", "-strip", "PNG32:" + os.path.join(OUT, "strips", file_name(name) + ".png"))
        lines.append(f'{rc_name(name)} RCDATA "{RC_PREFIX}strips/{file_name(name)}.png"')
    return lines


def make_stars(work):
    """Twelve 80 x 16 pictures: 0 to 10 half stars, then five green stars for
    files whose content was verified."""
    on, off, verified = (os.path.join(work, f"star-{kind}.png") for kind in ("on", "off", "verified"))
    for path, source in ((on, "star-on"), (off, "star-off"), (verified, "star-verified")):
        render_svg(os.path.join(SVG, source + ".svg"), 16, path)
    half = os.path.join(work, "star-half.png")
    run("convert", off, "(", on, "-crop", "8x16+0+0", "+repage", ")", "-composite", "PNG32:" + half)
    pictures = []
    for rating in range(11):
        stars = [on] * (rating // 2) + ([half] if rating % 2 else [])
        stars += [off] * (5 - len(stars))
        picture = os.path.join(work, f"stars-{rating}.png")
        run("convert", *stars, "+append", "+repage", "-strip", "PNG32:" + picture)
        pictures.append(picture)
    picture = os.path.join(work, "stars-verified.png")
    run("convert", *([verified] * 5), "+append", "+repage", "-strip", "PNG32:" + picture)
    pictures.append(picture)
    run("convert", *pictures, "+append", "+repage", "-strip", "PNG32:" + os.path.join(OUT, "strips", "stars.png"))
    return [f'{rc_name("STARS")} RCDATA "{RC_PREFIX}strips/stars.png"']


def make_type_pages(work):
    with open(os.path.join(SVG, "type-page.svg.in")) as template_file:
        template = template_file.read()
    lines = []
    for name, (label, colour) in TYPE_PAGES.items():
        svg = os.path.join(work, name + ".svg")
        with open(svg, "w") as out:
            size = "30" if len(label) <= 3 else "24"
            out.write(template.replace("@LABEL@", label).replace("@COLOUR@", colour).replace("@SIZE@", size))
        png = os.path.join(work, name + ".png")
        render_svg(svg, 128, png)
        run("convert", png, "-strip", "PNG32:" + os.path.join(OUT, "types", file_name(name) + ".png"))
        lines.append(f'{rc_name(name)} RCDATA "{RC_PREFIX}types/{file_name(name)}.png"')
    return lines


# Bitmaps: name -> (source, size, background, colour type). The sort arrows
# of list headers (for common controls older than version 6, which draw
# none) lie on the 3-D grey of a palette, which loading them with
# LR_LOADMAP3DCOLORS turns into the header's own face colour.
BITMAPS = {
    "ICON_LOGO": ("logo", (64, 64), "#FFFFFF", "TrueColor"),
    "PREVIEW_FAILED": ("preview-failed", (192, 144), "#FFFFFF", "TrueColor"),
    "1111": ("sort-up", (8, 8), "#C0C0C0", "Palette"),
    "1112": ("sort-down", (8, 8), "#C0C0C0", "Palette"),
}


def make_bitmaps(work):
    lines = []
    for name, (source, size, background, colour_type) in BITMAPS.items():
        png = os.path.join(work, name + ".png")
        render_svg(os.path.join(SVG, source + ".svg"), size, png, background=background)
        target = os.path.join(OUT, "bitmaps", file_name(name) + ".bmp")
        run("convert", png, "-alpha", "off", "-type", colour_type, "BMP3:" + target)
        lines.append(f'{rc_name(name)} BITMAP "{RC_PREFIX}bitmaps/{file_name(name)}.bmp"')
    return lines


# Language flags: language name -> source. They are not resources: each
# language's "<name>.ico" and highlighted "<name>-H.ico" lie beside its
# language file, where the build installs them.
FLAGS = {"English": "flag-english"}
LANGUAGE = os.path.join(HERE, "..", "language")


def make_flags(work):
    for name, source in FLAGS.items():
        for look, suffix in ((AS_IS, ""), (HOT, "-H")):
            frame = os.path.join(work, f"flag-{name}{suffix}.png")
            render_look(source, 16, look, frame, work)
            run("convert", frame, os.path.join(LANGUAGE, name + suffix + ".ico"))


def make_cursor(work):
    png = os.path.join(work, "swatch-cursor.png")
    render_svg(os.path.join(SVG, "swatch-cursor.svg"), 32, png)
    ico = os.path.join(work, "swatch-cursor.ico")
    run("convert", png, ico)
    # A cursor file is an icon file with type 2 and the hot spot in place of
    # the planes and bit count: the arrow's tip, top left.
    with open(ico, "rb") as source:
        data = bytearray(source.read())
    struct.pack_into("<H", data, 2, 2)
    struct.pack_into("<HH", data, 6 + 4, 2, 2)
    with open(os.path.join(OUT, "cursors", "swatch.cur"), "wb") as out:
        out.write(data)
    return [f'3 CURSOR "{RC_PREFIX}cursors/swatch.cur"']


def write_avi(path, width, height, frames, frames_per_second=10):
    """An uncompressed 24-bit AVI, which the animation control plays without
    any codec."""
    row = (width * 3 + 3) & ~3
    frame_size = row * height
    movi = b"".join(b"00db" + struct.pack("<I", frame_size) + frame for frame in frames)
    index = b"".join(b"00db" + struct.pack("<III", 0x10, 4 + i * (8 + frame_size), frame_size)
                     for i in range(len(frames)))
    avih = struct.pack("<IIIIIIIIII4I", 1000000 // frames_per_second, frame_size * frames_per_second, 0, 0x10,
                       len(frames), 0, 1, frame_size, width, height, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, frames_per_second, 0, len(frames),
                       frame_size, 0xFFFFFFFF, 0, 0, 0, width, height)
    strf = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, frame_size, 0, 0, 0, 0)

    def chunk(tag, body):
        return tag + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")

    def listing(kind, body):
        return chunk(b"LIST", kind + body)

    strl = listing(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf))
    hdrl = listing(b"hdrl", chunk(b"avih", avih) + strl)
    riff = chunk(b"RIFF", b"AVI " + hdrl + listing(b"movi", movi) + chunk(b"idx1", index))
    with open(path, "wb") as out:
        out.write(riff)


def make_animations(work):
    lines = []
    for name, (template_name, width, height, background, substitutions) in ANIMATIONS.items():
        with open(os.path.join(SVG, template_name)) as template_file:
            template = template_file.read()
        frames = []
        for number, values in enumerate(substitutions):
            text = template
            for key, value in values.items():
                text = text.replace(key, value)
            svg = os.path.join(work, f"{name}-{number}.svg")
            with open(svg, "w") as out:
                out.write(text)
            png = os.path.join(work, f"{name}-{number}.png")
            render_svg(svg, (width, height), png, background=background)
            # Bottom-up rows of blue, green, red, as a DIB stores them.
            pixels = subprocess.run(["convert", png, "-flip", "bgr:-"], check=True, capture_output=True).stdout
            padding = b"\0" * (((width * 3 + 3) & ~3) - width * 3)
            frames.append(b"".join(pixels[y * width * 3:(y + 1) * width * 3] + padding for y in range(height)))
        write_avi(os.path.join(OUT, "animations", file_name(name) + ".avi"), width, height, frames)
        lines.append(f'{rc_name(name)} AVI "{RC_PREFIX}animations/{file_name(name)}.avi"')
    return lines


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    for folder in ("icons", "strips", "types", "bitmaps", "cursors", "animations"):
        os.makedirs(os.path.join(OUT, folder))
    with tempfile.TemporaryDirectory() as work:
        lines = (make_icons(work) + make_strips(work) + make_stars(work) + make_type_pages(work) +
                 make_bitmaps(work) + make_cursor(work) + make_animations(work))
        make_flags(work)
    with open(os.path.join(OUT, "art.rc"), "w") as rc:
        rc.write("// The program's pictures, rendered from resources/art/svg by render_art.py.\n")
        rc.write("// Do not edit: run the script again.\n\n")
        rc.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
