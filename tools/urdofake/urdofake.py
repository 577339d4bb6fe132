#!/usr/bin/env python3
"""A scripted stand-in for the communication server's control ports.

It listens on a command port and a terminal port and answers the configuration program as the
server does, with the version it is given, so that the client's handling of old servers, of
replies the real server sends only for real calls, and of silence can be tested.

Events go to stdout, one a line:
    ports CMD TERM                 the ports it listens on (first line)
    cmd LINE / term LINE           a line a client sent (escaped)
    callback-connected PORT        it connected back to the client
    callback-failed PORT ERRNO     that connection failed
    callback HEX                   bytes that came over the call-back connection
    closed cmd|term|callback       the client closed that connection

Commands on stdin, one a line (TEXT takes \\r, \\n, \\0 and \\xNN escapes):
    cmd TEXT / term TEXT / callback TEXT    send TEXT on that connection
    close cmd|term|callback                 close that connection
    restart JSON                            closes everything and starts again on new ports with
                                            the options of the JSON list; events of the old
                                            connections are no longer reported

Replies (unless --silent): "AT&S" the status line; "ATDT" with "&t"/"&tt" + port connects back
to the client's address first, then "OK"; "ATC" + name + "&tt" + port connects back, then
"CONNECT 'name'"; "ATH" and a plain "ATDT" "OK"; "AT&A" "AKTIV"; anything else "ERROR".
OK, ERROR and the state reports carry a zero byte behind their line end. A --reply
PREFIX=TEXT replaces the answer to lines that start with PREFIX.
"""

import argparse
import codecs
import json
import socket
import sys
import threading

ZERO_AFTER = ("OK", "ERROR", "CONNECT", "DISCONNECT")

out_lock = threading.Lock()


def emit(text):
    with out_lock:
        sys.stdout.write(text + "\n")
        sys.stdout.flush()


def unescape(text):
    return codecs.decode(text.encode("latin-1"), "unicode_escape").encode("latin-1")


def escape(data):
    return data.decode("latin-1").encode("unicode_escape").decode("ascii")


class Fake:
    def __init__(self, parser):
        self.parser = parser
        self.lock = threading.Lock()
        self.conns = {}
        self.listeners = []
        self.generation = 0

    def start(self, argv):
        args = self.parser.parse_args(argv)
        with self.lock:
            self.generation += 1
            generation = self.generation
            old = list(self.conns.values()) + self.listeners
            self.conns = {}
            self.args = args
            self.replies = []
            for rule in args.reply:
                prefix, _, text = rule.partition("=")
                self.replies.append((prefix, unescape(text)))
        for sock in old:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()
        command = listen(args.host, args.command_port)
        terminal = listen(args.host, args.terminal_port)
        self.listeners = [command, terminal]
        emit("ports %d %d" % (command.getsockname()[1], terminal.getsockname()[1]))
        threading.Thread(target=self.serve, args=("cmd", command, generation), daemon=True).start()
        threading.Thread(target=self.serve, args=("term", terminal, generation), daemon=True).start()

    def current(self, generation):
        with self.lock:
            return generation == self.generation

    def event(self, generation, text):
        if self.current(generation):
            emit(text)

    def set_conn(self, kind, conn):
        with self.lock:
            self.conns[kind] = conn

    def send(self, kind, data):
        with self.lock:
            conn = self.conns.get(kind)
        if conn is not None:
            try:
                conn.sendall(data)
            except OSError:
                pass

    def close(self, kind):
        with self.lock:
            conn = self.conns.pop(kind, None)
        if conn is not None:
            try:
                conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            conn.close()

    def reply(self, kind, text):
        data = text.encode("latin-1") + b"\r\n"
        if text.startswith(ZERO_AFTER):
            data += b"\0"
        self.send(kind, data)

    def status_line(self):
        return "m=%s n=%s d=%s v=%s c=%d b=%d g=%d" % ("", "", "", self.args.version, 0, 0, 0)

    def call_back(self, address, option, generation):
        digits = ""
        for c in option:
            if not c.isdigit():
                break
            digits += c
        port = int(digits or "0")
        try:
            conn = socket.create_connection((address, port), timeout=5)
        except OSError as error:
            self.event(generation, "callback-failed %d %d" % (port, error.errno or 0))
            return False
        conn.settimeout(None)
        self.set_conn("callback", conn)
        self.event(generation, "callback-connected %d" % port)
        threading.Thread(target=self.read_raw, args=("callback", conn, generation), daemon=True).start()
        return True

    def answer(self, kind, line, address, generation):
        if self.args.silent:
            return
        for prefix, text in self.replies:
            if line.startswith(prefix):
                self.send(kind, text)
                return
        if line.startswith("AT&S"):
            self.send(kind, (self.status_line() + "\r\n").encode("latin-1"))
        elif line.startswith("AT&A"):
            self.send(kind, b"AKTIV\r\n")
        elif line.startswith("ATDT"):
            at = line.find("&t")
            if kind == "cmd" and at >= 0:
                option = line[at + 2:].lstrip("t")
                if not self.call_back(address, option, generation):
                    self.send(kind, b"CONNECT_FAIL '0108' '00000000': Terminalverbindung zum Konfigurator "
                                    b"wegen $3d nicht aufgebaut\r\n")
                    return
            self.reply(kind, "OK")
        elif line.startswith("ATC"):
            name = line[3:11]
            at = line.find("&tt")
            if at >= 0:
                self.call_back(address, line[at + 3:], generation)
            self.reply(kind, "CONNECT '%s'" % name)
        elif line.startswith("ATH") or line.startswith("+++ATH"):
            self.reply(kind, "OK")
        else:
            self.reply(kind, "ERROR")

    def read_lines(self, kind, conn, address, generation):
        buffer = b""
        while True:
            try:
                data = conn.recv(4096)
            except OSError:
                data = b""
            if not data:
                self.event(generation, "closed " + kind)
                return
            buffer += data
            while b"\n" in buffer:
                raw, buffer = buffer.split(b"\n", 1)
                line = raw.rstrip(b"\r").decode("latin-1")
                if not self.current(generation):
                    return
                emit("%s %s" % (kind, escape(line.encode("latin-1"))))
                self.answer(kind, line, address, generation)

    def read_raw(self, kind, conn, generation):
        while True:
            try:
                data = conn.recv(4096)
            except OSError:
                data = b""
            if not data:
                self.event(generation, "closed " + kind)
                return
            self.event(generation, "%s %s" % (kind, data.hex()))

    def serve(self, kind, listener, generation):
        while True:
            try:
                conn, peer = listener.accept()
            except OSError:
                return
            if not self.current(generation):
                conn.close()
                return
            self.set_conn(kind, conn)
            threading.Thread(target=self.read_lines, args=(kind, conn, peer[0], generation), daemon=True).start()

    def commands(self):
        for raw in sys.stdin:
            words = raw.rstrip("\n").split(" ", 1)
            if len(words) < 2:
                continue
            verb, rest = words
            if verb == "close":
                self.close(rest)
            elif verb == "restart":
                self.start(json.loads(rest))
            elif verb in ("cmd", "term", "callback"):
                self.send(verb, unescape(rest))


def listen(host, port):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((host, port))
    listener.listen(5)
    return listener


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--command-port", type=int, default=4712)
    parser.add_argument("--terminal-port", type=int, default=4711)
    parser.add_argument("--version", default="3.29c", help="the v= field of the status line")
    parser.add_argument("--silent", action="store_true", help="accept, but never answer")
    parser.add_argument("--reply", action="append", default=[], metavar="PREFIX=TEXT")
    fake = Fake(parser)
    fake.start(sys.argv[1:])
    fake.commands()


if __name__ == "__main__":
    main()
