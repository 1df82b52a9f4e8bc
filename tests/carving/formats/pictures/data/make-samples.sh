#!/bin/sh
# Makes the picture samples the analyser tests carve. Needs ImageMagick,
# exiftool, png2icns and oiiotool (Debian: imagemagick,
# libimage-exiftool-perl, icnsutils, openimageio-tools). The outputs are
# committed; run again only to change them, then update the sizes the
# tests expect (they are the files' sizes).
set -eu
cd "$(dirname "$0")"
export MAGICK_TIME=1700000000  # fixed timestamps in the outputs

# JPEG: baseline with an EXIF block that names the camera and holds a
# thumbnail (whose own end marker lies inside the block), and a
# progressive one with no EXIF at all.
convert -size 96x64 plasma:fractal -seed 7 -quality 80 -strip camera.jpg
convert -size 24x16 gradient:navy-orange -strip thumb.jpg
exiftool -q -overwrite_original -Make=Canon "-Model=Canon EOS 5D" \
  "-IFD0:ModifyDate=2020:01:02 10:11:12" "-ThumbnailImage<=thumb.jpg" camera.jpg
rm thumb.jpg
convert -size 80x60 gradient:green-white -interlace Plane -quality 70 -strip progressive.jpg

# PNG: a palette picture with text chunks, and a true-colour one with alpha.
convert -size 40x30 gradient:red-blue -colors 16 -set comment "carved" -define png:include-chunk=tEXt palette.png
convert -size 48x48 radial-gradient:white-none -strip alpha.png

# GIF: one frame of GIF87a, and an animated GIF89a (application, control
# and comment extensions, a local colour table on the second frame).
convert -size 32x24 gradient:yellow-purple -colors 64 +set comment gif87:still.gif
convert -size 32x24 xc:red -comment "two frames" \( -size 32x24 gradient:blue-cyan -colors 8 \) \
  -delay 20 -loop 0 animated.gif

# BMP: the Windows 3 header with a palette, and a version 5 header with
# 32-bit pixels.
convert -size 30x20 gradient:black-white -type Palette -colors 16 bmp3:indexed.bmp
convert -size 17x9 gradient:lime-maroon -alpha on bmp:v5.bmp

# Targa: plain and run-length true colour.
convert -size 20x10 gradient:red-blue plain.tga
convert -size 20x10 gradient:red-blue -compress RLE runs.tga

# PCX: three planes of 8 bits, and one with the 256-colour palette at the end.
convert -size 21x10 gradient:red-blue planes.pcx
convert -size 21x10 gradient:red-blue -colors 16 palette.pcx

# JPEG 2000: a JP2 file (boxes) and a bare codestream.
convert -size 24x16 gradient:red-blue boxes.jp2
convert -size 24x16 gradient:red-blue -quality 50 bare.j2k

# DDS: uncompressed 24-bit rows of an odd width, and DXT1 with its mip levels.
convert -size 17x9 gradient:red-blue -define dds:compression=none -define dds:mipmaps=0 plain.dds
convert -size 64x32 gradient:red-blue -define dds:compression=dxt1 levels.dds

# WebP: lossy and lossless.
convert -size 30x20 gradient:red-blue -quality 60 lossy.webp
convert -size 30x20 gradient:red-blue -define webp:lossless=true lossless.webp

# Apple icon: a 16 × 16 picture with its mask (an "is32" element first).
convert -size 16x16 gradient:red-blue -alpha on -strip PNG32:icon16.png
png2icns icon.icns icon16.png >/dev/null
rm icon16.png

# TIFF containers with camera tags, as camera RAW photos carry them: a
# Nikon (big-endian), a Leica DNG (DNGVersion) and a Panasonic LX5.
convert -size 16x12 gradient:red-blue -define tiff:endian=msb -compress none nikon.tif
exiftool -q -overwrite_original "-Make=NIKON CORPORATION" "-Model=NIKON D70" nikon.tif
convert -size 16x12 gradient:red-blue -compress none leica.tif
exiftool -q -overwrite_original "-Make=Leica Camera AG" "-Model=M9" -DNGVersion=1.4.0.0 leica.tif
convert -size 16x12 gradient:red-blue -compress none panasonic.tif
exiftool -q -overwrite_original -Make=Panasonic -Model=DMC-LX5 panasonic.tif

# OpenEXR (oiiotool, Debian: openimageio-tools): scan lines one per chunk,
# sixteen per chunk, and mip-mapped tiles.
oiiotool --pattern checker 32x16 3 -d half --compression none -o lines.exr
oiiotool --pattern checker 32x40 3 -d half --compression zip -o blocks.exr
oiiotool --pattern checker 40x24 3 -d half --tile 16 16 --compression zip -o tiles.exr
oiiotool --pattern checker 40x24 3 -d half --tile 16 16 -otex:compression=zip levels.exr
