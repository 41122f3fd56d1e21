#!/usr/bin/env bash
# Keeps the folders honest: every library file sits in an area folder, the records take
# nothing from above them, and the library never reaches into the application.
set -u
top=${1:?source root}
kit=$top/Sources/TovliKit
failed=0
fail() { echo "FAIL: $*"; failed=1; }

for dir in Logic Views; do
  loose=$(find "$kit/$dir" -maxdepth 1 -type f)
  [ -z "$loose" ] || fail "files directly in $dir/ (put them in an area folder): $loose"
done

# Headers by bare name, as the includes name them.
names_in() { find "$@" -name '*.h' -printf '%f\n' 2>/dev/null | sort -u; }
includes_of() { grep -rhoE '^#include "[^"]+"' "$@" | sed -E 's/#include "(.*)"/\1/' | sort -u; }

above=$(names_in "$kit/Logic" "$kit/Views" "$kit/Platform" "$kit/AI")
for name in $(includes_of "$kit/Models"); do
  grep -qxF "$name" <<<"$above" && fail "Models/ includes $name from above it"
done

app=$(names_in "$top/Sources/Tovli")
for name in $(includes_of "$kit"); do
  grep -qxF "$name" <<<"$app" && fail "the library includes $name from the application"
done

[ $failed -eq 0 ] && echo "layout ok"
exit $failed
