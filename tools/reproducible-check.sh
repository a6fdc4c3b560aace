#!/usr/bin/env bash
# Shows that the package is reproducible: builds it a second time from the
# source tarball of the same commit (tools/dist.sh), unpacked in another,
# deeper folder, later, under another umask and with every file's time moved to
# now, and compares it with the package already built, byte for byte. Where
# they differ, diffoscope's report (PACKAGE_BUILD_DIR/reproducible-check.txt)
# says where. Changes not committed are in the first package only.
# Usage: tools/reproducible-check.sh [PACKAGE_BUILD_DIR] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
jobs=${2:-$(nproc)}
fail() { echo "reproducible-check: $*" >&2; exit 1; }
deb=$(ls -t "$build"/scrubbix_*.deb 2>/dev/null | head -n 1) || true
[ -n "$deb" ] || fail "no $build/scrubbix_*.deb; run make package first"
report=$build/reproducible-check.txt
rm -f "$report"

scratch=$(mktemp -d -t scrubbix-reproducible.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
work=$scratch/another/place
mkdir -p "$work"
tools/dist.sh "$work" >/dev/null
tar -xzf "$work"/scrubbix-*.tar.gz -C "$work"
src=$(echo "$work"/scrubbix-*/)
find "$src" -exec touch {} +
start=$SECONDS
(cd "$src" && umask 077 && tools/package.sh build-package "$jobs") >"$scratch/package.log" 2>&1 ||
  { tail -n 40 "$scratch/package.log"; fail "the second build failed"; }
second=$src/build-package/$(basename "$deb")
echo "second build, from the source tarball in another folder under umask 077: $((SECONDS - start)) s"
(cd "$(dirname "$deb")" && sha256sum "$(basename "$deb")")
(cd "$(dirname "$second")" && sha256sum "$(basename "$second")")
if cmp -s "$deb" "$second"; then
  echo "package reproducible: the two builds are the same, byte for byte"
  exit 0
fi
diffoscope --text "$report" "$deb" "$second" >/dev/null 2>&1 || true
head -n 60 "$report"
fail "the two builds differ; diffoscope's report: $report"
