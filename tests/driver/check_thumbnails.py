#!/usr/bin/env python3
"""The driver's thumbnail command end to end on fixture images: every
video and picture file of each image (and each file a deep scan carves
from it) gives a BMP that decodes, has the requested box and is not
blank; a damaged or cut copy (a path with "/Damaged/" or with "cut",
"truncated", "damaged" or "broken" in its name) ends cleanly within the
time limit, with or without a picture, never with a crash; the videos
NO_PICTURE names give none. At least one picture of the images must be
drawn from its camera's Exif thumbnail (the tiles' fast path).

  check_thumbnails.py <orvicel-driver> <work folder> <image>[:<carved>] ...

<carved>: how many carved files of the image must give a picture at least.
"""
import json
import os
import shutil
import subprocess
import sys

BOXES = [(192, 144), (97, 203)]
DAMAGED_WORDS = ("cut", "truncated", "damaged", "broken")
SECONDS = 60
# Every frame flat grey; the test card only after more packets than a
# thumbnail reads.
NO_PICTURE = ("grey.mp4", "card after 1560 black frames.mkv")


def thumbnail(driver, image, entry, out, box):
    if os.path.exists(out):
        os.remove(out)
    done = subprocess.run([driver, "thumbnail", image, entry, out, "--size", f"{box[0]}x{box[1]}"],
                          capture_output=True, text=True, timeout=SECONDS)
    lines = done.stdout.strip().splitlines()
    return done.returncode, json.loads(lines[-1]) if lines else None, done.stderr


def listed_files(driver, image):
    done = subprocess.run([driver, "list", image], capture_output=True, text=True, timeout=SECONDS, check=True)
    rows = [json.loads(line) for line in done.stdout.splitlines()[1:]]
    return [row["path"] for row in rows if row["kind"] == "file"]


def bmp_pixels(data):
    """(width, height, rgb bytes) of a 24-bit BMP, read independently of the
    program's writer; top-down or bottom-up."""
    if data[:2] != b"BM" or int.from_bytes(data[2:6], "little") != len(data):
        raise ValueError("not a whole BMP")
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little", signed=True)
    height = int.from_bytes(data[22:26], "little", signed=True)
    if int.from_bytes(data[28:30], "little") != 24 or int.from_bytes(data[30:34], "little") != 0:
        raise ValueError("not an uncompressed 24-bit BMP")
    stride = (width * 3 + 3) // 4 * 4
    rows = [data[offset + r * stride: offset + r * stride + width * 3] for r in range(abs(height))]
    if any(len(row) != width * 3 for row in rows):
        raise ValueError("pixel rows cut short")
    if height > 0:
        rows.reverse()
    rgb = bytearray()
    for row in rows:
        for i in range(0, len(row), 3):
            rgb += bytes((row[i + 2], row[i + 1], row[i]))
    return width, abs(height), bytes(rgb)


def decoded_by_ffmpeg(source, frames, box):
    """The pixels of `frames` BMPs of the box at `source` (a file, or an
    image2 pattern of numbered files) as Debian's ffmpeg decodes them, one
    frame after another."""
    done = subprocess.run(["ffmpeg", "-v", "error", "-f", "image2", "-i", source, "-fps_mode", "passthrough",
                           "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], capture_output=True, timeout=SECONDS)
    if done.returncode != 0 or len(done.stdout) != frames * box[0] * box[1] * 3:
        raise ValueError(f"ffmpeg does not decode it: {done.stderr.decode(errors='replace').strip()}")
    return done.stdout


class IndependentDecoding:
    """Every BMP of the right size decoded again by Debian's ffmpeg, when it
    is there, and its pixels held against the check's own reading. One
    ffmpeg run per box decodes all of that box's BMPs, since starting
    ffmpeg costs more than the decode of a tile; only when that run fails
    does each BMP get a run of its own, to name the one it fails on."""

    def __init__(self, work):
        self.folder = os.path.join(work, "decoded")
        self.enabled = shutil.which("ffmpeg") is not None
        self.kept = {}  # box: [(what, rgb)], in the order of the numbered copies

    def keep(self, out, box, what, rgb):
        if not self.enabled:
            return
        pictures = self.kept.setdefault(box, [])
        shutil.copyfile(out, self.copy(box, len(pictures)))
        pictures.append((what, rgb))

    def copy(self, box, number):
        folder = os.path.join(self.folder, f"{box[0]}x{box[1]}")
        os.makedirs(folder, exist_ok=True)
        return os.path.join(folder, "%05d.bmp" % number)

    def problems(self):
        found = []
        for box, pictures in self.kept.items():
            frame = box[0] * box[1] * 3
            try:
                decoded = decoded_by_ffmpeg(os.path.join(os.path.dirname(self.copy(box, 0)), "%05d.bmp"),
                                            len(pictures), box)
            except ValueError:
                decoded = None
            for number, (what, rgb) in enumerate(pictures):
                try:
                    independent = (decoded[number * frame:(number + 1) * frame] if decoded is not None
                                   else decoded_by_ffmpeg(self.copy(box, number), 1, box))
                except ValueError as error:
                    found.append(f"{what}: {error}")
                    continue
                if independent != rgb:
                    found.append(f"{what}: ffmpeg decodes other pixels")
        return found


def has_content(rgb):
    """Whether the canvas is more than one flat colour. The black margins
    count here, so a dark picture that the program's own test (over the
    picture alone) passed is not called blank for the box it sits in."""
    lumas = [(299 * rgb[i] + 587 * rgb[i + 1] + 114 * rgb[i + 2]) // 1000 for i in range(0, len(rgb), 3)]
    mean = sum(lumas) / len(lumas)
    deviation = (sum((v - mean) ** 2 for v in lumas) / len(lumas)) ** 0.5
    return deviation >= 12


def problems_of_picture(out, box, what, decoding):
    with open(out, "rb") as f:
        width, height, rgb = bmp_pixels(f.read())
    if (width, height) != box:
        return [f"{width}x{height}, not {box[0]}x{box[1]}"]
    decoding.keep(out, box, what, rgb)
    return [] if has_content(rgb) else ["blank"]


def check_entry(driver, image, entry, name, out, failures, thumbnails_used, decoding):
    """Returns whether the entry gave a picture; None when it is neither a
    video nor a picture. Adds the pictures drawn from an Exif thumbnail to
    `thumbnails_used`."""
    damaged = "/Damaged/" in name or any(word in os.path.basename(name).lower() for word in DAMAGED_WORDS)
    blank = os.path.basename(name) in NO_PICTURE
    made_any = False
    for box in BOXES:
        try:
            code, line, stderr = thumbnail(driver, image, entry, out, box)
        except subprocess.TimeoutExpired:
            failures.append(f"{name}: no end within {SECONDS} s")
            return False
        if line is not None and line.get("preview") == "not_a_picture":
            return None
        what = f"{name} in {box[0]}x{box[1]}"
        if code < 0 or code > 1 or line is None:
            failures.append(f"{what}: exit {code}, {stderr.strip()}")
            continue
        if code == 1:
            if os.path.exists(out):
                failures.append(f"{what}: a file written for a failure")
            if not damaged and not blank:
                failures.append(f"{what}: no picture ({line['outcome']})")
            continue
        if blank:
            failures.append(f"{what}: a picture where none is due")
        if line.get("exif_thumbnail"):
            thumbnails_used.append(what)
        try:
            failures += [f"{what}: {problem}" for problem in problems_of_picture(out, box, what, decoding)]
        except ValueError as error:
            failures.append(f"{what}: {error}")
        made_any = True
    return made_any


def main():
    driver, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    out = os.path.join(work, "thumbnail.bmp")
    failures = []
    thumbnails_used = []
    decoding = IndependentDecoding(work)
    checked = 0
    for argument in sys.argv[3:]:
        image, _, carved = argument.partition(":")
        for path in listed_files(driver, image):
            if check_entry(driver, image, path, path, out, failures, thumbnails_used, decoding) is not None:
                checked += 1
        carved_made = 0
        number = 1
        while True:
            code, line, _ = thumbnail(driver, image, str(number), out, BOXES[0])
            if code == 2 and line is None:
                break
            made = check_entry(driver, image, str(number), line["path"] if line else str(number), out, failures,
                               thumbnails_used, decoding)
            carved_made += 1 if made else 0
            checked += 1 if made is not None else 0
            number += 1
        if carved_made < int(carved or 0):
            failures.append(f"{image}: {carved_made} carved files gave a picture, not {carved}")
    failures += decoding.problems()
    if not thumbnails_used:
        failures.append("no picture was drawn from its camera's Exif thumbnail")
    for failure in failures:
        print(failure)
    print(f"{checked} entries checked, {len(thumbnails_used)} drawn from an Exif thumbnail, {len(failures)} failures")
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
