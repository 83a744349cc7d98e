"""Reads both bars of a toolkit example as a screen reader does, through AT-SPI: finds them by
role, checks their current, minimum and maximum values, and waits until a value changes."""
import os
import sys
import time

import pyatspi


def bars_of(app_name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == app_name:
            return pyatspi.utils.findAllDescendants(
                app, lambda a: a.getRole() == pyatspi.ROLE_PROGRESS_BAR)
    return None


def running(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            # The state follows the parenthesised command name; Z is an unreaped corpse.
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def main():
    app_name, app_pid = sys.argv[1], int(sys.argv[2])
    deadline = time.time() + 100
    bars = None
    while time.time() < deadline:
        # An example that failed to start would otherwise cost the whole deadline.
        if not running(app_pid):
            print("atspi: %s ended before it showed its bars" % app_name)
            return 1
        bars = bars_of(app_name)
        if bars and len(bars) >= 2:
            break
        time.sleep(0.2)
    if not bars or len(bars) < 2:
        print("atspi: %s shows %d progress bars, expected 2" % (app_name, len(bars or [])))
        return 1
    first = {}
    for bar in bars:
        value = bar.queryValue()
        lo, hi, now = value.minimumValue, value.maximumValue, value.currentValue
        print("atspi: %r min=%g max=%g value=%g" % (bar.name, lo, hi, now))
        if (lo, hi) != (0, 100) or not lo <= now <= hi:
            print("atspi: unexpected range or value")
            return 1
        first[id(bar)] = now
    while time.time() < deadline:
        for bar in bars:
            now = bar.queryValue().currentValue
            if now != first[id(bar)]:
                print("atspi: %r changed %g -> %g" % (bar.name, first[id(bar)], now))
                return 0
        time.sleep(0.1)
    print("atspi: no value changed")
    return 1


if __name__ == "__main__":
    sys.exit(main())
