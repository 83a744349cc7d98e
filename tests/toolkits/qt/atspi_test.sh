#!/usr/bin/env bash
# The Qt example under a private X server, session bus and accessibility registry, read by a
# real assistive-technology client.   atspi_test.sh QT_EXAMPLE CHECK_SCRIPT
set -euo pipefail
example=$1 check=$2
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; Xvfb names the free number it took.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# Inside a private session bus: the accessibility bus and its registry, then the example, then
# the client.
export example check
exec_in_session() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    for _ in $(seq 50); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
        sleep 0.1
    done
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
        "$example" --exit-after 60 &
    app=$!
    status=0
    /usr/bin/python3 "$check" "$(basename "$example")" || status=$?
    kill "$app" "$launcher" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    return $status
}
export -f exec_in_session
dbus-run-session -- bash -c exec_in_session
