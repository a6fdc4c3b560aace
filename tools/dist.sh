#!/usr/bin/env bash
# The source tarball of a release, scrubbix-<version>.tar.gz: the project's
# committed files under scrubbix-<version>/, without .git and without build
# folders, plus source-date-epoch: the last commit's time, which the package
# built from the unpacked tarball carries (tools/source-date-epoch.sh). Unpacked
# anywhere, it builds, installs and tests with the README's commands. The same
# commit gives the same bytes, wherever and whenever it is made.
# Usage: tools/dist.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(cd "${1:-.}" && pwd)
version=$(sed -n 's/^project(Scrubbix VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no version in CMakeLists.txt" >&2; exit 1; }
name=scrubbix-$version
epoch=$(tools/source-date-epoch.sh)
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
  if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "note: changes not committed are not in the tarball" >&2
  fi
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  echo "$epoch" >"$stage/source-date-epoch"
  chmod 0644 "$stage/source-date-epoch"
  # git archive gives every member the commit's time and fixed owners; the
  # modes are the committed ones, whatever this machine's git settings say.
  git -c tar.umask=0022 archive --format=tar.gz --prefix="$name/" --add-file="$stage/source-date-epoch" \
    -o "$out/$name.tar.gz" HEAD
else
  # An unpacked tarball itself: the tree as it stands, less what builds make,
  # in name order, with the release's time and no owner of this machine.
  tar --exclude='./build*' --exclude='./out' --exclude='./scrubbix-*.tar.gz' \
    --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX \
    --transform "s,^\.,$name," -cf - . | gzip -9 -n >"$out/$name.tar.gz"
fi
echo "$out/$name.tar.gz"
