# Sourced by the scripts that build libraries for another platform from
# Debian's own source packages (windows-deps.sh, web-deps.sh). Each keeps its
# own apt state in its cache, so the system's apt configuration and the other
# caches are left alone. The script sets before sourcing: CACHE (its cache
# folder), TAG (its name in messages) and SOURCES (the source packages).
# After sourcing: APT_OPTS, VER[package] (the newest version of each) and
# KEY (package-version_ for each, to which the script adds its tools).

APTDIR="$CACHE/apt"
mkdir -p "$APTDIR/lists/partial" "$APTDIR/archives/partial"
if [ ! -f "$APTDIR/sources.list" ]; then
  cat >"$APTDIR/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
LIST
fi
APT_OPTS=(-o "Dir::Etc::SourceList=$APTDIR/sources.list" -o "Dir::Etc::SourceParts=-"
  -o "Dir::State::Lists=$APTDIR/lists" -o "Dir::Cache=$APTDIR" -o "Dir::Cache::pkgcache="
  -o "Dir::Cache::srcpkgcache=" -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")

if ! ls "$APTDIR/lists/"*Sources* >/dev/null 2>&1; then
  echo "$TAG: reading Debian's source index" >&2
  apt-get "${APT_OPTS[@]}" update -qq >&2
fi

debian_version() { apt-cache "${APT_OPTS[@]}" showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -1; }
KEY=""
declare -A VER
for s in "${SOURCES[@]}"; do
  VER[$s]="$(debian_version "$s")"
  [ -n "${VER[$s]}" ] || { echo "$TAG: no source package $s" >&2; exit 1; }
  KEY+="$s-${VER[$s]}_"
done

# Fetches every source package into the current folder, once each (an
# interrupted run goes on where it stopped).
fetch_sources() {
  local s
  for s in "${SOURCES[@]}"; do
    [ -f ".fetched-$s" ] && continue
    echo "$TAG: apt-get source $s=${VER[$s]}" >&2
    apt-get "${APT_OPTS[@]}" source -qq "$s=${VER[$s]}" >&2
    touch ".fetched-$s"
  done
}
