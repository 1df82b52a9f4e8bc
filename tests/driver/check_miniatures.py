#!/usr/bin/env python3
"""The driver's miniature recovery end to end on fixture images: each file
gets the picture its tile shows, checked against the truth. A camera RAW or
TIFF file's miniature is its largest embedded preview byte for byte (the
fixture's previews file names it); a JPEG's is its Exif thumbnail byte for
byte, as parsed here from the file the plain recovery saves; drawn pictures
and video frames are BMPs of the tile's size. The counts line agrees with
the files written, and files without a miniature are counted.

  check_miniatures.py <orvicel-driver> <work folder> <fixture sources> <images folder>
"""
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys

SECONDS = 300
SUFFIXES = {".thumbnail.jpg": "exif_thumbnail", ".preview.jpg": "raw_preview",
            ".miniature.bmp": "drawn_picture", ".frame.bmp": "video_frame"}
TILE = (192, 144)


def run(driver, *words):
    done = subprocess.run([driver, *words], capture_output=True, text=True, timeout=SECONDS)
    if done.returncode != 0:
        sys.exit(f"{' '.join(words)} exited {done.returncode}: {done.stderr}")
    return [json.loads(line) for line in done.stdout.splitlines() if line.startswith("{")]


def exif_thumbnail(jpeg):
    """IFD1's JPEG of the Exif segment, or None."""
    at = 2
    while at + 4 <= len(jpeg) and jpeg[at] == 0xFF:
        marker, length = jpeg[at + 1], struct.unpack(">H", jpeg[at + 2:at + 4])[0]
        if marker == 0xDA:
            return None
        body = jpeg[at + 4:at + 2 + length]
        if marker == 0xE1 and body.startswith(b"Exif\x00\x00"):
            tiff = body[6:]
            order = "<" if tiff[:2] == b"II" else ">"
            ifd0 = struct.unpack(order + "I", tiff[4:8])[0]
            count = struct.unpack(order + "H", tiff[ifd0:ifd0 + 2])[0]
            ifd1 = struct.unpack(order + "I", tiff[ifd0 + 2 + 12 * count:ifd0 + 6 + 12 * count])[0]
            if ifd1 == 0:
                return None
            fields = {}
            for i in range(struct.unpack(order + "H", tiff[ifd1:ifd1 + 2])[0]):
                tag, kind, _n, value = struct.unpack(order + "HHII", tiff[ifd1 + 2 + 12 * i:ifd1 + 14 + 12 * i])
                fields[tag] = value if kind == 4 else value & 0xFFFF if order == "<" else value >> 16
            if 0x201 in fields and 0x202 in fields:
                return tiff[fields[0x201]:fields[0x201] + fields[0x202]]
            return None
        at += 2 + length
    return None


def bmp_size(data):
    if data[:2] != b"BM":
        return None
    width, height = struct.unpack("<ii", data[18:26])
    return width, abs(height)


def previews(fixtures, name):
    rows = {}
    with open(os.path.join(fixtures, f"{name}.previews.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or line.startswith("path\t"):
                continue
            path, outcome, _offset, _length, sha = line.rstrip("\n").split("\t")
            rows[path] = (outcome, sha)
    return rows


def truth_of(truth, path):
    """A path's row; a deleted FAT entry's name lost its first character."""
    if path in truth:
        return truth[path]
    folder, leaf = path.rsplit("/", 1)
    for known, row in truth.items():
        known_folder, known_leaf = known.rsplit("/", 1)
        if known_folder == folder and known_leaf[1:] == leaf[1:]:
            return row
    return (None, None)


def miniatures_of(folder):
    made = {}
    for root, _dirs, files in os.walk(folder):
        for name in files:
            for suffix, kind in SUFFIXES.items():
                if name.endswith(suffix):
                    path = "/" + os.path.relpath(os.path.join(root, name[:-len(suffix)]), folder).replace(os.sep, "/")
                    with open(os.path.join(root, name), "rb") as f:
                        made[path] = (kind, f.read())
    return made


def check(driver, work, image, fixtures, truth_name):
    failures = []
    base = os.path.basename(image).split(".")[0]
    plain, mini = os.path.join(work, base + "-files"), os.path.join(work, base + "-miniatures")
    for folder in (plain, mini):
        shutil.rmtree(folder, ignore_errors=True)
    run(driver, "recover", image, plain)
    lines = run(driver, "recover", image, mini, "--miniatures")
    counts = lines[-1]
    entries = [line for line in lines[:-1] if line.get("kind") == "file"]
    made = miniatures_of(mini)
    by_kind = {kind: sum(1 for k, _ in made.values() if k == kind) for kind in SUFFIXES.values()}
    for kind, count in by_kind.items():
        if counts[kind] != count:
            failures.append(f"{base}: {counts[kind]} {kind} counted, {count} written")
    without = sum(1 for entry in entries if entry["path"] not in made)
    if counts["without_miniature"] != without:
        failures.append(f"{base}: {counts['without_miniature']} counted without a miniature, {without} seen")
    if without == 0 or not made:
        failures.append(f"{base}: expected files with and without miniatures")

    truth = previews(fixtures, truth_name) if truth_name else {}
    for path, (kind, data) in sorted(made.items()):
        if kind in ("drawn_picture", "video_frame"):
            if bmp_size(data) != TILE:
                failures.append(f"{path}: {kind} is not a {TILE} BMP")
        elif kind == "raw_preview":
            outcome, sha = truth_of(truth, path)
            if "/Damaged/" not in path and (outcome != "found" or hashlib.sha256(data).hexdigest() != sha):
                failures.append(f"{path}: the preview saved is not the file's largest embedded preview")
        elif kind == "exif_thumbnail":
            with open(os.path.join(plain, path.lstrip("/")), "rb") as f:
                expected = exif_thumbnail(f.read())
            if expected != data:
                failures.append(f"{path}: the thumbnail saved is not the Exif thumbnail as stored")
    print(f"{base}: {counts}")
    return failures, by_kind


def main():
    driver, work, fixtures, images = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    failures, pictures = check(driver, work, os.path.join(images, "fat32-pictures.img"), fixtures, "fat32-pictures")
    more, videos = check(driver, work, os.path.join(images, "videos.img"), fixtures, None)
    failures += more
    if pictures["exif_thumbnail"] < 1 or pictures["raw_preview"] < 5 or pictures["drawn_picture"] < 1:
        failures.append(f"too few stored miniatures: {pictures}")
    if videos["video_frame"] < 3:
        failures.append(f"too few video frames: {videos}")
    for failure in failures:
        print("FAIL", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
