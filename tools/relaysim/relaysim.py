#!/usr/bin/env python3
"""A relay server of the relay protocol VXR, for tests of the configuration program's relay way.

It listens on a loopback port, serves one client at a time and prints one line per event on
stdout ("PORT n" first; every check that fails prints a line starting with "BAD"):

  MODI seq=S inc=I          the client opened; later sequence numbers must add I
  REGIST ok user=TEXT       the login response matched the password; IDLE follows
  REGIST bad                it did not; TRVXR follows
  CONN ID                   the device ID was connected (to its --device address)
  CONN unknown ID           no such device: TRENN with reason 2
  DATA> N / DATA< N         N bytes to / from the device
  TRENN                     the client ended the device connection
  BODY cmd=C                a client body (deciphered in enciphered mode) was well-formed

Frames: body length (16-bit big-endian), 0, encryption flag, body; body: sequence number
(32-bit), 0x5A, command, payload length (16-bit), payload. Enciphered mode (--key): AES-128-CBC
with zero padding, chains carried across messages; the first MODI is enciphered under the key
constant alone, every later body under the constant XOR the key; the client's receive chain
starts again from zero after its MODI.
"""

import argparse
import os
import selectors
import socket
import struct
import sys

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

MARKER = 0x5A
# client to server
KT_MODI, KT_REGIST, KT_CONN, KT_TRENN, KT_DATA = 0x80, 0x81, 0x82, 0x83, 0xC0
# server to client
TK_IDLE, TK_MPASS, TK_TRVXR, TK_CONN, TK_TRENN, TK_DATA = 0, 1, 2, 3, 4, 0x40
UNKNOWN_DEVICE = 2
FAULTS = ("version", "no-marker", "short-body", "lying-length", "short-mpass", "short-trenn",
          "overflow", "unknown", "wrong-flag", "trvxr")


def say(text):
    print(text, flush=True)


def key_bytes(text):
    """Two hexadecimal digits a byte, the first in the high half; filler F after an odd count;
    other characters skipped; the first 16 bytes, zeros behind a short text."""
    digits = [int(c, 16) for c in text if c in "0123456789abcdefABCDEF"]
    if len(digits) % 2:
        digits.append(0xF)
    out = bytes(digits[i] << 4 | digits[i + 1] for i in range(0, len(digits), 2))
    return (out + bytes(16))[:16]


def login_response(password, mask, challenges):
    words = struct.unpack(">6I", (password.encode("latin-1") + bytes(24))[:24])
    out, previous = [], 1
    for challenge, word in zip(challenges, words):
        previous = (challenge * (word ^ mask) * (previous | 1)) & 0xFFFFFFFF
        out.append(previous)
    return out


class Chain:
    """AES-128-CBC of one direction whose chaining value runs on from message to message."""

    def __init__(self, key):
        self.chain = bytes(16)
        self.set_key(key)

    def set_key(self, key):
        cipher = Cipher(algorithms.AES(key), modes.ECB())
        self.encryptor, self.decryptor = cipher.encryptor(), cipher.decryptor()

    def encrypt(self, data):
        data += bytes(-len(data) % 16)
        out = b""
        for i in range(0, len(data), 16):
            block = bytes(a ^ b for a, b in zip(data[i:i + 16], self.chain))
            self.chain = self.encryptor.update(block)
            out += self.chain
        return out

    def decrypt(self, data):
        out = b""
        for i in range(0, len(data), 16):
            block = data[i:i + 16]
            out += bytes(a ^ b for a, b in zip(self.decryptor.update(block), self.chain))
            self.chain = block
        return out


class Client:
    def __init__(self, args, sock):
        self.args, self.sock = args, sock
        self.buffer = b""
        self.device = None
        self.seq, self.inc = None, None
        self.server_seq, self.server_inc = 0, int.from_bytes(os.urandom(4), "big") | 1
        self.challenges = [int.from_bytes(os.urandom(4), "big") | 1 for _ in range(6)]
        self.enciphered = bool(args.key)
        self.constant = key_bytes(args.const)
        self.rx = Chain(self.constant) if self.enciphered else None
        self.tx = Chain(self.constant) if self.enciphered else None
        self.open = True

    # -- sending ------------------------------------------------------------------------------

    def body(self, command, payload, length=None, marker=MARKER):
        self.server_seq = (self.server_seq + self.server_inc) & 0xFFFFFFFF
        length = len(payload) if length is None else length
        return struct.pack(">IBBH", self.server_seq, marker, command, length) + payload

    def send_body(self, body, flag=None):
        enciphered = self.enciphered if flag is None else flag
        if enciphered and self.enciphered:
            body = self.tx.encrypt(body)
        self.sock.sendall(struct.pack(">HBB", len(body), 0, 1 if enciphered else 0) + body)

    def send(self, command, payload=b""):
        self.send_body(self.body(command, payload))

    def send_fault(self, fault):
        mpass = struct.pack(">I6I", self.server_inc, *self.challenges) + b"\0"
        if fault == "version":
            self.send(TK_MPASS, mpass[:-1] + b"\1")
        elif fault == "no-marker":
            self.send_body(self.body(TK_MPASS, mpass, marker=0))
        elif fault == "short-body":
            self.send_body(self.body(TK_MPASS, b"")[:4])
        elif fault == "lying-length":
            self.send_body(self.body(TK_MPASS, mpass, length=len(mpass) + 200))
        elif fault == "short-mpass":
            self.send(TK_MPASS, mpass[:10])
        elif fault == "short-trenn":
            self.send(TK_TRENN)
        elif fault == "overflow":
            # a frame too long for the client's buffer, a good MPASS it must ignore, then the end
            self.sock.sendall(struct.pack(">HBB", 0xFFFF, 0, 1 if self.enciphered else 0) + bytes(1600))
            self.send(TK_MPASS, mpass)
            self.open = False
        elif fault == "wrong-flag":
            self.send_body(self.body(TK_MPASS, mpass), flag=not self.enciphered)
        elif fault == "trvxr":
            self.send(TK_TRVXR)
        elif fault == "unknown":
            self.send(0x55)
            self.send(TK_MPASS, mpass)

    # -- receiving ----------------------------------------------------------------------------

    def receive(self, data):
        self.buffer += data
        while len(self.buffer) >= 4:
            length, zero, flag = struct.unpack(">HBB", self.buffer[:4])
            if len(self.buffer) < 4 + length:
                return
            body, self.buffer = self.buffer[4:4 + length], self.buffer[4 + length:]
            if zero != 0 or flag != (1 if self.enciphered else 0):
                say("BAD flag %d" % flag)
                self.open = False
                return
            if self.enciphered:
                if length % 16:
                    say("BAD enciphered length %d" % length)
                    self.open = False
                    return
                body = self.rx.decrypt(body)
            self.handle(body)

    def handle(self, body):
        if len(body) < 8:
            say("BAD body length %d" % len(body))
            return
        seq, marker, command, length = struct.unpack(">IBBH", body[:8])
        payload = body[8:8 + length]
        if marker != MARKER or length > len(body) - 8 or (not self.enciphered and length != len(body) - 8):
            say("BAD body %s" % body.hex())
            return
        say("BODY cmd=%02X" % command)
        if command == KT_MODI:
            self.modi(seq, payload)
            return
        if self.inc is None:
            say("BAD no MODI before %02X" % command)
        elif seq != (self.seq + self.inc) & 0xFFFFFFFF:
            say("BAD seq %d after %d" % (seq, self.seq))
        self.seq = seq
        if command == KT_REGIST:
            self.regist(payload)
        elif command == KT_CONN:
            self.conn(payload)
        elif command == KT_DATA:
            if self.device:
                self.device.sendall(payload)
            say("DATA> %d" % len(payload))
        elif command == KT_TRENN:
            say("TRENN")
            self.end_device()
        else:
            say("BAD command %02X" % command)

    def modi(self, seq, payload):
        if len(payload) != 24:
            say("BAD MODI length %d" % len(payload))
            return
        self.seq, self.inc = seq, struct.unpack(">I", payload[:4])[0]
        if self.inc % 2 == 0:
            say("BAD even increment")
        expected = self.constant if self.enciphered else bytes(16)
        if payload[4:20] != expected or payload[20:] != bytes(4):
            say("BAD MODI key field")
        say("MODI seq=%d inc=%d" % (self.seq, self.inc))
        if self.enciphered:
            session = bytes(a ^ b for a, b in zip(self.constant, key_bytes(self.args.key)))
            self.rx.set_key(session)
            self.tx.set_key(session)
        if self.args.fault:
            self.send_fault(self.args.fault)
        else:
            self.send(TK_MPASS, struct.pack(">I6I", self.server_inc, *self.challenges) + b"\0")

    def regist(self, payload):
        if len(payload) != 36:
            say("BAD REGIST length %d" % len(payload))
            return
        words = list(struct.unpack(">6I", payload[:24]))
        if words != login_response(self.args.password, self.args.mask, self.challenges):
            say("REGIST bad")
            self.send(TK_TRVXR)
            return
        say("REGIST ok user=%s words=%s" % (payload[24:].rstrip(b"\0").decode("latin-1"), payload[:24].hex()))
        self.send(TK_IDLE)

    def conn(self, payload):
        device_id = payload.rstrip(b"\0").decode("latin-1")
        address = self.args.devices.get(device_id)
        if len(payload) != 13 or address is None:
            say("CONN unknown %s" % device_id)
            self.send(TK_TRENN, bytes([UNKNOWN_DEVICE]))
            return
        host, port = address.rsplit(":", 1)
        try:
            self.device = socket.create_connection((host, int(port)), timeout=5)
        except OSError:
            say("CONN failed %s" % device_id)
            self.send(TK_TRENN, bytes([self.args.reason]))
            return
        self.device.setblocking(False)
        say("CONN %s" % device_id)
        self.send(TK_CONN)

    def device_data(self):
        try:
            data = self.device.recv(1024)
        except BlockingIOError:
            return
        if not data:
            say("DEVICE closed")
            self.end_device()
            return
        say("DATA< %d" % len(data))
        self.send(TK_DATA, data)

    def end_device(self):
        if self.device:
            self.device.close()
            self.device = None
        self.send(TK_TRENN, bytes([self.args.reason]))


def serve(args, listener):
    while True:
        sock, _ = listener.accept()
        client = Client(args, sock)
        selector = selectors.DefaultSelector()
        selector.register(sock, selectors.EVENT_READ, "client")
        registered = None
        while client.open:
            if client.device is not registered:
                if registered:
                    selector.unregister(registered)
                if client.device:
                    selector.register(client.device, selectors.EVENT_READ, "device")
                registered = client.device
            events = selector.select(timeout=args.idle or None)
            if not events and args.idle:
                client.send(TK_IDLE)
            for key, _ in events:
                if key.data == "device":
                    client.device_data()
                    continue
                try:
                    data = sock.recv(4096)
                except ConnectionResetError:  # the program closed without a goodbye
                    data = b""
                if not data:
                    client.open = False
                    break
                client.receive(data)
        say("CLOSED")
        if client.device:
            client.device.close()
        selector.close()
        sock.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--password", default="")
    parser.add_argument("--mask", type=lambda t: int(t, 0), required=True)
    parser.add_argument("--key", default="", help="the configured relay key; empty: plain frames")
    parser.add_argument("--const", default="", help="the relay key constant")
    parser.add_argument("--device", action="append", default=[], metavar="ID=HOST:PORT")
    parser.add_argument("--reason", type=int, default=0, help="reason of a device connection's end")
    parser.add_argument("--fault", choices=FAULTS)
    parser.add_argument("--idle", type=float, default=0, help="seconds between IDLE messages")
    args = parser.parse_args()
    args.devices = dict(d.split("=", 1) for d in args.device)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(1)
    say("PORT %d" % listener.getsockname()[1])
    try:
        serve(args, listener)
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
