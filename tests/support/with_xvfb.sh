#!/usr/bin/env bash
# Runs a command on an X server of its own (the window tests' private Xvfb), stopped however
# the command ends.   with_xvfb.sh COMMAND [ARGS...]
set -euo pipefail
fail() {
    echo "with_xvfb: $*" >&2
    exit 1
}
source "$(dirname "$0")/../form/xvfb_session.sh"
start_xvfb -screen 0 1024x768x24
"$@"
