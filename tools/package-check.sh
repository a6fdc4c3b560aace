#!/usr/bin/env bash
# Tries the built Debian package on a fresh machine: a minimal Debian 12 root
# made by debootstrap in a scratch folder, the package installed with apt (so
# its dependencies come from Debian), then an ordinary player starts
# `scrubbix` from the PATH under Xvfb, switches to German, plays until a game
# ends with a point and stores a name (tools/play-check.py drives the real
# window). Checks the player's files, then that `apt remove` leaves nothing of
# the package behind. Runs as root; takes a few minutes, most of it apt.
#
# Usage: tools/package-check.sh [PACKAGE_BUILD_DIR]
#   SCRUBBIX_CHECK_DIR     scratch folder (default: a new one under /var/tmp; removed afterwards)
#   SCRUBBIX_CHECK_KEEP=1  keep the scratch folder
#   SCRUBBIX_CHECK_DISPLAY X display number for the check's Xvfb (default 36)
#   SCRUBBIX_DEBOOTSTRAP_CACHE  the debootstrap tarball, made on first use
#                          (default ~/.cache/scrubbix/debootstrap-bookworm-minbase.tgz)
#   SCRUBBIX_DEBIAN_MIRROR (default http://deb.debian.org/debian)
# Screenshots and the log go to PACKAGE_BUILD_DIR/package-check/.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
build=${1:-build-package}
[ "$(id -u)" -eq 0 ] || { echo "package-check: run as root (debootstrap and chroot)" >&2; exit 1; }
deb=$(ls -t "$build"/scrubbix_*.deb 2>/dev/null | head -n 1) || true
[ -n "$deb" ] || { echo "package-check: no $build/scrubbix_*.deb; run make package first" >&2; exit 1; }
deb=$(realpath "$deb")

display=${SCRUBBIX_CHECK_DISPLAY:-36}
mirror=${SCRUBBIX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${SCRUBBIX_DEBOOTSTRAP_CACHE:-$HOME/.cache/scrubbix/debootstrap-bookworm-minbase.tgz}
work=${SCRUBBIX_CHECK_DIR:-$(mktemp -d /var/tmp/scrubbix-package-check.XXXXXX)}
root=$work/root
out=$here/$build/package-check
player=player
rm -rf "$out"
mkdir -p "$out" "$work"

. tools/check-steps.sh
in_root() { chroot "$root" "$@"; }

pids=()
cleanup() {
    set +e
    for pid in "${pids[@]}"; do kill -- "$pid" 2>/dev/null; done
    # Whatever the game started inside the root goes with it.
    end_in_root "$root"
    for m in tmp/.X11-unix dev/pts dev proc; do
        mountpoint -q "$root/$m" && umount -l "$root/$m"
    done
    if [ "${SCRUBBIX_CHECK_KEEP:-0}" = 1 ]; then
        echo "scratch folder kept: $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

phase "minimal Debian 12 root"
if [ ! -s "$cache" ]; then
    mkdir -p "$(dirname "$cache")"
    debootstrap --variant=minbase --make-tarball="$cache" bookworm "$work/tarball" "$mirror"
    rm -rf "$work/tarball"
fi
debootstrap --variant=minbase --unpack-tarball="$cache" bookworm "$root" "$mirror" >"$out/debootstrap.log"
echo "root: $(du -sh "$root" | cut -f1), $(chroot "$root" dpkg-query -W | wc -l) packages"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

phase "apt install of the package"
before=$(in_root dpkg-query -W -f='${Package}\n' | sort)
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -q "/tmp/$(basename "$deb")" >"$out/apt-install.log"
after=$(in_root dpkg-query -W -f='${Package}\n' | sort)
echo "apt brought $(comm -13 <(echo "$before") <(echo "$after") | wc -l) packages from Debian with it"
in_root dpkg-query -W -f='${Status}\n' scrubbix | grep -q "install ok installed" || fail "scrubbix not installed"
in_root dpkg -L scrubbix | sort >"$out/package-files.txt"

phase "an ordinary player starts scrubbix from the PATH"
in_root useradd --create-home --shell /bin/bash "$player"
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -S "/tmp/.X11-unix/X$display" ] || fail "Xvfb did not start on :$display"
# The X server stays outside; the game inside the root reaches it through its socket.
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
if command -v openbox >/dev/null; then
    DISPLAY=":$display" openbox >/dev/null 2>&1 &
    pids+=($!)
fi
in_root runuser -l "$player" -c "command -v scrubbix" | tee "$out/command.txt"
grep -qx /usr/games/scrubbix "$out/command.txt" || fail "scrubbix is not on the player's PATH"
# In a process group of its own, so that the cleanup ends runuser and the game with it.
setsid chroot "$root" runuser -l "$player" -c "DISPLAY=:$display scrubbix" >"$out/game.log" 2>&1 &
game=$!
pids+=(-$game)

phase "playing: German, a game with a point, a name"
DISPLAY=":$display" python3 tools/play-check.py "$out" | tee "$out/play.log" || fail "no stain was wiped up (see $out)"
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the game did not end on QUIT"

phase "the player's files"
home=$root/home/$player
files=$home/.local/share/scrubbix
for f in "Language/Language.sbx" "High Score/High Score.sbx"; do
    [ -f "$files/$f" ] || fail "no ~/.local/share/scrubbix/$f"
    echo "~/.local/share/scrubbix/$f (owned by $(in_root stat -c %U "/home/$player/.local/share/scrubbix/$f")):"
    sed 's/\r$//; s/^/    /' "$files/$f" | head -n 3
done
[ "$(head -c 1 "$files/Language/Language.sbx")" = 2 ] || fail "the language file does not say German"
name=$(sed -n '1s/\r$//p' "$files/High Score/High Score.sbx")
points=$(sed -n '2s/\r$//p' "$files/High Score/High Score.sbx")
[ "$name" = Tester ] || fail "the first rank is '$name', not the name typed"
[ "$points" -ge 1 ] 2>/dev/null || fail "the first rank holds '$points' points"
cmp -s "$root/usr/share/games/scrubbix/Language/Language.sbx" "$here/data/Language/Language.sbx" ||
    fail "the installed language file was changed"
cmp -s "$root/usr/share/games/scrubbix/High Score/High Score.sbx" "$here/data/High Score/High Score.sbx" ||
    fail "the installed high score file was changed"

phase "apt remove"
DEBIAN_FRONTEND=noninteractive in_root apt-get remove -y -q scrubbix >"$out/apt-remove.log"
status=$(in_root dpkg-query -W -f='${Status}' scrubbix 2>/dev/null || true)
case "$status" in
    "" | *not-installed) ;;
    *) fail "dpkg still knows scrubbix: $status" ;;
esac
left=0
while read -r path; do
    [ -e "$root$path" ] || [ -L "$root$path" ] || continue
    # Folders that other packages share (/usr/share/icons/hicolor/...) stay.
    if [ -d "$root$path" ] && [ ! -L "$root$path" ] && in_root dpkg-query -S "$path" >/dev/null 2>&1; then
        continue
    fi
    [ "$path" = /. ] && continue
    echo "left behind: $path"
    left=$((left + 1))
done <"$out/package-files.txt"
[ "$left" -eq 0 ] || fail "$left paths of the package left behind"
echo "nothing of the package left; the player's own files stay in their home"

phase "done"
echo "package check passed in $((SECONDS - t0)) s; screenshots in $out"
