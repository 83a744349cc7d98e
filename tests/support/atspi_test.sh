#!/usr/bin/env bash
# A toolkit example under a private X server, session bus and accessibility registry, read by a
# real assistive-technology client.   atspi_test.sh EXAMPLE CHECK_SCRIPT
set -euo pipefail
example=$1 check=$2
fail() {
    echo "atspi_test: $*" >&2
    exit 1
}
source "$(dirname "$0")/xvfb_session.sh"
# -audit 1: the server logs connections it refuses, shown if the test fails.
start_xvfb -audit 1 -screen 0 1024x768x24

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
    /usr/bin/python3 "$check" "$(basename "$example")" "$app" || status=$?
    kill "$app" "$launcher" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    return $status
}
export -f exec_in_session
status=0
dbus-run-session -- bash -c exec_in_session || status=$?
if [ "$status" -ne 0 ]; then
    echo "atspi_test: the X server's log:" >&2
    cat "$work/xvfb.log" >&2
fi
exit "$status"
