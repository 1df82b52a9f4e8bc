#!/bin/sh
# Makes the audio and video samples that the analyser tests carve (needs
# ffmpeg and heif-enc, Debian package libheif-examples). Each is
# short and tiny (a few KiB) so the folder stays small; run it again only to
# change a sample, and commit what it writes.
set -eu
cd "$(dirname "$0")"

ff() { ffmpeg -hide_banner -loglevel error -y -bitexact "$@"; }
tone="-f lavfi -i sine=frequency=440:sample_rate=8000:duration=0.5"
toneCd="-f lavfi -i sine=frequency=440:sample_rate=44100:duration=0.5"
picture="-f lavfi -i testsrc=size=32x32:rate=10:duration=0.5"
# MPEG video knows only the broadcast frame rates.
picture25="-f lavfi -i testsrc=size=64x64:rate=25:duration=1"

# RIFF; written to a pipe, the sizes stay placeholders (all ones)
ff $tone -c:a pcm_u8 tone.wav
ff $picture -c:v mpeg4 -q:v 10 tiny.avi
ff $tone -c:a pcm_u8 -f wav pipe:1 > streamed.wav
ff $picture -c:v mpeg4 -q:v 10 -f avi pipe:1 > streamed.avi

# MPEG audio: tagged (ID3v2.3 with UTF-16 text, ID3v1 behind the frames) and bare
ff $toneCd -c:a libmp3lame -b:a 32k -id3v2_version 3 -write_id3v1 1 \
  -metadata artist='Dvořák' -metadata title='Largo' tagged.mp3
ff $toneCd -c:a libmp3lame -b:a 32k -id3v2_version 0 -write_xing 0 bare.mp3

# ISO base media, one per brand that ffmpeg writes
ff $picture -c:v mpeg4 -q:v 10 tiny.mp4
ff $picture -c:v mpeg4 -q:v 10 -f mov tiny.mov
ff $picture $tone -c:v h263 -s 128x96 -c:a aac -b:a 8k -ar 8000 -shortest tiny.3gp
ff $picture $tone -c:v h263 -s 128x96 -c:a aac -b:a 8k -ar 8000 -shortest -f 3g2 tiny.3g2
ff $tone -c:a aac -b:a 8k -metadata title='Largo' -metadata artist='Dvorak' -f ipod tagged.m4a
ff $picture -c:v libx264 -preset ultrafast -f f4v tiny.f4v

# Sound with sizes in their headers, and frame or page streams
ff $tone -c:a pcm_s16be tone.aiff
ff $tone -c:a pcm_mulaw tone.au
ff $tone -c:a pcm_mulaw -f au pipe:1 > streamed.au
ff $tone -c:a libvorbis -q:a 0 -metadata ARTIST=Dvorak -metadata TITLE=Largo tone.ogg
ff $toneCd -c:a aac -b:a 32k tone.aac
ff $tone -c:a flac -metadata ARTIST=Dvorak -metadata TITLE=Largo tone.flac

# Video containers with their own structures
ff $picture -c:v mpeg4 -q:v 10 tiny.mkv
ff $picture -c:v libvpx -b:v 20k -f webm tiny.webm
ff $picture $tone -c:v wmv2 -c:a wmav2 -b:a 32k -shortest tiny.wmv
ff $tone -c:a wmav2 -b:a 32k tone.wma
ff $picture25 -c:v flv1 -q:v 10 tiny.flv
ff $picture25 -c:v mpeg2video -q:v 10 -f mpegts tiny.ts
ff -f lavfi -i testsrc=size=64x64:rate=25:duration=3 -c:v mpeg2video -q:v 2 -f vob tiny.vob
ff -f lavfi -i testsrc=size=64x64:rate=25:duration=3 -c:v mpeg1video -q:v 2 -f mpeg tiny.mpg
ff $picture25 -c:v mpeg2video -q:v 10 -f mxf tiny.mxf

# Pictures in ISO base media boxes (libheif's encoder)
ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=160x120 -frames:v 1 picture.png
heif-enc -q 60 -o tiny.heic picture.png > /dev/null
heif-enc -A -q 60 -o tiny.avif picture.png > /dev/null
rm picture.png
