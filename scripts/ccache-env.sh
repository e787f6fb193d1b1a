# Sourced by .ci/run (and by anyone who wants the same): every compile of the
# builds configured from this shell goes through ccache. CMake reads the
# launcher from the environment when it first configures a build folder.
# The cache lives outside the clone and is keyed by paths relative to the
# clone, so a fresh clone at another path still finds what an earlier one
# compiled. Without ccache nothing changes.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  CCACHE_BASEDIR="$(git rev-parse --show-toplevel 2>/dev/null || pwd)"
  export CCACHE_BASEDIR CCACHE_NOHASHDIR=true
  export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-6G}"
fi
