#!/usr/bin/env bash
# Tries the game on Debian 13 as a newcomer would: a minimal Debian 13 root
# (mmdebstrap, the apt variant, plus sudo and passwd, whose useradd made
# its user) in a scratch folder with an
# ordinary user who may use sudo, and the README's set-up block typed there as
# written, standard input closed: its root lines as root, the rest as that
# user (the git clone from the committed source instead of the maker's
# address). `make run` shows the game on an Xvfb of this machine (the root
# shares its abstract sockets), where it is photographed and closed; then
# `make test`, `make package`, and the package installed with apt and played
# by the user (tools/play-check.py). Fails on a question asked, a failed test
# and a skipped test that does not skip by design for an ordinary user. The
# root has no /run/systemd, as a container has none: with CI=true the sound
# tests must start their servers there. Runs as root; about four minutes
# with JOBS=4, seven and a half on two cores (Debian 12: three and a half, six
# and a half), the apt cache filled; most of it apt, the build and the tests.
#
# Usage: tools/debian13-check.sh [OUT_DIR]     (default build-debian13)
#   JOBS                   parallel jobs of the builds and tests (default: all cores)
#   SCRUBBIX_CHECK_DIR     scratch folder (default: a new one under /var/tmp; removed afterwards)
#   SCRUBBIX_CHECK_KEEP=1  keep the scratch folder
#   SCRUBBIX_CHECK_SUITE   the Debian release (default trixie, Debian 13; bookworm tries Debian 12)
#   SCRUBBIX_APT_CACHE     the packages apt downloads there, kept for the next run
#                          (default ~/.cache/scrubbix/apt-SUITE)
#   SCRUBBIX_DEBIAN_MIRROR (default http://deb.debian.org/debian)
#   CI                     passed on to the user's make commands
# The logs, the package lists and the screenshots go to OUT_DIR.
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
player=player
home=/home/$player
rm -rf "$out"
mkdir -p "$out" "$work" "$apt_cache"

# The tests that skip by design for an ordinary user: they need root (to
# become a second user, to own the program folder, to mount) or, run under
# Qt's offscreen platform, an X selection or a clipboard owner that their
# RealWindow test gives them, or two screens, which their TwoScreens test
# starts them with.
skips_by_design=(
    "Cases/Boundary.TheWrittenFilesLieBesideTheProgramOrPerUserAndNowhereElse/a_read_only_file_system"
    "Cases/Boundary.TheWrittenFilesLieBesideTheProgramOrPerUserAndNowhereElse/root_in_a_root_owned_folder"
    "Cases/Boundary.TheWrittenFilesLieBesideTheProgramOrPerUserAndNowhereElse/a_player_in_a_root_owned_folder"
    "DataLocationsProbe.RootStartingTheProgramAtTheTopNamesItsFilesThere"
    "DataLocationsProbe.WithoutHomeTheErrorNamesThePerUserFileUnderTheUsersHome"
    "FileWriting.AnotherUsersRunningWriteKeepsItsTemporaryFile"
    "NameBoxEditing.AMiddleClickPastesTheSelectionAtTheClickAndReplacesNoSelectedText"
    "NameBoxEditing.AStoppedClipboardOwnerFreezesNeitherTheMenuNorAPaste"
    "HelpWindow.OpensCentredOnTheScreenOfTheMainWindow"
)

. tools/check-steps.sh
in_root() { chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
# A command line typed by the user in folder $cwd, standard input closed.
ci_env=()
[ -n "${CI:-}" ] && ci_env=("CI=$CI")
as_player() {
    chroot "$root" /usr/sbin/runuser -u "$player" -- /usr/bin/env -i HOME="$home" USER="$player" LOGNAME="$player" \
        SHELL=/bin/bash TERM=dumb LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin:/usr/games JOBS="$jobs" \
        "${ci_env[@]}" "$@" /bin/sh -c "cd \"$cwd\" && $line" <&-
}
# The debconf questions shown so far: an asked question is marked seen.
seen() { [ -f "$root/var/cache/debconf/config.dat" ] || return 0; awk '/^Name:/ { name = $2 } /^Flags:.*seen/ { print name }' "$root/var/cache/debconf/config.dat" | sort -u; }
# Without a terminal debconf falls back to asking nothing; that it had to look
# for a frontend shows that the user's command would ask on a terminal.
asked_nothing() {
    ! grep -qs "debconf: unable to initialize frontend" "$1" ||
        fail "installs without debconf's noninteractive frontend, so a terminal gets questions (see $1)"
}
packages() { in_root dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '/^ii/ { print $2 }' | sort; }

mounts=(proc sys dev dev/pts)
groups=()
cleanup() {
    set +e
    # What this run fetched is kept for the next (a link is made whole or not at all).
    for deb in "$root"/var/cache/apt/archives/*.deb; do
        [ -f "$deb" ] && { ln "$deb" "$apt_cache/" 2>/dev/null || cp -n "$deb" "$apt_cache/"; }
    done
    # The X server, the window manager, the game and make, each in a process
    # group of its own; then whatever still runs inside the root.
    for group in "${groups[@]}"; do kill -- "-$group" 2>/dev/null; done
    end_in_root "$root"
    for group in "${groups[@]}"; do
        for _ in $(seq 50); do kill -0 -- "-$group" 2>/dev/null || break; sleep 0.1; done
    done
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
# Started in a process group of its own, so that the cleanup ends it with
# everything it started.
in_group() {
    setsid "$@" &
    groups+=($!)
}

phase "minimal Debian $suite root (mmdebstrap, apt variant)"
command -v mmdebstrap >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq mmdebstrap; }
mmdebstrap --variant=apt --include=sudo,passwd "$suite" "$root" \
    "deb $mirror $suite main" "deb $mirror $suite-updates main" "deb $security $suite-security main" \
    >"$out/mmdebstrap.log" 2>&1 || { tail -n 20 "$out/mmdebstrap.log"; fail "mmdebstrap"; }
echo "root: $(du -sh "$root" | cut -f1), $(packages | wc -l) packages, Debian $(cat "$root/etc/debian_version")"
for tool in make git; do
    in_root sh -c "command -v $tool" >/dev/null && fail "the minimal root already has $tool"
done
# As in a container: no systemd, no logind.
rm -rf "$root/run/systemd"
[ -e "$root/run/systemd" ] && fail "the root has /run/systemd"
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
# The user, as a desktop's first user is: in group sudo; sudo asks no password
# here, as no one is there to type it.
in_root useradd --create-home --shell /bin/bash --groups sudo "$player"
echo "$player ALL=(ALL:ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$player"
chmod 0440 "$root/etc/sudoers.d/$player"
git bundle create "$root/tmp/scrubbix.bundle" HEAD 2>/dev/null
seen >"$work/seen-before.txt"
chmod a+r "$root/tmp/scrubbix.bundle"

# The README's first sh block, as written: the lines under "# As root" as
# root, those under "# As yourself" as the user; the comments are not typed.
# (awk reads to the end: git show stopped early by a closed pipe would fail the check)
block=$(git show HEAD:README.md | awk '/^```sh$/ && !done { block = 1; done = 1; next } block && /^```/ { block = 0 } block { print }')
[ -n "$block" ] || fail "the README has no set-up block"
who=""
step=0
cwd=$home
display=""
while IFS= read -r typed; do
    case "$typed" in
        "# As root"*) who=root; continue ;;
        "# As yourself"*) who=user; continue ;;
        "#"* | "") continue ;;
    esac
    line=${typed%%  #*}
    line=${line%"${line##*[![:space:]]}"}
    step=$((step + 1))
    log="$out/step-$step.log"
    phase "$who: \$ $line"
    case "$who:$line" in
        root:*)
            in_root sh -c "$line" <&- >"$log" 2>&1 || { tail -n 20 "$log"; fail "as root: $line"; }
            packages >"$out/packages-before.txt"
            ;;
        user:"git clone "*)
            # The maker's address is not reached from here: the committed source instead.
            url=$(echo "$line" | awk '{ print $3 }')
            line="git clone -q /tmp/scrubbix.bundle $(basename "$url" .git)"
            echo "  typed as: $line"
            as_player >"$log" 2>&1 || { tail -n 20 "$log"; fail "as the user: $line"; }
            ;;
        user:"cd "*)
            cwd="$cwd/${line#cd }"
            [ -d "$root$cwd" ] || fail "no folder $cwd"
            ;;
        user:"make run")
            # The display is this machine's, taken as the first one free in its
            # abstract sockets (which the root shares) and named by Xvfb.
            in_group Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$out/xvfb.log" 2>&1
            for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
            display=$(cat "$work/display")
            [ -n "$display" ] || fail "Xvfb did not start (see $out/xvfb.log)"
            echo "Xvfb on :$display"
            in_group env DISPLAY=":$display" openbox >"$out/openbox.log" 2>&1
            in_group chroot "$root" /usr/sbin/runuser -u "$player" -- /usr/bin/env -i HOME="$home" USER="$player" \
                LOGNAME="$player" TERM=dumb LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin:/usr/games JOBS="$jobs" \
                DISPLAY=":$display" /bin/sh -c "cd \"$cwd\" && $line" <&- >"$log" 2>&1
            run=${groups[-1]}
            window=""
            # make run installs and builds first: minutes on a fresh root.
            for _ in $(seq 12000); do
                window=$(DISPLAY=":$display" xdotool search --onlyvisible --name '^Scrubbix!$' 2>/dev/null | head -n 1) &&
                    [ -n "$window" ] && break
                kill -0 "$run" 2>/dev/null || { tail -n 20 "$log"; fail "make run ended without a window"; }
                sleep 0.1
            done
            [ -n "$window" ] || fail "no Scrubbix! window after make run (see $log)"
            packages >"$out/packages-make-run.txt"
            asked_nothing "$log"
            echo "make run installed $(comm -13 "$out/packages-before.txt" "$out/packages-make-run.txt" | wc -l) packages"
            grep -qxE 'openbox|xvfb|libgtest-dev' "$out/packages-make-run.txt" && fail "make run installed the test kit"
            # The picture is taken once the start-up panel has slid away: where it lay
            # white, the table's wood shows, at the bottom left of the window.
            for _ in $(seq 50); do
                DISPLAY=":$display" import -silent -window "$window" "$out/menu.png"
                case "$(convert "$out/menu.png" -format '%[pixel:p{60,520}]' info:)" in
                    "srgb(255,255,255)" | "srgb(0,0,0)" | "") sleep 0.2 ;;
                    *) break ;;
                esac
            done
            echo "screenshot: $out/menu.png"
            # Closed as a player closes it: Alt+F4, openbox's close (pressed
            # again where a loaded machine let the first one pass unseen).
            for _ in 1 2 3; do
                DISPLAY=":$display" xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 2>/dev/null
                for _ in $(seq 100); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
                kill -0 "$run" 2>/dev/null || break
            done
            kill -0 "$run" 2>/dev/null && fail "the game did not end on Alt+F4"
            wait "$run" || fail "make run ended with an error (see $log)"
            ;;
        user:*)
            [ "$line" = "make test" ] && ls -A "$root/tmp" | sort >"$out/tmp-before-make-test.txt"
            as_player >"$log" 2>&1 || { tail -n 40 "$log"; fail "as the user: $line (see $log)"; }
            asked_nothing "$log"
            ;;
        *) fail "a line of the README's block before '# As root' or '# As yourself': $line" ;;
    esac
    case "$line" in
        "make test")
            packages >"$out/packages-make-test.txt"
            echo "make test installed $(comm -13 "$out/packages-make-run.txt" "$out/packages-make-test.txt" | wc -l) more packages"
            grep -E "tests passed|tests failed" "$log"
            skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log" | sed 's/  # GetParam() = .*//')
            for name in "${skips_by_design[@]}"; do skipped=$(echo "$skipped" | grep -vxF "$name" || true); done
            [ -z "$skipped" ] || fail "skipped, though they run for an ordinary user: $(echo "$skipped" | paste -sd ' ')"
            echo "skipped by design: $(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log" | wc -l)"
            new_tmp=$(comm -13 "$out/tmp-before-make-test.txt" <(ls -A "$root/tmp" | sort) | grep -vxE '\.(X11|ICE|font|XIM)-unix' || true)
            [ -z "$new_tmp" ] || fail "make test left in /tmp: $(echo "$new_tmp" | paste -sd ' ')"
            ;;
    esac
done <<<"$block"
[ -f "$out/packages-make-test.txt" ] || fail "the README's block has no make test"
[ -n "$display" ] || fail "the README's block has no make run"
in_root sh -c 'echo "Qt $(dpkg-query -W -f="\${Version}" qt6-base-dev), $(g++ --version | head -n 1)"'

phase "make package, as the user"
line="make package"
as_player >"$out/make-package.log" 2>&1 || { tail -n 40 "$out/make-package.log"; fail "make package (see $out/make-package.log)"; }
asked_nothing "$out/make-package.log"
deb=$(cd "$root$cwd" && ls -t build-package/scrubbix_*.deb | head -n 1)
grep -E "lintian:|appstreamcli|Validation" "$out/make-package.log" || true
echo "Depends: $(in_root dpkg-deb -f "$cwd/$deb" Depends)"
cp "$root$cwd/$deb" "$out/"

phase "the package installed with apt and played by the user"
DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -q "$cwd/$deb" <&- >"$out/apt-install.log" 2>&1 ||
    { tail -n 20 "$out/apt-install.log"; fail "apt install of the package"; }
in_group chroot "$root" /usr/sbin/runuser -l "$player" -c "DISPLAY=:$display scrubbix" <&- >"$out/game.log" 2>&1
game=${groups[-1]}
DISPLAY=":$display" python3 tools/play-check.py "$out" | tee "$out/play.log" || fail "no stain was wiped up (see $out)"
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the game did not end on QUIT"
sed -n '1,2s/\r$//p' "$root$home/.local/share/scrubbix/High Score/High Score.sbx" | paste -sd ' ' |
    sed 's/^/first rank: /'

phase "no question asked"
# debconf without its noninteractive frontend falls back to one that asks on
# the terminal (tzdata's "Geographic area:") and marks the question seen.
asked=$(comm -13 "$work/seen-before.txt" <(seen))
[ -z "$asked" ] || fail "debconf asked: $(echo "$asked" | paste -sd ' ')"
if grep -lE "Geographic area:|Time zone:|Do you want to continue\?" "$out"/*.log; then
    fail "a question was asked (in the logs above)"
fi
echo "none"

phase "done"
echo "Debian $(cat "$root/etc/debian_version") check passed in $((SECONDS - t0)) s; logs and screenshots in $out"
