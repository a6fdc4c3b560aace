# shellcheck shell=bash
# The step timing and the failure line of the checks that try the game in a
# fresh Debian root (tools/package-check.sh, tools/debian13-check.sh); sourced.
# A failure is named after the script that sources this.
check_name=$(basename "$0" .sh)
t0=$SECONDS
lap=$SECONDS
phase() {
    echo "=== $* (step before: $((SECONDS - lap)) s, total $((SECONDS - t0)) s)"
    lap=$SECONDS
}
fail() {
    echo "$check_name: FAILED: $*" >&2
    exit 1
}
