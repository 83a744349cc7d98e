#!/usr/bin/env bash
# A real X click on the gradient of an Ombre in formhost's window reaches the form as MouseDown,
# MouseUp and Click. Starts its own Xvfb on a display number the server picks as free, and
# stops it (and the program) however the test ends.
set -euo pipefail
formhost=$1 regctl=$2 module=$3
work=$(mktemp -d)
xvfb='' app=''
# Asks a process to end, and makes it after five seconds.
stop() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    kill -9 "$1" 2>/dev/null || true
}
cleanup() {
    [ -n "$app" ] && stop "$app"
    [ -n "$xvfb" ] && stop "$xvfb"
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    echo "--- events:" >&2; cat "$work/events" >&2 || true
    echo "--- stderr:" >&2; cat "$work/err" >&2 || true
    exit 1
}
# Polls for up to ten seconds.
wait_for() {
    for _ in $(seq 100); do
        if eval "$1"; then return 0; fi
        sleep 0.1
    done
    return 1
}

# formhost finds the control through a registry of the test's own.
export CTL_REGISTRY="$work/registry"
"$regctl" register "$module" >/dev/null

# One bar at (20, 20) px, 200 x 30 px: its cover starts half-way, so x < 100 is gradient.
cat >"$work/make.lua" <<'LUA'
local bar = create("OmbrebarLib.Ombre", "Bar1")
move(bar, 300, 300)
size(bar, 3000, 450)
save_form(arg[1])
LUA
"$formhost" run "$work/make.lua" "$work/form.json"

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_for '[ -s "$work/display" ]' || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

: >"$work/events"
"$formhost" --log-events show "$work/form.json" >"$work/events" 2>"$work/err" &
app=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^formhost: ' | head -n1) ||
    fail "no window appeared"
# Real input through the X server: the pointer moves onto the gradient and clicks.
xdotool mousemove --window "$wid" 50 35
xdotool click 1
wait_for 'grep -q "^Bar1 Click" "$work/events"' || fail "no Click in the event log"

xdotool key Escape
wait_for '! kill -0 "$app" 2>/dev/null' || fail "Escape did not close the window"
status=0
wait "$app" || status=$?
app=''
[ "$status" -eq 0 ] || fail "formhost exited with $status"

# Moves come and go with the pointer; the press itself must read exactly so, in this order.
grep -v ' MouseMove ' "$work/events" >"$work/clicks"
printf '%s\n' 'Bar1 MouseDown Button=1 Shift=0 X=15 Y=50' 'Bar1 MouseUp Button=1 Shift=0 X=15 Y=50' \
    'Bar1 Click' >"$work/expected"
diff -u "$work/expected" "$work/clicks" || fail "unexpected event log"
echo "window test passed"
