#!/usr/bin/env python3
"""End-to-end check of the search in results through the test driver.

For each fixture volume the driver searches as the explorer's search box
and advanced-search dialog do, and each search's hits are held against the
truth computed from the fixture's truth file: the names, kinds, sizes and
states it lists, and the contents of its files, made again with gen.py
(the fixture scripts' generator; a file counts as known when the bytes
made again have the truth's SHA-256).

- names with wildcards ("*.txt", a part of a name), file masks;
- sizes at least / at most, with a name;
- the display filter that shows deleted files only;
- the directory attribute;
- content: 8-bit text ignoring case and exactly, whole words in 8-bit and
  UTF-16 text, HEX bytes that span every cluster boundary of a fragmented
  file, and 8-bit and UTF-16 text that spans every cluster boundary of a
  fragmented text file (found only when the fragments are read in the
  file's order);
- a refused form (an odd HEX length).

Every existing entry the truth expects must be a hit, and no existing entry
it does not expect may be one. Deleted entries are held to the expectation
where their bytes are their own (names, sizes); a deleted file's content may
have been written over, so its content hits are not judged. On FAT a
deleted name that lost its first letter may show '_' there. On NTFS the
search walks the whole record list (paths are "Lost files/<name>"), so
entries are matched by name; its system files and empty files (which the
MFT pass keeps no record of) are left out.

usage: check_search.py DRIVER FIXTURE_SOURCE_DIR FIXTURE_IMAGE_DIR FIXTURE...
"""
import collections
import csv
import hashlib
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
import gen  # noqa: E402

BREAKS = b"\t\n\r "


def truth(source_dir, fixture):
    with open(os.path.join(source_dir, fixture + ".truth.tsv"), encoding="utf-8") as f:
        lines = f.readlines()
    header = dict(word.split("=", 1) for word in lines[0][1:].split() if "=" in word)
    rows = []
    for row in csv.DictReader([line for line in lines if not line.startswith("#")], delimiter="\t"):
        if ":" in row["path"].split("/")[0]:
            continue
        rows.append({
            "path": row["path"],
            "name": row["path"].rsplit("/", 1)[1],
            "size": int(row["size"]),
            "folder": row["kind"] == "folder",
            "deleted": row["state"] != "existing",
            "content": known_content(fixture, row),
        })
    return header, rows


def known_content(fixture, row):
    if row["kind"] == "folder" or row["sha256"] == "-":
        return None
    for mode in ("text", "utf16", "bin", "tagged", "zero"):
        data = gen.generate(mode, fixture + ":" + row["path"], int(row["size"]))
        if hashlib.sha256(data).hexdigest() == row["sha256"]:
            return data
    return None


def loose(name):
    return name[1:]


def key_of(ntfs, entry):
    """What a hit and a truth row are matched by."""
    path = entry["name"] if ntfs else entry["path"]
    if entry["deleted"]:
        path = "/".join(loose(part) if part else part for part in path.split("/"))
    return (path, entry["folder"])


def run(driver, image, args):
    result = subprocess.run([driver, "search", image] + args, capture_output=True, text=True, check=False)
    lines = [json.loads(line) for line in result.stdout.splitlines() if line.strip()]
    return result.returncode, lines


def whole_word(data, pattern, unit):
    start = data.find(pattern)
    while start >= 0:
        before = data[start - unit:start] if start >= unit else b""
        after = data[start + len(pattern):start + len(pattern) + unit]
        def is_break(chunk):
            return chunk == b"" or (chunk[:1] in [bytes([b]) for b in BREAKS] and chunk[1:] in (b"", b"\0"))
        if is_break(before) and is_break(after):
            return True
        start = data.find(pattern, start + 1)
    return False


def check_case(driver, image, fixture, ntfs, rows, label, args, expects, judges_deleted=True):
    """expects(row) -> True (a hit), False (no hit), None (not judged)."""
    code, lines = run(driver, image, args)
    problems = []
    if code != 0 or not lines or "end" not in lines[-1]:
        return [f"{fixture} {label}: the driver failed ({code}): {lines[-1:] if lines else 'no output'}"]
    hits = [line for line in lines[:-1]]
    for hit in hits:
        hit["folder"] = hit["kind"] == "folder"
        hit["deleted"] = hit["state"] != "existing"
        hit["path"] = hit["path"] if hit["path"].startswith("/") else "/" + hit["path"]
    if ntfs:
        hits = [h for h in hits if not h["name"].startswith("$") and h["name"] not in (".", "")]
    found = collections.Counter(key_of(ntfs, h) for h in hits)
    rows = [r for r in rows if not (ntfs and not r["folder"] and r["size"] == 0)]
    known = {key_of(ntfs, r) for r in rows}
    for row in rows:
        if row["deleted"] and not judges_deleted:
            continue
        expected = expects(row)
        if expected is None:
            continue
        key = key_of(ntfs, row)
        if expected and found[key] == 0:
            problems.append(f"{fixture} {label}: {row['path']} is not found")
        if not expected and found[key] > 0 and not row["deleted"]:
            problems.append(f"{fixture} {label}: {row['path']} is found")
        if not expected and found[key] > 0 and row["deleted"] and judges_deleted:
            problems.append(f"{fixture} {label}: deleted {row['path']} is found")
    for key in found:
        if key not in known:
            problems.append(f"{fixture} {label}: a hit the truth does not know: {key}")
    wanted_end = "finished" if hits else "nothingFound"
    if lines[-1]["end"] != wanted_end or lines[-1]["hits"] != len(lines) - 1:
        problems.append(f"{fixture} {label}: ended {lines[-1]}")
    return problems


def check_fixture(driver, source_dir, image_dir, fixture):
    header, rows = truth(source_dir, fixture)
    ntfs = header["fs"] == "ntfs"
    image = os.path.join(image_dir, fixture + ".img")
    cluster = int(header["cluster_size"])
    problems = []

    def case(label, args, expects, judges_deleted=True):
        problems.extend(check_case(driver, image, fixture, ntfs, rows, label, args, expects, judges_deleted))

    def content(pattern, test):
        # A deleted file's bytes may be another's now: not judged.
        return lambda r: None if r["folder"] else (None if r["content"] is None else test(r["content"], pattern))

    case("name *.txt", ["--name", "*.TXT"], lambda r: r["name"].lower().endswith(".txt"))
    case("name part", ["--name", "report"], lambda r: "report" in r["name"].lower())
    case("masks", ["--masks", "*.csv; *.JPEG"], lambda r: r["name"].lower().endswith((".csv", ".jpeg")))
    case("min size", ["--min-size", "5000"], lambda r: not r["folder"] and r["size"] >= 5000)
    case("max size of .bin", ["--name", "*.bin", "--max-size", "600"],
         lambda r: not r["folder"] and r["size"] <= 600 and r["name"].lower().endswith(".bin"))
    case("size with tolerance", ["--size", "=", "5", "--unit", "kB", "--tolerance", "10"],
         lambda r: not r["folder"] and 4608 <= r["size"] <= 5632)
    case("deleted only", ["--deleted"], lambda r: r["folder"] or r["deleted"])
    case("directories", ["--attributes", "d"], lambda r: r["folder"])
    case("text ignoring case", ["--content", "LINE 000003"],
         content(b"line 000003", lambda data, p: p in data.lower()), False)
    case("text exactly", ["--content", "Line 000003", "--case"],
         content(b"Line 000003", lambda data, p: p in data), False)
    case("whole words", ["--content", "alpha", "--whole-words"],
         content(b"alpha", lambda data, p: whole_word(data.lower(), p, 1)), False)
    case("part of a word is no whole word", ["--content", "alph", "--whole-words"],
         content(b"alph", lambda data, p: whole_word(data.lower(), p, 1)), False)
    case("utf-16", ["--content", "alpha", "--kind", "unicode"],
         content("alpha".encode("utf-16-le"), lambda data, p: p in data.lower()), False)
    case("utf-16 whole words", ["--content", "bravo", "--kind", "unicode", "--whole-words"],
         content("bravo".encode("utf-16-le"), lambda data, p: whole_word(data.lower(), p, 2)), False)
    case("utf-16 part of a word", ["--content", "brav", "--kind", "unicode", "--whole-words"],
         content("brav".encode("utf-16-le"), lambda data, p: whole_word(data.lower(), p, 2)), False)

    for row in [r for r in rows if r["path"].startswith("/Letters/split") and r["content"] and not r["deleted"]]:
        data = row["content"]
        wide = row["name"].endswith(".u.txt")
        for boundary in range(cluster, len(data) - 12, cluster):
            piece = data[boundary - 12:boundary + 12]
            text = piece.decode("utf-16-le" if wide else "ascii")
            kind = ["--kind", "unicode"] if wide else []
            case(f"text across {row['path']} at {boundary}", ["--content", text, "--case"] + kind,
                 content(piece, lambda d, p: p in d), False)

    fragmented = [r for r in rows if r["path"].startswith("/Fragmented/") and r["content"] and not r["deleted"]]
    for row in fragmented[:1]:
        data = row["content"]
        for boundary in range(cluster, len(data) - 8, cluster):
            piece = data[boundary - 8:boundary + 8]
            case(f"hex across {row['path']} at {boundary}", ["--content", piece.hex(), "--kind", "hex"],
                 content(piece, lambda d, p: p in d), False)

    code, lines = run(driver, image, ["--content", "ABC", "--kind", "hex"])
    if code != 1 or lines != [{"refused": "oddHexLength"}]:
        problems.append(f"{fixture}: an odd HEX length was not refused: {code} {lines}")
    return problems


def main():
    driver, source_dir, image_dir = sys.argv[1:4]
    problems = []
    for fixture in sys.argv[4:]:
        problems += check_fixture(driver, source_dir, image_dir, fixture)
    for problem in problems:
        print(problem)
    print(f"{len(problems)} problems over {len(sys.argv) - 4} fixtures")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
