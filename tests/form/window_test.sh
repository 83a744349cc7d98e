#!/usr/bin/env bash
# A real X click on the gradient of an Ombre in formhost's window reaches the form as MouseDown,
# MouseUp and Click, under a private Xvfb.
set -euo pipefail
formhost=$1 regctl=$2 module=$3
source "$(dirname "$0")/../support/xvfb_session.sh"
fail() {
    echo "FAIL: $*" >&2
    echo "--- events:" >&2; cat "$work/events" >&2 || true
    echo "--- stderr:" >&2; cat "$work/err" >&2 || true
    exit 1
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

# At 96 dpi, which the event log's twips below are for: the window takes the display's density.
start_xvfb -dpi 96 -screen 0 800x600x24

: >"$work/events"
"$formhost" --log-events show "$work/form.json" >"$work/events" 2>"$work/err" &
app=$!
find_window '^formhost: ' || fail "no window appeared"
# Real input through the X server: the window is given the focus, and the pointer moves onto
# the gradient and clicks, all while the program is held stopped, so that it takes the focus
# and the press in one go, as a busy program does. The click must still count.
root=$(xdotool search --maxdepth 0 --name '' | head -n1)
[ -n "$root" ] || fail "no root window"
kill -STOP "$app"
xdotool windowfocus "$root"
xdotool windowfocus "$wid"
xdotool mousemove --window "$wid" 50 35
xdotool click 1
kill -CONT "$app"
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
