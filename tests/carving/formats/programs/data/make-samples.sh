#!/bin/sh
# Makes the program, document and 3D samples that the analyser tests carve.
# Needs the Debian packages mingw-w64, osslsigncode, openssl, ffmpeg,
# python3-dbf, mktorrent, assimp-utils, zip and cpio. Run it again only to
# change a sample, and commit what it writes.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/hello.c" <<'C'
#include <stdio.h>
int main(void) { puts("hello"); return 0; }
C
cat > "$work/plugin.c" <<'C'
__declspec(dllexport) int twice(int value) { return 2 * value; }
C

# Stripped: the last section ends the file. Unstripped: the COFF symbols
# and their string table follow the sections.
x86_64-w64-mingw32-gcc -Os -s -o hello64.exe "$work/hello.c"
i686-w64-mingw32-gcc -Os -o hello32-symbols.exe "$work/hello.c"
x86_64-w64-mingw32-gcc -Os -s -shared -o plugin64.dll "$work/plugin.c"
i686-w64-mingw32-gcc -Os -shared -o plugin32-symbols.dll "$work/plugin.c"

# Authenticode signing appends the certificate table behind the image.
openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=Orvicel-test -days 3650 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -in hello64.exe -out signed64.exe >/dev/null

# Flash: ffmpeg writes an uncompressed movie (version 6); the compressed one
# deflates the same body behind a "CWS" header and claims version 19.
ffmpeg -hide_banner -loglevel error -y -bitexact -f lavfi -i testsrc=size=32x32:rate=10:duration=0.5 \
  -c:v flv1 -f swf movie.swf
python3 - <<'PY'
import zlib
movie = open("movie.swf", "rb").read()
body = movie[8:]
open("movie-compressed.swf", "wb").write(b"CWS" + bytes([19]) + movie[4:8] + zlib.compress(body, 9))
PY

# dBASE: a dBASE III table by python3-dbf (Debian's /usr/bin/python3), one
# record deleted; and a torrent by mktorrent over a small payload.
/usr/bin/python3 -W ignore - <<'PY'
import dbf
table = dbf.Table("people.dbf", "NAME C(20); CITY C(16); AGE N(3,0)", dbf_type="db3")
table.open(dbf.READ_WRITE)
for row in [("Ada", "London", 36), ("Emil", "Brno", 51), ("Jana", "Praha", 28)]:
    table.append(row)
dbf.delete(table[1])
table.close()
PY
mkdir -p "$work/Dovolená 2024"
head -c 100000 /dev/zero | tr '\0' 'x' > "$work/Dovolená 2024/notes.txt"
printf 'one picture' > "$work/Dovolená 2024/beach.jpg"
rm -f holiday.torrent
mktorrent -d -l 15 -a http://tracker.invalid/announce -o holiday.torrent "$work/Dovolená 2024" >/dev/null

# 3D: a cube written by assimp (Debian package assimp-utils) as 3D Studio;
# LightWave and Blender samples written by models.py.
cat > "$work/cube.obj" <<'OBJ'
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 0 0 1
v 1 0 1
v 1 1 1
v 0 1 1
f 1 2 3 4
f 5 6 7 8
f 1 2 6 5
f 2 3 7 6
f 3 4 8 7
f 4 1 5 8
OBJ
assimp export "$work/cube.obj" cube.3ds -f3ds >/dev/null
python3 models.py

# Certificates: the signing certificate in DER, and with its key as PKCS #12.
openssl x509 -in "$work/cert.pem" -outform DER -out signer.cer
openssl pkcs12 -export -passout pass:orvicel -inkey "$work/key.pem" -in "$work/cert.pem" -out signer.pfx

# Office Open XML packages named from their core properties.
./office.sh

# Houdini scene.
./houdini.sh
