#!/usr/bin/env bash
# Makes the Debian packages from this build (CPack, no new build), checks what they hold, then runs
# the programs from the unpacked packages: orvanto-cli --version, orvanto --version, the client up
# to its first frame on the test display, orvanto-cli's completion against the simulator, and the
# client's first web page, which opens the web engine's library from the package.
# Usage: tst_package.sh BUILD_DIR FIRST_FRAME_PROBE
set -euo pipefail
build=$(cd "$1" && pwd)
probe=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

# A corner of the test session of its own (HOME, XDG directories, display, bus, keyring), as every
# test program takes: the sign-in below must not meet another test's store or vault, and the clicks
# below no other test's window.
if [ "${ORVANTO_PRIVATE_SESSION-}" != 1 ]; then
    if [ -z "${ORVANTO_TEST_SESSION-}" ]; then
        exec bash "$source_dir/scripts/with-test-session.sh" bash "$0" "$@"
    fi
    corner=$(mktemp -d "$ORVANTO_TEST_SESSION/package-XXXXXX")
    for place in HOME:home XDG_CONFIG_HOME:config XDG_DATA_HOME:data XDG_CACHE_HOME:cache \
        XDG_RUNTIME_DIR:runtime; do
        mkdir -m 700 "$corner/${place#*:}"
        export "${place%%:*}=$corner/${place#*:}"
    done
    export ORVANTO_PRIVATE_SESSION=1
    exec bash "$source_dir/scripts/display-session.sh" \
        dbus-run-session -- bash "$source_dir/scripts/keyring-session.sh" bash "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

id=fr.orvantoplus.Orvanto
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack" >&2
    exit 1
fi
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
client="$work/packages/orvanto-plus_${version}_amd64.deb"
sim="$work/packages/orvanto-sim_${version}_amd64.deb"
[ -f "$client" ] && [ -f "$sim" ] || { ls "$work/packages" >&2; echo "FAIL: package names" >&2; exit 1; }

# What each package holds, and only there.
dpkg-deb -c "$client" | awk '{print $6}' | sed 's|^\./|/|' >"$work/client.list"
dpkg-deb -c "$sim" | awk '{print $6}' | sed 's|^\./|/|' >"$work/sim.list"
check "orvanto-plus holds the web engine's library in a private directory" \
    grep -qE '^/usr/lib/([a-z0-9_]+-linux-gnu/)?orvanto-plus/liborvanto_web_engine\.so$' "$work/client.list"
for path in /usr/bin/orvanto /usr/bin/orvanto-cli \
    /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/$id.svg /usr/share/icons/hicolor/48x48/apps/$id.png \
    /usr/share/icons/hicolor/128x128/apps/$id.png /usr/share/icons/hicolor/256x256/apps/$id.png \
    /usr/share/man/man1/orvanto.1.gz /usr/share/man/man1/orvanto-cli.1.gz \
    /usr/share/bash-completion/completions/orvanto-cli /usr/share/doc/orvanto-plus/copyright \
    /usr/share/doc/orvanto-plus/changelog.gz; do
    check "orvanto-plus holds $path" grep -qxF "$path" "$work/client.list"
done
for path in /usr/bin/orvanto-sim /usr/share/man/man1/orvanto-sim.1.gz \
    /usr/share/doc/orvanto-sim/copyright /usr/share/doc/orvanto-sim/changelog.gz; do
    check "orvanto-sim holds $path" grep -qxF "$path" "$work/sim.list"
done
check "the simulator is not in orvanto-plus" bash -c "! grep -q orvanto-sim '$work/client.list'"
check "nothing of the build tree is packaged" \
    bash -c "! grep -qE '\\.a$|/include/|/tests?/|\\.cmake$' '$work/client.list' '$work/sim.list'"

# Dependencies: computed from the linked libraries, and listed by hand for what is opened later.
depends=$(dpkg-deb -f "$client" Depends)
for package in libqt6quick6 libmpv2 libsecret-1-0 qml6-module-qtquick-controls \
    qml6-module-qtwebengine qml6-module-qt5compat-graphicaleffects libqt6webenginequick6 \
    libqt6webenginecore6-bin; do
    check "orvanto-plus depends on $package" grep -qE "(^|, )$package( |,|$)" <<<"$depends"
done
depends=$(dpkg-deb -f "$sim" Depends)
for package in libgstrtspserver-1.0-0 gstreamer1.0-plugins-ugly gstreamer1.0-x; do
    check "orvanto-sim depends on $package" grep -qE "(^|, )$package( |,|$)" <<<"$depends"
done

root="$work/root"
dpkg-deb -x "$client" "$root"
dpkg-deb -x "$sim" "$root"
bin="$root/usr/bin"

check "the desktop entry is valid" desktop-file-validate "$root/usr/share/applications/$id.desktop"
check "the AppStream file is valid" \
    appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}'; }
for size in 48 128 256; do
    check "the ${size}x${size} icon is that size" \
        test "$(png_size "$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")" = "${size}x${size}"
done

# The programs as installed: the binaries, the web engine beside them, the system's QML modules.
check "orvanto-cli --version" test "$("$bin/orvanto-cli" --version)" = "orvanto-plus $version"
check "orvanto --version" test "$("$bin/orvanto" --version)" = "orvanto-plus $version"
man_text() { MANWIDTH=200 man -l "$root/usr/share/man/man1/$1.1.gz" 2>&1; }
for command in login logout cameras status control url; do
    check "orvanto-cli's manual page tells $command" grep -q "^ *$command" <(man_text orvanto-cli)
done
for option in $("$bin/orvanto-cli" --help | sed -n 's/^  \(-[a-z], \)\{0,1\}\(--[a-z-]*\).*/\2/p'); do
    check "orvanto-cli's manual page tells $option" grep -qF -- "$option" <(man_text orvanto-cli)
done
check "orvanto-sim's manual page tells --demo" grep -qF -- "--demo" <(man_text orvanto-sim)

# Starts the client from the package (client_pid) and waits for its first frame.
start_client() {
    local frame="$work/first-frame-$1"
    ORVANTO_FIRST_FRAME_FILE="$frame" LD_PRELOAD="$probe" "$bin/orvanto" >"$work/client.out" 2>&1 &
    client_pid=$!
    pids+=("$client_pid")
    for _ in $(seq 600); do
        [ -s "$frame" ] && return 0
        kill -0 "$client_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# The client from the package up to its first frame: with no sign-in stored, the welcome screen.
check "the installed client draws its first frame" start_client welcome
check "the installed client loads its QML without a warning" \
    bash -c "! grep -iE 'qml|module|plugin|could not|cannot' '$work/client.out'"
# The desktop groups the window under the entry that names its class (on X11; on Wayland by the
# desktop file name, which X11 does not show).
wm_class=$(xprop -name "Orvanto+" WM_CLASS 2>&1 | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')
check "the window's class is the desktop entry's ($wm_class)" \
    grep -qxF "StartupWMClass=$wm_class" "$root/usr/share/applications/$id.desktop"
# The icon comes a moment after the first frame.
window_icon() {
    for _ in $(seq 50); do
        xprop -name "Orvanto+" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (' && return 0
        sleep 0.1
    done
    return 1
}
check "the window has its icon" window_icon
kill "$client_pid" 2>/dev/null || true
if [ "${failures}" -gt 0 ]; then cat "$work/client.out" >&2; fi

# orvanto-cli from the package, signed in at the simulator's demo site, and its completion.
"$bin/orvanto-sim" --demo --no-rtsp >"$work/sim.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^support site:' "$work/sim.out" && break; sleep 0.1; done
ORVANTO_SUPPORT_SITE=$(sed -n 's/^support site: *//p' "$work/sim.out")
export ORVANTO_SUPPORT_SITE
check "orvanto-cli signs in at the simulator" bash -c "echo demo-orvanto | '$bin/orvanto-cli' login demo"
# shellcheck source=/dev/null
source "$root/usr/share/bash-completion/completions/orvanto-cli"
complete_line() {
    COMP_WORDS=("$bin/orvanto-cli" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _orvanto_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}
check "completes the commands" test "$(complete_line '')" = "cameras control login logout status url"
check "completes a command's options" test "$(complete_line url --re)" = "--reveal"
check "completes the qualities" \
    test "$(complete_line url 'Parking\ Nord' '')" = "extreme high low medium"
check "completes a camera title" test "$(complete_line control Entr)" = 'Entrée\ principale'
check "completes titles after titles" test "$(complete_line status Parking\\ Nord Ha)" = 'Hangar'

# Signed in, the client opens on the cameras list; its drawer's "Aide client" opens a web page,
# for which the client opens the web engine's library: the package's, beside the executable.
check "the installed client draws its first frame signed in" start_client signed-in
web_engine_library() {
    grep -o '/[^ ]*liborvanto_web_engine\.so' "/proc/$client_pid/maps" 2>/dev/null | head -n 1
}
# The window is 1280 x 800 at the display's corner: the drawer's button, then its sixth row.
xdotool mousemove 28 28 click 1
sleep 1
xdotool mousemove 106 405 click 1
for _ in $(seq 300); do
    [ -n "$(web_engine_library)" ] && break
    sleep 0.1
done
library=$(web_engine_library)
check "a web page opens the package's web engine library (${library:-none})" \
    bash -c "[[ '$library' == '$root'/usr/lib/*orvanto-plus/liborvanto_web_engine.so ]]"
kill "$client_pid" 2>/dev/null || true

"$bin/orvanto-cli" logout >/dev/null
check "completes no title when signed out" test -z "$(complete_line control '')"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "every check passed"
