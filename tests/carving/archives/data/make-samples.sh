#!/bin/sh
# Makes the archive and document samples the analyser tests carve, with the
# real tools that write these formats (zip, Python's zipfile for the OOXML
# and OpenDocument packages, 7z, gcab, genisoimage, tar, ghostscript).
# Outputs are small and committed; tests need none of these tools.
# Usage: make-samples.sh (from any folder; writes beside this script)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Fixed times make every run write the same bytes.
export SOURCE_DATE_EPOCH=1700000000
touch_all() { find "$@" -exec touch -h -d @1700000000 {} +; }

mkdir -p docs/sub
python3 -c 'import sys; sys.stdout.write("".join("line %04d of a text member\n" % i for i in range(120)))' > docs/notes.txt
python3 -c 'import sys; sys.stdout.write("".join("%d,%d,%d\n" % (i, i * i, i * 7 % 13) for i in range(300)))' > docs/sub/table.csv
# An incompressible member makes a package that spans many units.
python3 -c 'import random, sys; random.seed(7); sys.stdout.buffer.write(random.randbytes(150000))' > noise.bin
touch_all docs noise.bin

# Plain ZIPs: stored, deflated, with an archive comment, and streamed (sizes
# in data descriptors, as a ZIP written to a pipe has them).
rm -f "$here"/*.zip
zip -q -X -0 -r "$here/stored.zip" docs
zip -q -X -9 -r "$here/deflated.zip" docs
zip -q -X -9 -r -z "$here/commented.zip" docs <<'COMMENT'
An archive comment of a few words.
COMMENT
zip -q -X -9 -r - docs | cat > "$here/streamed.zip"
zip -q -X -9 "$here/large.zip" docs/notes.txt noise.bin docs/sub/table.csv

python3 "$here/make-packages.py" "$here"
