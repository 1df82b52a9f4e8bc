# Sourced, with $root set to the checkout: the compiler cache's settings,
# shared by the compiler launcher and by scripts/test's hit-rate summary.
# The cache lives outside the checkout; paths under the checkout are hashed
# relative to it and the build folder is left out of the hash, so a fresh
# clone (CI's, a second work tree) on the same machine reuses every object
# whose source did not change.
orvicel_cache=${ORVICEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvicel}
export CCACHE_DIR=${CCACHE_DIR:-$orvicel_cache/ccache}
export CCACHE_BASEDIR=$root
export CCACHE_NOHASHDIR=1
export CCACHE_COMPRESS=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
