#!/usr/bin/env bash
# Builds the Debian package of the game in its own build folder (system layout,
# Debian's hardening flags, no tests) and checks it: lintian, the desktop entry
# and the AppStream metainfo. Usage: tools/package.sh [BUILD_DIR] [JOBS]
#
# The package is reproducible: the same source gives the same .deb byte for byte
# on the same Debian release, from any folder, at any time, under any umask.
# Every time in it (the files' and the archives', the pictures the resource
# compiler embeds) is the release's, from tools/source-date-epoch.sh; the
# folders of this build are mapped out of the program. The build folder lies in
# the source folder (build-package by default): the moc files name the headers
# by their path from it. tools/reproducible-check.sh builds it a second time
# elsewhere and compares.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
jobs=${2:-$(nproc)}

umask 022
SOURCE_DATE_EPOCH=$(tools/source-date-epoch.sh)
export SOURCE_DATE_EPOCH
# A build made at another release time starts afresh: its resources carry that time.
if [ -f "$build/CMakeCache.txt" ] && [ "$(cat "$build/source-date-epoch" 2>/dev/null)" != "$SOURCE_DATE_EPOCH" ]; then
  rm -rf "$build"
fi
mkdir -p "$build"
echo "$SOURCE_DATE_EPOCH" >"$build/source-date-epoch"
# dpkg-buildflags maps the source folder to "."; the build folder, whatever its name, to one name.
build_map="-ffile-prefix-map=$(cd "$build" && pwd -P)=build-package"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSCRUBBIX_BUILD_TOOLS=OFF \
  -DSCRUBBIX_SYSTEM_LAYOUT=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) $build_map" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build" -j "$jobs"
(cd "$build" && cpack -G DEB)
deb=$(ls -t "$build"/scrubbix_*.deb | head -n 1)
echo "Package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

app_id=example.vostrand.scrubbix
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dpkg-deb -x "$deb" "$stage"
echo "--- desktop-file-validate"
desktop-file-validate "$stage/usr/share/applications/$app_id.desktop" && echo "desktop entry: valid"
echo "--- appstreamcli validate --no-net"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app_id.metainfo.xml"
echo "--- lintian"
# Errors fail the build; every warning left carries its reason in packaging/lintian-overrides.
lintian --fail-on error,warning --display-info "$deb"
echo "lintian: no errors, no warnings"
