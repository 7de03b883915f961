#!/usr/bin/env bash
# Installs every Debian package the project needs. Quiet and quick when all are present.
set -euo pipefail

PACKAGES=(
    # build
    cmake ninja-build ccache g++ lld pkg-config git clang-format
    # the fuzz targets: clang with libFuzzer and the sanitizers' runtimes
    clang libclang-rt-14-dev
    # Qt 6.4
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
    qt6-webengine-dev qt6-httpserver-dev qt6-websockets-dev libqt6opengl6-dev libqt6svg6
    # translations: lupdate and lrelease, and the CMake functions that run them
    qt6-l10n-tools qt6-tools-dev
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
    qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
    qml6-module-qtwebengine qml6-module-qtquick-shapes qml6-module-qttest
    qml6-module-qtqml qml6-module-qtqml-models qml6-module-qt5compat-graphicaleffects
    # libraries
    qcoro-qt6-dev libmpv-dev qtkeychain-qt6-dev libsecret-1-dev nlohmann-json3-dev libssl-dev
    libbenchmark-dev libxcb1-dev
    # simulator: GStreamer RTSP server and its elements
    libgstrtspserver-1.0-dev libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly
    gstreamer1.0-plugins-bad gstreamer1.0-libav gstreamer1.0-x
    # tests: display, session bus, keyring, the mpv player as a test tool
    xvfb xauth x11-utils xdotool dbus dbus-x11 gnome-keyring libsecret-tools mpv openssl
    fonts-inter fonts-league-spartan imagemagick
    # accessibility: the bus tst_accessibility starts, and scripts/atspi-check.sh's AT-SPI client
    at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    # packaging: icons drawn from the SVG, manual pages, the Debian packages and their checks
    librsvg2-bin man-db dpkg-dev fakeroot lintian desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "Installing ${#missing[@]} packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
