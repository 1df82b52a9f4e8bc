#!/usr/bin/env bash
# Recover (DEFRAGMENTATION) on a camera card against the plain recovery:
# the deleted files each recovers byte-exact, and the time of each. The
# card (make_camera_card.sh, 2.25 GiB sparse, about 120 MB of pictures and
# videos) is made on the first run and kept in ~/.cache/orvicel/bench.
#   compare_reassembly.sh [driver]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
driver=${1:-$root/build/linux/tests/driver/orvicel-driver}
cache=${ORVICEL_BENCH_CACHE:-$HOME/.cache/orvicel/bench}
mkdir -p "$cache"
if [ ! -f "$cache/camera-card.img" ] || [ ! -f "$cache/camera-card.truth.tsv" ]; then
  "$here/make_camera_card.sh" "$cache"
fi
work=$(mktemp -d /tmp/orvicel-reassembly.XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 "$root/tests/driver/check_reassembly.py" "$driver" "$cache" "$cache" "$work" camera-card:recover
