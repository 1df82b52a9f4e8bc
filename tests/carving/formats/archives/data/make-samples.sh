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

# PDFs: plain, linearised (a first-page section with its own %%EOF before
# the rest), with an incremental update appended, and one of many pages.
cat > page.ps <<'PS'
/Helvetica findfont 14 scalefont setfont
72 720 moveto (A page written by ghostscript for the carving tests.) show
72 700 moveto (Second line of text.) show
showpage
72 720 moveto (Page two.) show
showpage
PS
python3 -c '
for page in range(60):
    print("/Helvetica findfont 10 scalefont setfont")
    for line in range(60):
        print("40 %d moveto (Page %d, line %d: uncompressed text fills the file.) show" % (760 - 12 * line, page, line))
    print("showpage")' > long.ps
pdf() { gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite "$@"; }
pdf -dCompatibilityLevel=1.4 -sOutputFile="$here/plain.pdf" page.ps
pdf -dFastWebView=true -sOutputFile="$here/linearised.pdf" page.ps >/dev/null 2>&1
python3 "$here/append-pdf-update.py" "$here/plain.pdf" "$here/updated.pdf"
pdf -dCompressPages=false -sOutputFile="$here/long.pdf" long.ps
printf '[ /Title (Annual report \\(draft\\)) /DOCINFO pdfmark\n' > title.ps
pdf -sOutputFile="$here/titled.pdf" title.ps page.ps

# Archives: GNU tar (whole 10 KiB records, a folder and an empty member in
# the middle), 7z, a cabinet, and an ISO 9660 image, of which only the
# primary volume descriptor (the sector the carve hits) and the image's
# length are kept, since the rest is zeros and file data the analyser never
# reads.
touch_all docs
tar --format=gnu --owner=0 --group=0 --numeric-owner --mtime=@1700000000 -cf "$here/docs.tar" docs
: > docs/empty
touch_all docs
tar --format=gnu --owner=0 --group=0 --numeric-owner --mtime=@1700000000 -cf "$here/with-empty.tar" docs
rm -f "$here/docs.7z"
7z a -bd -bso0 -mtm=off -mtc=off -mta=off "$here/docs.7z" docs
gcab -c "$here/docs.cab" docs/notes.txt docs/sub/table.csv
genisoimage -quiet -V "BACKUP_2023" -o disc.iso docs
dd if=disc.iso of="$here/disc.iso.pvd" bs=2048 skip=16 count=1 status=none
stat -c %s disc.iso > "$here/disc.iso.length"

# Compound files: streams written by gsf (their names are what the
# analyser reads), and an installer database written by msibuild.
mkdir ole && cd ole
python3 -c "
open('Workbook', 'wb').write(bytes([0x09, 0x08, 0x10, 0x00]) * 10 + b'sheet data ' * 600)
open('WordDocument', 'wb').write(bytes([0xEC, 0xA5, 0xC1, 0x00]) + b'word text ' * 800)
open('VisioDocument', 'wb').write(b'Visio (TM) Drawing\r\n' + b'shape data ' * 300)
open('Contents', 'wb').write(b'plain storage ' * 400)"
gsf createole "$here/book.xls" Workbook >/dev/null 2>&1
gsf createole "$here/word.doc" WordDocument >/dev/null 2>&1
gsf createole "$here/drawing.vsd" VisioDocument >/dev/null 2>&1
gsf createole "$here/storage.cfb" Contents >/dev/null 2>&1
cd ..
rm -f "$here/setup.msi"
msibuild "$here/setup.msi" -s "Sample installer" "Orvicel tests" ";1033" "{12345678-1234-1234-1234-123456789012}"
