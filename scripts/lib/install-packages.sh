#!/usr/bin/env bash
# Installs every Debian package the builds, tests and fixture scripts need.
# Idempotent: packages already present are left alone, and apt is only asked
# when something is missing.
set -euo pipefail

packages=(
  # compilers and build tools
  cmake ninja-build ccache g++ g++-multilib clang libclang-rt-14-dev llvm
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 nasm pkg-config
  # test running
  qemu-user-static wine64 fonts-wine xvfb xauth imagemagick
  # the update check's loopback HTTPS server makes its certificates
  openssl
  googletest libgtest-dev libbenchmark-dev
  # libraries
  zlib1g-dev lib32z1-dev libz-mingw-w64-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  # fixture tools
  dosfstools mtools exfatprogs exfat-fuse ntfs-3g fdisk gdisk qemu-utils
  ffmpeg p7zip-full zip genisoimage sleuthkit xz-utils dpkg-dev attr python3
  # re-rendering the artwork
  librsvg2-bin
)

# -m32 needs the i386 C library headers, which g++-multilib pulls in.
. "$(dirname "$0")/install-missing.sh"
install_missing "${packages[@]}"
