#!/usr/bin/env bash
# Cross-builds static FFmpeg libraries for one MinGW target from Debian's
# FFmpeg source package, with only what video thumbnails need, and prints the
# install prefix. The result is cached outside the checkout, keyed by the
# source version and the target, and reused when present.
#
#   build-ffmpeg-mingw.sh i686-w64-mingw32|x86_64-w64-mingw32
set -euo pipefail

triplet=${1:?usage: build-ffmpeg-mingw.sh <mingw triplet>}
case "$triplet" in
  i686-w64-mingw32) arch=x86 ;;
  x86_64-w64-mingw32) arch=x86_64 ;;
  *) echo "unknown target: $triplet" >&2; exit 2 ;;
esac

# Build the same FFmpeg release as the native -dev packages.
version=$(dpkg-query -W -f='${source:Version}' libavcodec-dev)
upstream=${version#*:}
upstream=${upstream%-*}
# Only what video thumbnails need: common video containers and decoders.
demuxers=mov,matroska,avi,asf,flv,mpegps,mpegts,mpegvideo,m4v,h264,hevc,ogg,rm,mjpeg,ivf,nuv
decoders=h264,hevc,mpeg4,mpeg1video,mpeg2video,mjpeg,vp8,vp9,wmv1,wmv2,wmv3,vc1,msmpeg4v1,msmpeg4v2,msmpeg4v3,h263,flv,theora,rv10,rv20,rv30,rv40,dvvideo,prores,png
parsers=h264,hevc,mpeg4video,mpegvideo,vp8,vp9,vc1,mjpeg,h263,rv30,rv40

# Without debugging information: nobody steps into FFmpeg, and writing it
# lengthens every cold build.
options="--disable-debug"
# The cache key holds the selection and the options too, so that changing
# them rebuilds.
selection=$(printf '%s|%s|%s|%s' "$demuxers" "$decoders" "$parsers" "$options" | sha1sum | cut -c1-8)
cache=${ORVICEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvicel}
prefix=$cache/ffmpeg/$upstream-$selection/$triplet

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

log() { echo "ffmpeg($triplet): $*" >&2; }

src_root=$cache/ffmpeg/source-$upstream
mkdir -p "$cache/ffmpeg"
exec 9>"$cache/ffmpeg/build.lock"
flock 9
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

if [ ! -f "$src_root/.complete" ]; then
  # apt-get source needs source package lists: add deb-src to the machine's
  # own entries when they are missing.
  if ! grep -Rqs '^deb-src\|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    log "enabling source package lists"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    done
    if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >> /etc/apt/sources.list
    fi
    apt-get update -qq
  fi
  log "fetching the source package $version"
  rm -rf "$src_root"; mkdir -p "$src_root"
  (cd "$src_root" && apt-get source -qq --download-only "ffmpeg=$version" >/dev/null)
  dsc=$(ls "$src_root"/ffmpeg_*.dsc)
  (cd "$src_root" && dpkg-source --no-check -x "$dsc" tree >/dev/null)
  touch "$src_root/.complete"
fi

build=$cache/ffmpeg/$upstream-$selection/build-$triplet
rm -rf "$build" "$prefix"; mkdir -p "$build"
log "configuring"
(cd "$build" && "$src_root/tree/configure" \
  --prefix="$prefix" --enable-cross-compile --target-os=mingw32 --arch=$arch \
  --cross-prefix=$triplet- --cc=$triplet-gcc-posix --cxx=$triplet-g++-posix \
  --disable-everything --disable-programs --disable-doc --disable-network $options \
  --disable-autodetect --enable-static --disable-shared \
  --disable-avdevice --disable-avfilter --disable-swresample --disable-postproc \
  --enable-avformat --enable-avcodec --enable-swscale \
  --enable-demuxer=$demuxers --enable-decoder=$decoders --enable-parser=$parsers >"$build/configure.log" 2>&1) \
  || { tail -30 "$build/configure.log" >&2; exit 1; }
log "building"
make -C "$build" -j"$(nproc)" >"$build/make.log" 2>&1 || { tail -30 "$build/make.log" >&2; exit 1; }
make -C "$build" install >>"$build/make.log" 2>&1
rm -rf "$build"
touch "$prefix/.complete"
log "installed into $prefix"
echo "$prefix"
