#!/usr/bin/env bash
# Builds the Debian package of the game in its own build folder (system layout,
# Debian's hardening flags, no tests) and checks it: lintian, the desktop entry
# and the AppStream metainfo. Usage: tools/package.sh [BUILD_DIR] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
jobs=${2:-$(nproc)}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSCRUBBIX_BUILD_TOOLS=OFF \
  -DSCRUBBIX_SYSTEM_LAYOUT=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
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
