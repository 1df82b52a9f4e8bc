#!/usr/bin/env bash
# Installs the Debian packages that only benchmarks need (the builds and
# tests never do): nbdkit and nbdfuse to serve an image that fails like a
# disk, and GNU ddrescue to compare the imaging with. Idempotent.
set -euo pipefail

packages=(nbdkit libnbd-bin gddrescue fuse3)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
