# shellcheck shell=bash
# The step timing, the failure line and the ending of what still runs in the
# root, for the checks that try the game in a fresh Debian root
# (tools/package-check.sh, tools/debian13-check.sh); sourced.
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
# Ends (SIGKILL) every process whose root is the folder given: what a check
# started inside its fresh root and did not end itself.
end_in_root() {
    local proc
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$1" ] && kill -9 "${proc#/proc/}" 2>/dev/null
    done
    return 0
}
