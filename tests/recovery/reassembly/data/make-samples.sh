#!/bin/sh
# Makes the pictures the reassembly tests lay out in pieces: photos of one
# "camera" (ImageMagick at one quality, so the same quantization and
# Huffman tables), baseline without restart markers, so that the entropy-
# coded data of one decodes validly under the tables of another.
# Outputs are small and committed; tests need no ImageMagick.
# Usage: make-samples.sh (from any folder; writes beside this script)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
for seed in 41 42 43; do
  convert -size 320x240 -seed "$seed" plasma: -strip -quality 92 "$here/camera-$seed.jpg"
done
