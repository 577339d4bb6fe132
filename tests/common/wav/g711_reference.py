#!/usr/bin/env python3
"""Writes the A-law and µ-law bytes Python's audioop gives for 16-bit samples, on the converter's scale.

The converter encodes v = sample >> 4 with the G.711 segments of a 13-bit value, lets negative
samples carry bit 7, and encodes a negative v by the magnitude -v where audioop uses -x - 1. So
each v goes to audioop as the 16-bit sample 8*v (v >= 0) or 8*(v - 1) (v < 0, full scale at the
bottom), and bit 7 of the result is flipped. The µ-law bytes are audioop's decoding of that A-law
byte encoded again as µ-law, flipped the same way.

Usage: g711_reference.py samples.s16 alaw.out ulaw.out
"""

import struct
import sys
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import audioop


def audioop_sample(sample):
    v = sample >> 4
    if v >= 0:
        return struct.pack("<h", 8 * v)
    return struct.pack("<h", 8 * (v - 1) if v > -2048 else -32768)


def main(samples_path, alaw_path, ulaw_path):
    raw = open(samples_path, "rb").read()
    samples = struct.unpack("<%dh" % (len(raw) // 2), raw)
    standard = audioop.lin2alaw(b"".join(audioop_sample(s) for s in samples), 2)
    ulaw = audioop.lin2ulaw(audioop.alaw2lin(standard, 2), 2)
    with open(alaw_path, "wb") as out:
        out.write(bytes(b ^ 0x80 for b in standard))
    with open(ulaw_path, "wb") as out:
        out.write(bytes(b ^ 0x80 for b in ulaw))


if __name__ == "__main__":
    main(*sys.argv[1:4])
