#!/usr/bin/env bash
# The data the Windows build generated (its asset and stage programs ran under
# Wine) is byte for byte the data of the Linux build.
#   data.test.sh WINDOWS_BUILD SOURCE_DIR LINUX_BUILD
set -u
win=$1 linux=$3
[ -d "$linux/data/dat" ] || { echo "FAIL: the Linux build's data is missing (make build)"; exit 1; }
files=$(cd "$linux/data" && find . -type f ! -name '.*' | sort)
[ -n "$files" ] || { echo "FAIL: no data in $linux/data"; exit 1; }
fails=0 count=0
for f in $files; do
  count=$((count + 1))
  cmp -s "$linux/data/$f" "$win/data/$f" || { echo "FAIL: $f differs or is missing"; fails=$((fails + 1)); }
done
extra=$(cd "$win/data" && find . -type f ! -name '.*' | sort | comm -13 <(printf '%s\n' "$files") -)
[ -z "$extra" ] || { echo "FAIL: only in the Windows data: $extra"; fails=$((fails + 1)); }
echo "$count files compared, $fails differences"
exit $((fails > 0))
