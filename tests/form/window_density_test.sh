#!/usr/bin/env bash
# formhost's window opens at the density of the display it opens on: under an Xvfb of 192 dpi
# a form of 9600 x 7200 twips is 1280 x 960 pixels without --dpi, and 640 x 480 with --dpi 96.
set -euo pipefail
formhost=$1
source "$(dirname "$0")/../support/xvfb_session.sh"
fail() {
    echo "FAIL: $*" >&2
    echo "--- stderr:" >&2; cat "$work/err" >&2 || true
    exit 1
}
# An empty form of the default size needs no control module, and no registry but its own.
export CTL_REGISTRY="$work/registry"
echo 'save_form(arg[1])' >"$work/make.lua"
"$formhost" run "$work/make.lua" "$work/form.json"

start_xvfb -dpi 192 -screen 0 1600x1200x24
unset GDK_SCALE QT_SCALE_FACTOR

# Opens the form with the given options and leaves the window's size in $size as WIDTHxHEIGHT.
# Runs in this shell, not a subshell, so the clean-up knows the program to stop.
window_size() {
    "$formhost" "$@" show "$work/form.json" 2>"$work/err" &
    app=$!
    find_window '^formhost: ' || fail "no window appeared"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool key Escape
    wait_for '! kill -0 "$app" 2>/dev/null' || fail "Escape did not close the window"
    local status=0
    wait "$app" || status=$?
    app=''
    [ "$status" -eq 0 ] || fail "formhost exited with $status"
    size="${WIDTH}x${HEIGHT}"
}

window_size
[ "$size" = 1280x960 ] || fail "at the display's 192 dpi the window is $size, not 1280x960"
window_size --dpi 96
[ "$size" = 640x480 ] || fail "with --dpi 96 the window is $size, not 640x480"
echo "window density test passed"
