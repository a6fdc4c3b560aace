#!/usr/bin/env bash
# Prints the time every product of this source carries (SOURCE_DATE_EPOCH, in
# seconds since 1970): the one set in the environment; else, in the project's
# own git checkout, the last commit's; else, in an unpacked source tarball,
# the one tools/dist.sh wrote into its file source-date-epoch.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
elif [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    git log -1 --format=%ct
elif [ -s source-date-epoch ]; then
    head -n 1 source-date-epoch
else
    echo "no SOURCE_DATE_EPOCH: neither a git checkout git can read nor a source tarball with" \
        "source-date-epoch (git reads no checkout another user owns); set SOURCE_DATE_EPOCH" >&2
    exit 1
fi
