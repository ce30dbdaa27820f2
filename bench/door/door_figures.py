#!/usr/bin/python3
"""The door's figures: bytes to the caller and the lag a caller feels.

  bench/door/door_figures.py BUILD_DIR [--bps 9600]

Plays a Synchronet board starting the door in an 80 x 24 pty (the test's
caller, tests/dos/door/caller.py, with pyte as the caller's terminal) and
prints:
  - the bytes of the start-up report, the whole intro (up to the credits,
    when the screen stays still) and the golden form typed (from Space to
    the farewell), at full speed;
  - over a line of --bps bit/s (9600 by default; the caller reads no
    faster): when the intro's credits show against the same at full speed
    (it keeps its pace by dropping frames, so the two are alike) and its
    bytes, the time
    from a key typed in the form to its echo on the caller's screen
    (median of 10), and from the golden form's last key to the farewell;
  - the time from a hang-up in the form (the pty's master closed, SIGHUP)
    to the door's end, the form kept.
Each figure stands beside its floor from the same run where there is one:
the bytes of the golden ZBBS.APP's own text, a character time at the line's
speed.
"""
import argparse
import os
import signal
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "dos", "door"))
import caller  # noqa: E402

DROP = "0\n-1\n38400\nSynchronet BBS for Linux Version 3.20\n7\nALEX SAMPLE\nNIGHT OWL\n90\n60\n1\n3\n"


def start(build, bps, folder):
    drop = os.path.join(folder, "DOOR32.SYS")
    template = os.path.join(folder, "drop.template")
    with open(template, "w") as f:
        f.write(DROP)
    args = argparse.Namespace(columns=80, rows=24, link="pty", enter="crnul", term="ansi-bbs",
                              drop_template=template, drop=drop,
                              stderr=os.path.join(folder, "stderr"), key_gap=0.0, sixel=False,
                              bps=bps, charset="cp437", mute=False,
                              command=[os.path.join(build, "zentar"), "--door", drop, "--inbox",
                                       os.path.join(folder, "inbox"), "--data-dir",
                                       os.path.join(build, "data"), "--door-log",
                                       os.path.join(folder, "door.log")])
    return caller.Caller(args)


def still(c, seconds, limit):
    """Pumps until no byte came for seconds (or limit passes); the time it took."""
    began = time.monotonic()
    last, size = time.monotonic(), len(c.data)
    while time.monotonic() - began < limit:
        c.pump(0.02)
        if len(c.data) != size:
            last, size = time.monotonic(), len(c.data)
        elif time.monotonic() - last >= seconds:
            break
    return last - began


def credits(c, limit):
    """Pumps until the intro's credits show; the time it took."""
    began = time.monotonic()
    while "Headquarters" not in c.text() and time.monotonic() - began < limit:
        c.pump(0.01)
    return time.monotonic() - began


def golden_keys(source):
    with open(os.path.join(source, "tests", "e2e", "golden", "fill_form.keys")) as f:
        return f.read().rstrip("\r\n")


def full_speed(build, source, folder):
    c = start(build, 0, folder)
    c.wait_text("Hit any key", 10)
    startup = len(c.data)
    c.type("x")
    intro_time = credits(c, 120)
    still(c, 1.5, 120)
    intro = len(c.data) - startup
    before_form = len(c.data)
    c.type(" ")
    c.wait_text("BBS Name", 10)
    c.type(golden_keys(source) + "y")
    c.wait_text("Pelkin", 30)
    form = len(c.data) - before_form
    c.wait_exit(10)
    return startup, intro, intro_time, form


def slow_line(build, source, folder, bps):
    c = start(build, bps, folder)
    c.wait_text("Hit any key", 30)
    mark = len(c.data)
    c.type("x")
    intro_time = credits(c, 240)
    still(c, 1.5, 240)
    intro = len(c.data) - mark
    c.type(" ")
    c.wait_text("BBS Name", 60)
    still(c, 0.5, 60)
    echoes = []
    for ch in "ABCDEFGHIJ":
        shown = c.text().count(ch)
        sent = time.monotonic()
        c.send(ch.encode())
        while c.text().count(ch) == shown and time.monotonic() - sent < 10:
            c.pump(0.001)
        echoes.append(time.monotonic() - sent)
    c.type("{Bksp}" * 10)
    still(c, 0.5, 30)
    keys = golden_keys(source)
    c.type(keys)
    still(c, 0.5, 120)
    sent = time.monotonic()
    c.send(b"y")
    c.wait_text("Pelkin", 120)
    farewell = time.monotonic() - sent
    c.wait_exit(10)
    return intro, intro_time, statistics.median(echoes), farewell


def hang_up(build, folder, how):
    """Seconds from the caller's hang-up in the form to the door's end."""
    c = start(build, 0, folder)
    c.wait_text("Hit any key", 10)
    c.type("x")
    c.pump_for(0.3)
    c.type(" ")
    c.wait_text("BBS Name", 10)
    c.type("Half Done")
    c.pump_for(0.3)
    began = time.monotonic()
    if how == "closed":
        c.hangup()
    else:
        c.proc.send_signal(signal.SIGHUP)
    while c.proc.poll() is None and time.monotonic() - began < 10:
        time.sleep(0.001)
    return time.monotonic() - began


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--bps", type=int, default=9600)
    args = p.parse_args()
    source = os.path.abspath(os.path.join(HERE, "..", ".."))
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "fast"))
        os.makedirs(os.path.join(folder, "slow"))
        startup, intro, intro_time, form = full_speed(args.build, source, os.path.join(folder, "fast"))
        with open(os.path.join(source, "tests", "e2e", "golden", "ZBBS.APP"), "rb") as f:
            floor = len(f.read())
        print("80 x 24, full speed (KB = 1000 bytes):")
        print("  start-up report   %7.1f KB" % (startup / 1000))
        print("  intro             %7.1f KB, credits after %.1f s" % (intro / 1000, intro_time))
        print("  golden form typed %7.1f KB (the file it saves: %.1f KB)" % (form / 1000, floor / 1000))
        slow_intro, slow_time, echo, farewell = slow_line(args.build, source,
                                                          os.path.join(folder, "slow"), args.bps)
        char_ms = 10000.0 / args.bps
        print("over %d bit/s (a character takes %.2f ms):" % (args.bps, char_ms))
        print("  intro             %7.1f KB, credits after %.1f s (at full speed %.1f s)" %
              (slow_intro / 1000, slow_time, intro_time))
        print("  key to echo       %7.0f ms (median of 10)" % (echo * 1000))
        print("  last key to farewell %4.2f s" % farewell)
        for how in ("closed", "sighup"):
            os.makedirs(os.path.join(folder, how))
            print("hang-up in the form (%s) to the door's end: %.3f s" %
                  ("the pty's master closed" if how == "closed" else "SIGHUP",
                   hang_up(args.build, os.path.join(folder, how), how)))


if __name__ == "__main__":
    main()
