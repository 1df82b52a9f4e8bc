#!/usr/bin/env bash
# Installs the Debian packages that only benchmarks need (the builds and
# tests never do): nbdkit and nbdfuse to serve an image that fails like a
# disk, and GNU ddrescue to compare the imaging with. Idempotent.
set -euo pipefail

packages=(nbdkit libnbd-bin gddrescue fuse3)

. "$(dirname "$0")/install-missing.sh"
install_missing "${packages[@]}"
