#!/usr/bin/python3
"""Plays a BBS and its caller for the door's tests.

Starts zentar --door as a board would (in a pty of the caller's size, or
with a telnet socket it hands down), plays the caller's terminal with pyte
(the door's bytes decoded as code page 437, cursor reports answered), types
the steps' keys and prints one JSON report: the screens asked for, every
byte the door sent, the sequences outside the ANSI-BBS set, UTF-8 found,
the exit status and how long the end took.

Steps (JSON list): ["text", WORDS, SECONDS] waits until the screen shows
WORDS; ["type", TEXT] types (the key script's {Enter} {Esc} {Down} {Up}
{Bksp} {{ and {wait MS}); ["screen", NAME] keeps the screen; ["sleep", S];
["hangup"] closes the caller's side; ["signal", "HUP"|"TERM"] signals the
door; ["exit", SECONDS] waits for the end.
"""
import argparse
import codecs
import fcntl
import json
import os
import re
import select
import signal
import socket
import struct
import subprocess
import sys
import termios
import time

import pyte

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
NAWS, ECHO, SGA, BINARY = 31, 1, 3, 0

KEYS = {"Enter": None, "Esc": "\x1b", "Down": "\x1b[B", "Up": "\x1b[A", "Left": "\x1b[D",
        "Right": "\x1b[C", "Bksp": "\x7f", "Tab": "\t"}

SAFE_SGR = {0, 1, 5, 7} | set(range(30, 38)) | set(range(40, 48))


class Screen(pyte.Screen):
    """A pyte screen that answers the cursor report as a terminal does."""

    def __init__(self, columns, rows, answer):
        super().__init__(columns, rows)
        self.answer = answer

    def write_process_input(self, data):
        self.answer(data.encode("ascii"))


def unsafe_sequences(data, sixel_allowed):
    """The escape sequences outside the set every BBS terminal takes."""
    bad = []
    i = 0
    while i < len(data):
        if data[i] != 0x1B:
            i += 1
            continue
        m = re.compile(rb"\x1b\[([<?=]?)([0-9;]*)([@-~])").match(data, i)
        if data[i:i + 2] == b"\x1bP" and sixel_allowed:
            end = data.find(b"\x1b\\", i)
            i = len(data) if end < 0 else end + 2
            continue
        if not m:
            bad.append(data[i:i + 8].decode("latin-1"))
            i += 1
            continue
        prefix, params, final = m.group(1), m.group(2).decode(), m.group(3).decode()
        ok = False
        if prefix == b"" and final in "HfABCDsuK":
            ok = True
        elif prefix == b"" and final == "J":
            ok = params in ("2",)
        elif prefix == b"" and final == "n":
            ok = params == "6"
        elif prefix == b"" and final == "m":
            ok = all((p == "" or int(p) in SAFE_SGR) for p in params.split(";"))
        elif prefix == b"<" and final == "c":
            ok = params == ""
        if not ok:
            bad.append(m.group(0).decode("latin-1"))
        i = m.end()
    return bad


def utf8_found(data):
    return len(re.findall(rb"[\xe0-\xef][\x80-\xbf][\x80-\xbf]", data))


def key_bytes(text, enter):
    out = []
    i = 0
    while i < len(text):
        if text.startswith("{{", i):
            out.append(("{", 0))
            i += 2
            continue
        if text[i] == "{":
            end = text.index("}", i)
            name = text[i + 1:end]
            i = end + 1
            if name.startswith("wait "):
                out.append(("", int(name[5:]) / 1000))
            else:
                out.append((enter if name == "Enter" else KEYS[name], 0))
            continue
        out.append((text[i], 0))
        i += 1
    return out


class Caller:
    def __init__(self, args):
        self.args = args
        self.columns, self.rows = args.columns, args.rows
        self.data = bytearray()
        self.screen = Screen(self.columns, self.rows, self.answer)
        # The caller's terminal reads code page 437 (SyncTERM, PuTTY set so),
        # or UTF-8 where the board passes that on.
        self.stream = pyte.Stream(self.screen)
        self.decoder = codecs.getincrementaldecoder(args.charset)(errors="replace")
        self.telnet = args.link == "socket"
        self.tn_state = 0
        self.tn_buffer = bytearray()
        self.enter = "\r\n" if args.enter == "crlf" else "\r\0"
        if not self.telnet:
            self.enter = "\r"
        self.start()

    def start(self):
        env = dict(os.environ)
        env["TERM"] = self.args.term
        stderr_path = self.args.stderr
        self.err = open(stderr_path, "wb")
        cmd = self.args.command
        if self.args.link == "telnet-client":
            self.start_telnet_client(env, cmd)
            return
        if self.telnet:
            board, caller = socket.socketpair()
            board.set_inheritable(True)
            handle = board.fileno()
            drop = open(self.args.drop_template).read().replace("@HANDLE@", str(handle))
            with open(self.args.drop, "w", newline="") as f:
                f.write(drop)
            devnull = os.open(os.devnull, os.O_RDWR)
            self.proc = subprocess.Popen(cmd, stdin=devnull, stdout=devnull, stderr=self.err,
                                         pass_fds=(handle,), env=env)
            board.close()
            self.fd = caller.fileno()
            self.sock = caller
            caller.setblocking(False)
        else:
            master, slave = os.openpty()
            fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", self.rows, self.columns, 0, 0))
            if self.args.drop_template:
                drop = open(self.args.drop_template).read()
                with open(self.args.drop, "w", newline="") as f:
                    f.write(drop)

            def child_setup():
                os.setsid()
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)

            # The board's own view of the pty's modes, before and after the door.
            self.modes_before = termios.tcgetattr(slave)
            self.slave = os.dup(slave)
            self.proc = subprocess.Popen(cmd, stdin=slave, stdout=slave, stderr=self.err,
                                         preexec_fn=child_setup, env=env)
            os.close(slave)
            self.fd = master
        self.started = time.monotonic()

    def start_telnet_client(self, env, cmd):
        """Debian's telnet in a pty of the caller's size calls the board, which
        hands the connection to the door as DOOR32.SYS's socket."""
        board = socket.socket()
        board.bind(("127.0.0.1", 0))
        board.listen(1)
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", self.rows, self.columns, 0, 0))

        def child_setup():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.client = subprocess.Popen(["telnet", "127.0.0.1", str(board.getsockname()[1])],
                                       stdin=slave, stdout=slave, stderr=slave,
                                       preexec_fn=child_setup, env=env)
        os.close(slave)
        connection, _ = board.accept()
        board.close()
        handle = connection.fileno()
        connection.set_inheritable(True)
        drop = open(self.args.drop_template).read().replace("@HANDLE@", str(handle))
        with open(self.args.drop, "w", newline="") as f:
            f.write(drop)
        devnull = os.open(os.devnull, os.O_RDWR)
        self.proc = subprocess.Popen(cmd, stdin=devnull, stdout=devnull, stderr=self.err,
                                     pass_fds=(handle,), env=env)
        connection.close()
        self.fd = master
        self.telnet = False
        self.started = time.monotonic()

    # ---- bytes from the door ----
    def allowance(self):
        """How many bytes a line of args.bps bit/s has carried since the last read."""
        if not self.args.bps:
            return 65536
        now = time.monotonic()
        last = getattr(self, "line_time", now)
        self.line_time = now
        # 10 bits a byte (start and stop bits); the line saves up no more than 16.
        self.line_bytes = min(16.0, getattr(self, "line_bytes", 0.0) + (now - last) * self.args.bps / 10)
        return int(self.line_bytes)

    def pump(self, timeout):
        if self.args.bps and self.allowance() < 1:
            time.sleep(min(timeout, 10 / self.args.bps) if timeout else 0)
            return True
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return True
        try:
            chunk = os.read(self.fd, self.allowance() if self.args.bps else 65536)
            if self.args.bps:
                self.line_bytes -= len(chunk)
        except OSError:
            return False
        if not chunk:
            return False
        if self.telnet:
            chunk = self.untelnet(chunk)
        self.data += chunk
        # SyncTERM lists its features, 4 for sixel; other terminals ignore it.
        if self.args.sixel and b"\x1b[<c" in chunk:
            self.send(b"\x1b[<1;2;3;4;5;6c")
        self.stream.feed(self.decoder.decode(chunk))
        return True

    def untelnet(self, chunk):
        out = bytearray()
        for b in chunk:
            if self.tn_state == 0:
                if b == IAC:
                    self.tn_state = 1
                else:
                    out.append(b)
            elif self.tn_state == 1:
                if b == IAC:
                    out.append(IAC)
                    self.tn_state = 0
                elif b in (DO, DONT, WILL, WONT):
                    self.tn_cmd = b
                    self.tn_state = 2
                elif b == SB:
                    self.tn_state = 3
                else:
                    self.tn_state = 0
            elif self.tn_state == 2:
                self.negotiate(self.tn_cmd, b)
                self.tn_state = 0
            elif self.tn_state == 3:
                if b == IAC:
                    self.tn_state = 4
            elif self.tn_state == 4:
                self.tn_state = 0 if b == SE else 3
        return bytes(out)

    def negotiate(self, cmd, opt):
        if cmd == DO and opt == NAWS:
            self.send_raw(bytes([IAC, WILL, NAWS, IAC, SB, NAWS, 0, self.columns, 0, self.rows, IAC, SE]))
        elif cmd == DO and opt in (SGA, BINARY):
            self.send_raw(bytes([IAC, WILL, opt]))
        elif cmd == WILL and opt in (ECHO, SGA, BINARY):
            self.send_raw(bytes([IAC, DO, opt]))
        elif cmd == DO:
            self.send_raw(bytes([IAC, WONT, opt]))
        elif cmd == WILL:
            self.send_raw(bytes([IAC, DONT, opt]))

    def send_raw(self, data):
        try:
            if self.telnet:
                self.sock.sendall(data)
            else:
                os.write(self.fd, data)
        except OSError:
            pass

    def answer(self, data):
        # A terminal that answers nothing (a dumb one) keeps quiet.
        if not self.args.mute:
            self.send(data)

    def send(self, data):
        if self.telnet:
            data = data.replace(b"\xff", b"\xff\xff")
        self.send_raw(data)

    # ---- the steps ----
    def text(self):
        return "\n".join(self.screen.display)

    def wait_text(self, words, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if words in self.text():
                return True
            if not self.pump(0.02) and words not in self.text():
                return words in self.text()
        return words in self.text()

    def type(self, text):
        for chars, wait in key_bytes(text, self.enter):
            if wait:
                self.pump_for(wait)
                continue
            self.send(chars.encode("cp437"))
            self.pump_for(self.args.key_gap)

    def pump_for(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not self.pump(max(0.0, min(0.02, end - time.monotonic()))):
                time.sleep(0.01)

    def hangup(self):
        self.hung_at = time.monotonic()
        if self.telnet:
            self.sock.close()
        else:
            os.close(self.fd)
        self.closed = True

    def wait_exit(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.proc.poll() is not None:
                break
            if not getattr(self, "closed", False):
                if not self.pump(0.02):
                    time.sleep(0.01)
            else:
                time.sleep(0.01)
        if not getattr(self, "closed", False):
            self.pump_for(0.1)
        return self.proc.poll()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--columns", type=int, default=80)
    p.add_argument("--rows", type=int, default=24)
    p.add_argument("--link", choices=["pty", "socket", "telnet-client"], default="pty")
    p.add_argument("--enter", choices=["crlf", "crnul"], default="crnul")
    p.add_argument("--term", default="ansi-bbs")
    p.add_argument("--drop-template", default="")
    p.add_argument("--drop", default="")
    p.add_argument("--stderr", required=True)
    p.add_argument("--steps", required=True)
    p.add_argument("--key-gap", type=float, default=0.02)
    p.add_argument("--sixel", action="store_true", help="answer CSI < c as SyncTERM does")
    p.add_argument("--mute", action="store_true", help="answer no question, as a dumb terminal")
    p.add_argument("--charset", default="cp437", help="how the caller's terminal reads bytes")
    p.add_argument("--bps", type=int, default=0, help="read the door's bytes at this line speed")
    p.add_argument("--out", required=True, help="the folder for report.txt and the screens")
    p.add_argument("command", nargs="+")
    args = p.parse_args()
    steps = json.loads(args.steps)
    caller = Caller(args)
    report = {"screens": {}, "waits": {}, "status": None}
    for step in steps:
        kind = step[0]
        if kind == "text":
            report["waits"][step[1]] = caller.wait_text(step[1], step[2])
        elif kind == "type":
            caller.type(step[1])
        elif kind == "screen":
            report["screens"][step[1]] = caller.text()
        elif kind == "sleep":
            caller.pump_for(float(step[-1]))
        elif kind == "hangup":
            caller.hangup()
        elif kind == "signal":
            caller.hung_at = time.monotonic()
            caller.proc.send_signal(getattr(signal, "SIG" + step[1]))
        elif kind == "exit":
            status = caller.wait_exit(step[1])
            report["status"] = status
            if hasattr(caller, "hung_at") and status is not None:
                report["end_seconds"] = time.monotonic() - caller.hung_at
    if caller.proc.poll() is None:
        caller.proc.kill()
        caller.proc.wait()
    if hasattr(caller, "client"):
        if caller.client.poll() is None:
            caller.client.kill()
        caller.client.wait()
    report["screens"]["final"] = caller.text()
    modes_kept = None
    if hasattr(caller, "slave"):
        try:
            modes_kept = termios.tcgetattr(caller.slave) == caller.modes_before
        except termios.error:
            modes_kept = None
    report["bytes"] = len(caller.data)
    unsafe = unsafe_sequences(bytes(caller.data), args.sixel)
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "report.txt"), "w") as f:
        f.write("status %s\n" % ("none" if report["status"] is None else report["status"]))
        f.write("bytes %d\n" % len(caller.data))
        f.write("unsafe %d\n" % len(unsafe))
        f.write("utf8 %d\n" % utf8_found(bytes(caller.data)))
        if modes_kept is not None:
            f.write("modes_kept %d\n" % (1 if modes_kept else 0))
        f.write("sixel %d\n" % bytes(caller.data).count(b"\x1bP"))
        if "end_seconds" in report:
            f.write("end_seconds %.3f\n" % report["end_seconds"])
        for words, seen in report["waits"].items():
            f.write("seen %d %s\n" % (1 if seen else 0, words))
        for sequence in unsafe[:10]:
            f.write("sequence %r\n" % sequence)
    for name, text in report["screens"].items():
        with open(os.path.join(args.out, "screen-%s.txt" % name), "w") as f:
            f.write(text + "\n")
    with open(os.path.join(args.out, "bytes.bin"), "wb") as f:
        f.write(bytes(caller.data))

if __name__ == "__main__":
    main()
