#!/usr/bin/env bash
# From a fresh Debian 12 machine to the demo: installs the packages the project needs (the list
# in .ci/run), builds formhost and the two control modules, registers the modules in a registry
# of the demo's own (build/demo/registry; the user's registry is left alone), renders the demo
# form through them to build/demo/demo.png and, when a display is available, shows it animated
# in a window (Escape closes it).
set -euo pipefail
cd "$(dirname "$0")/.."

# The one package list is the CI script's.
eval "$(sed -n '/^packages=(/,/^)/p' .ci/run)"
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DFORMBARS_BUILD_TESTS=OFF \
    -DFORMBARS_BUILD_BENCH=OFF >/dev/null
cmake --build build/demo --target formhost regctl Ombrebar Velubar -j "$(nproc)"

# A container loads a module only from a file nobody else can change.
modules=(build/demo/modules/libOmbrebar.so build/demo/modules/libVelubar.so)
chmod go-w "${modules[@]}" build/demo/modules
export CTL_REGISTRY="$PWD/build/demo/registry"
for m in "${modules[@]}"; do build/demo/modules/regctl register "$m"; done

build/demo/app/formhost demo --png build/demo/demo.png
echo "demo rendered: build/demo/demo.png"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    build/demo/app/formhost demo
else
    echo "no display: set DISPLAY (or run in a desktop session) to see the demo in a window"
fi
