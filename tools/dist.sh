#!/usr/bin/env bash
# The source tarball of a release, scrubbix-<version>.tar.gz: the project's
# committed files under scrubbix-<version>/, without .git and without build
# folders. Unpacked anywhere, it builds, installs and tests with the README's
# commands. Usage: tools/dist.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(cd "${1:-.}" && pwd)
version=$(sed -n 's/^project(Scrubbix VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no version in CMakeLists.txt" >&2; exit 1; }
name=scrubbix-$version
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "note: changes not committed are not in the tarball" >&2
  fi
  git archive --format=tar.gz --prefix="$name/" -o "$out/$name.tar.gz" HEAD
else
  # An unpacked tarball itself: the tree as it stands, less what builds make.
  tar --exclude='./build*' --exclude='./out' --exclude='./scrubbix-*.tar.gz' \
    --transform "s,^\.,$name," -czf "$out/$name.tar.gz" .
fi
echo "$out/$name.tar.gz"
