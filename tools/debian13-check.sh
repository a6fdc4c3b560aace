#!/usr/bin/env bash
# Tries the game on Debian 13 as a newcomer would: a minimal Debian 13 root
# (mmdebstrap, the apt variant, plus sudo as a desktop user has it) in a
# scratch folder, the README's set-up line typed there exactly as written, the
# committed source cloned with git, `make test`, `make package`, then the game
# under Xvfb and openbox inside the root: `make run` with a screenshot of the
# menu, and the package installed with apt and played by an ordinary player
# (tools/play-check.py). Runs as root; about three minutes, five on two cores
# with nothing cached, most of it the build and the tests.
#
# Usage: tools/debian13-check.sh [OUT_DIR]     (default build-debian13)
#   JOBS                   parallel jobs of the builds and tests (default: all cores)
#   SCRUBBIX_CHECK_DIR     scratch folder (default: a new one under /var/tmp; removed afterwards)
#   SCRUBBIX_CHECK_KEEP=1  keep the scratch folder
#   SCRUBBIX_CHECK_SUITE   the Debian release (default trixie, Debian 13; bookworm tries Debian 12)
#   SCRUBBIX_APT_CACHE     the packages apt downloads there, kept for the next run
#                          (default ~/.cache/scrubbix/apt-SUITE)
#   SCRUBBIX_DEBIAN_MIRROR (default http://deb.debian.org/debian)
# The logs and screenshots go to OUT_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-debian13}")
[ "$(id -u)" -eq 0 ] || { echo "debian13-check: run as root (mmdebstrap and chroot)" >&2; exit 1; }

jobs=${JOBS:-$(nproc)}
mirror=${SCRUBBIX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${mirror%/debian}/debian-security
suite=${SCRUBBIX_CHECK_SUITE:-trixie}
apt_cache=${SCRUBBIX_APT_CACHE:-$HOME/.cache/scrubbix/apt-$suite}
work=${SCRUBBIX_CHECK_DIR:-$(mktemp -d /var/tmp/scrubbix-debian13-check.XXXXXX)}
root=$work/root
src=/root/scrubbix
player=player
rm -rf "$out"
mkdir -p "$out" "$work" "$apt_cache"

. tools/check-steps.sh
in_root() { chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
in_src() { in_root sh -c "cd $src && JOBS=$jobs $1"; }

mounts=(proc sys dev dev/pts)
pids=()
cleanup() {
    set +e
    # What this run fetched is kept for the next (a link is made whole or not at all).
    for deb in "$root"/var/cache/apt/archives/*.deb; do
        [ -f "$deb" ] && { ln "$deb" "$apt_cache/" 2>/dev/null || cp -n "$deb" "$apt_cache/"; }
    done
    for pid in "${pids[@]}"; do kill -- "$pid" 2>/dev/null; done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        mountpoint -q "$root/${mounts[i]}" && umount -l "$root/${mounts[i]}"
    done
    if [ "${SCRUBBIX_CHECK_KEEP:-0}" = 1 ]; then
        echo "scratch folder kept: $work"
    else
        rm -rf --one-file-system "$work"
    fi
}
trap cleanup EXIT

phase "minimal Debian $suite root (mmdebstrap, apt variant)"
command -v mmdebstrap >/dev/null || { apt-get update -qq && apt-get install -y -qq mmdebstrap; }
mmdebstrap --variant=apt --include=sudo "$suite" "$root" \
    "deb $mirror $suite main" "deb $mirror $suite-updates main" "deb $security $suite-security main" \
    >"$out/mmdebstrap.log" 2>&1 || { tail -n 20 "$out/mmdebstrap.log"; fail "mmdebstrap"; }
echo "root: $(du -sh "$root" | cut -f1), $(in_root dpkg-query -W | wc -l) packages, Debian $(cat "$root/etc/debian_version")"
for tool in make git; do
    in_root sh -c "command -v $tool" >/dev/null && fail "the minimal root already has $tool"
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The root shares this machine's name; sudo looks it up.
printf '127.0.0.1 localhost\n127.0.1.1 %s\n' "$(hostname)" >"$root/etc/hosts"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
# The root's apt starts from the packages earlier runs fetched, as links, so
# that checks running at the same time never share apt's lock.
find "$apt_cache" -maxdepth 1 -name '*.deb' -exec cp -l -t "$root/var/cache/apt/archives/" {} + 2>/dev/null ||
    find "$apt_cache" -maxdepth 1 -name '*.deb' -exec cp -t "$root/var/cache/apt/archives/" {} +
echo "apt cache: $(find "$apt_cache" -maxdepth 1 -name '*.deb' | wc -l) packages from earlier runs"

phase "the README's set-up line"
# The first line of the README's first sh block, typed as written; apt's
# question is answered with Enter.
setup=$(git show HEAD:README.md | awk '/^```sh$/ { block = 1; next } block { print; exit }')
setup=${setup%%#*}
echo "\$ $setup"
case "$setup" in *apt*install*make*) ;; *) fail "the README's first line installs no make: '$setup'" ;; esac
in_root sh -c "$setup" < <(yes '') >"$out/setup.log" 2>&1 || { tail -n 20 "$out/setup.log"; fail "the set-up line"; }
for tool in make git; do
    in_root sh -c "command -v $tool" >/dev/null || fail "no $tool after the set-up line"
done

phase "git clone of the committed source"
git bundle create "$root/tmp/scrubbix.bundle" HEAD 2>/dev/null
in_root git -c init.defaultBranch=main -c advice.detachedHead=false clone -q /tmp/scrubbix.bundle "$src"
echo "commit $(in_root git -C "$src" log -1 --format='%h %s')"

phase "make test"
in_src "make test" >"$out/make-test.log" 2>&1 || { tail -n 40 "$out/make-test.log"; fail "make test (see $out/make-test.log)"; }
grep -E "tests passed|tests failed" "$out/make-test.log"
in_root sh -c 'echo "Qt $(dpkg-query -W -f="\${Version}" qt6-base-dev), $(g++ --version | head -n 1)"'

phase "make package"
in_src "make package" >"$out/make-package.log" 2>&1 || { tail -n 40 "$out/make-package.log"; fail "make package (see $out/make-package.log)"; }
deb=$(cd "$root$src" && ls -t build-package/scrubbix_*.deb | head -n 1)
grep -E "lintian:" "$out/make-package.log"
echo "Depends: $(in_root dpkg-deb -f "$src/$deb" Depends)"
cp "$root$src/$deb" "$out/"

phase "make run under Xvfb and openbox in the root"
# Xvfb takes the first display free here and in this machine's abstract
# sockets, which the root shares, and names it.
in_root Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=$(cat "$work/display")
[ -n "$display" ] || fail "Xvfb did not start (see $out/xvfb.log)"
echo "Xvfb on :$display"
in_root env DISPLAY=":$display" openbox >"$out/openbox.log" 2>&1 &
pids+=($!)
# Its own process group, so that the game goes with make when the check ends.
setsid chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/bin:/bin sh -c "cd $src && JOBS=$jobs DISPLAY=:$display make run" \
    >"$out/make-run.log" 2>&1 &
run=$!
pids+=(-$run)
window=""
for _ in $(seq 300); do
    window=$(in_root env DISPLAY=":$display" xdotool search --onlyvisible --name '^Scrubbix!$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no Scrubbix! window after make run (see $out/make-run.log)"
# The picture is taken once the start-up panel has slid away: where it lay
# white, the table's wood shows, at the bottom left of the window.
for _ in $(seq 50); do
    in_root env DISPLAY=":$display" import -silent -window "$window" /tmp/menu.png
    case "$(in_root convert /tmp/menu.png -format '%[pixel:p{60,520}]' info:)" in
        "srgb(255,255,255)" | "srgb(0,0,0)" | "") sleep 0.2 ;;
        *) break ;;
    esac
done
cp "$root/tmp/menu.png" "$out/menu.png"
echo "screenshot: $out/menu.png"
# Closed as a player closes it: Alt+F4, openbox's close.
in_root env DISPLAY=":$display" xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
for _ in $(seq 100); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
kill -0 "$run" 2>/dev/null && fail "the game did not end on Alt+F4"
wait "$run" || fail "make run ended with an error (see $out/make-run.log)"

phase "the package installed with apt and played by an ordinary player"
DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -q "$src/$deb" >"$out/apt-install.log" 2>&1 ||
    { tail -n 20 "$out/apt-install.log"; fail "apt install of the package"; }
in_root useradd --create-home --shell /bin/bash "$player"
in_root runuser -l "$player" -c "DISPLAY=:$display scrubbix" >"$out/game.log" 2>&1 &
game=$!
pids+=($game)
mkdir -p "$root/tmp/play"
in_root env DISPLAY=":$display" python3 "$src/tools/play-check.py" /tmp/play | tee "$out/play.log" ||
    fail "no stain was wiped up (see $out)"
cp "$root"/tmp/play/*.png "$out/"
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the game did not end on QUIT"
sed -n '1,2s/\r$//p' "$root/home/$player/.local/share/scrubbix/High Score/High Score.sbx" | paste -sd ' ' |
    sed 's/^/first rank: /'

phase "done"
echo "Debian $(cat "$root/etc/debian_version") check passed in $((SECONDS - t0)) s; logs and screenshots in $out"
