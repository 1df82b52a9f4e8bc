#!/usr/bin/env python3
"""Every sample file of the format analysers' tests, carved through the test
driver: the samples (made by real tools, see each family's make-samples.sh)
are written at sector boundaries into seeded noise, every third one directly
behind the one before, and the driver's carve must give back each one
byte-exact, at its sector, with the type its extension names (or the type
the catalogue refines it to), and named from its own tags where it has
them. Copies of one sample are written under numbered names in the order
they lie.

usage: check_analyser_samples.py DRIVER WORK_FOLDER SAMPLE_FOLDER...
"""
import hashlib
import lzma
import os
import random
import sys

from carved_items import carve_by_sector

SECTOR = 512
SEED = 11

# Files of the data folders that are no samples of a file of their own.
NOT_FILES = {"disc.iso.length", "disc.iso.pvd"}

# The type the driver reports where the catalogue names the format
# otherwise than the sample's extension.
REPORTED_TYPE = {"vob": "mpg", "j2k": "jp2"}

# Samples found at their sector but not byte-exact, and why.
NOT_BYTE_EXACT = {
    # A camera photo is a TIFF whose end nothing states: its item ends
    # where the next file begins.
    "nikon.tif": "nef",
    "leica.tif": "dng",
    "panasonic.tif": "rw2",
    # FLAC has no size analyser: its hit is sized by the distance to the
    # next file (its finisher names it).
    "tone.flac": "flac",
    # Written to a pipe, their sizes were never filled in: the sound runs
    # on to where the next file begins.
    "streamed.wav": "wav",
    "streamed.au": "au",
}

# The names that the samples' own tags give their files: ID3 artist and
# title, Vorbis comments of FLAC, the iTunes title and artist of M4A, the
# Office core properties' title (its "&" stored as "&amp;").
NAMED = {
    "tagged.mp3": "Dvořák - Largo.mp3",
    "tone.flac": "Dvorak - Largo.flac",
    "tagged.m4a": "Largo - Dvorak.m4a",
    "titled.docx": "Výroční zpráva & plán.docx",
}

# Samples no analyser may accept, and why.
NOT_FOUND = {
    # Shorter than the shortest transport stream the analyser accepts
    # (128 KiB): a few packets are too easily found in noise.
    "tiny.ts",
}


def load(folders):
    samples = []
    for folder in folders:
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if name.endswith((".sh", ".py")) or os.path.isdir(path):
                continue
            with open(path, "rb") as f:
                data = f.read()
            if name.endswith(".xz"):
                data, name = lzma.decompress(data), name[:-3]
            if name not in NOT_FILES:
                samples.append((name, data))
    return samples


def check_same_names(driver, work, samples, rng):
    """Three copies of a tagged sample carry one found name: the files are
    numbered in the order the items lie on the volume, whatever order the
    driver's writers finish in."""
    name = "tagged.mp3"
    data = dict(samples)[name]
    image = bytearray(rng.randbytes(SECTOR * 16))
    sectors = []
    for _ in range(3):
        sectors.append(len(image) // SECTOR)
        image += data + rng.randbytes(-len(data) % SECTOR + SECTOR * rng.randrange(1, 50))
    image_path = os.path.join(work, "same-names.img")
    with open(image_path, "wb") as f:
        f.write(image)
    by_sector = carve_by_sector(driver, image_path, os.path.join(work, "same-names"))
    if by_sector is None:
        return ["the carve of three same-named files failed"]
    wanted = hashlib.sha256(data).hexdigest()
    expected = [NAMED[name], "2~" + NAMED[name], "3~" + NAMED[name]]
    files = [[os.path.basename(i.get("file")) for i in by_sector.get(sector, []) if i.get("sha256") == wanted]
             for sector in sectors]
    if files != [[file] for file in expected]:
        return [f"three copies of {name} were written as {files}, not {expected}"]
    return []


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    driver, work, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(work, exist_ok=True)
    rng = random.Random(SEED)
    samples = load(folders)
    rng.shuffle(samples)
    image = bytearray(rng.randbytes(SECTOR * 16))
    placed = []
    for i, (name, data) in enumerate(samples):
        placed.append((name, len(image) // SECTOR, data))
        image += data + rng.randbytes(-len(data) % SECTOR)
        if i % 3 != 2:
            image += rng.randbytes(SECTOR * rng.randrange(1, 50))
    image_path = os.path.join(work, "analyser-samples.img")
    with open(image_path, "wb") as f:
        f.write(image)
    by_sector = carve_by_sector(driver, image_path, os.path.join(work, "carved"))
    if by_sector is None:
        return 1
    failures = []
    for name, sector, data in placed:
        found = by_sector.get(sector, [])
        extension = name.rsplit(".", 1)[-1].lower()
        if name in NOT_FOUND:
            continue
        if name in NAMED and not any(i.get("name") == NAMED[name] for i in found):
            failures.append(f"{name} at {sector}: not named {NAMED[name]} (found {[i.get('name') for i in found]})")
        if name in NOT_BYTE_EXACT:
            if not any(i["type"].lower() == NOT_BYTE_EXACT[name] for i in found):
                failures.append(f"{name} at {sector}: no {NOT_BYTE_EXACT[name]} item there (found {found})")
            continue
        wanted = hashlib.sha256(data).hexdigest()
        exact = [i for i in found if i.get("sha256") == wanted]
        if not exact:
            failures.append(f"{name} at {sector}: not byte-exact (found {[(i['type'], i['size']) for i in found]})")
        elif exact[0]["type"].lower() != REPORTED_TYPE.get(extension, extension):
            failures.append(f"{name} at {sector}: typed {exact[0]['type']}")
    failures += check_same_names(driver, work, samples, rng)
    print(f"{len(placed)} samples, {len(failures)} failures")
    for failure in failures:
        print("  " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
