# Sourced by the window tests: a work folder, a private Xvfb on a display number the server
# picks as free, and the clean-up that stops it (and the program under test, $app) however the
# test ends. The test defines fail().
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
# Polls for up to ten seconds.
wait_for() {
    for _ in $(seq 100); do
        if eval "$1"; then return 0; fi
        sleep 0.1
    done
    return 1
}
# Starts Xvfb with the given options and points DISPLAY at it. -noreset: by default the server
# resets when its last client leaves, and a client connecting during that reset is refused; the
# accessibility bus launcher connects and leaves just before the example connects.
start_xvfb() {
    Xvfb -displayfd 3 -noreset "$@" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    wait_for '[ -s "$work/display" ]' || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$work/display")"
}
# The first visible window whose name matches the pattern, left in $wid; waits up to ten
# seconds. Each look is a fresh xdotool: one that meets a window going away while it walks the
# tree (a starting program makes and drops some) dies of BadWindow, and the next look does not
# meet it.
find_window() {
    local pattern=$1
    wid=''
    wait_for 'wid=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1) && [ -n "$wid" ]'
}
