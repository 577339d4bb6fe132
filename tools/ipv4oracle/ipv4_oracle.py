#!/usr/bin/env python3
"""Writes tests/common/Ipv4OracleCases.inc: IPv4 address, mask and network cases judged by
Python's ipaddress module, for the address checks of the configuration program.

Octets are written without leading zeros: ipaddress refuses them, the address fields accept them
(those rows are in the hand-written tables of the test)."""

import ipaddress
import pathlib
import random

OUTPUT = pathlib.Path(__file__).resolve().parents[2] / "tests" / "common" / "Ipv4OracleCases.inc"
rng = random.Random(20110621)


def random_address():
    return ipaddress.IPv4Address(rng.getrandbits(32))


def prefix_mask(prefix):
    return ipaddress.IPv4Network(("0.0.0.0", prefix)).netmask


def is_address(text):
    try:
        ipaddress.IPv4Address(text)
        return True
    except ValueError:
        return False


def is_netmask(value):
    """A netmask of 1 to 30 bits (ipaddress also takes host masks, so the netmask must read back)."""
    address = ipaddress.IPv4Address(value)
    try:
        network = ipaddress.IPv4Network(f"0.0.0.0/{address}")
    except ValueError:
        return False
    return network.netmask == address and 1 <= network.prefixlen <= 30


def octets(address):
    return "{" + ", ".join(f'"{o}"' for o in str(address).split(".")) + "}"


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def bool_text(value):
    return "true" if value else "false"


def parse_cases():
    addresses = [str(random_address()) for _ in range(8)] + ["0.0.0.0", "255.255.255.255"]
    addresses += ["256.1.1.1", "1.2.3", "1.2.3.4.5", "1..3.4", "a.b.c.d", " 1.2.3.4", "1.2.3.4 ",
                  "+1.2.3.4", "1.2.3.-4", "1.2.3.1000", "", "1.2.3.99999999999"]
    ports = ["0", "1", "80", "65535", "65536", "", "x", "-1", "99999999999"]
    rows = []
    for address in addresses:
        for allow_zero in (False, True):
            rows.append((address, allow_zero, False))  # no port
            for port in ports:
                port_ok = port.isascii() and port.isdigit() and int(port) <= 65535 and (
                    allow_zero or int(port) != 0)
                for suffix in ("", ":9"):
                    rows.append((f"{address}:{port}{suffix}", allow_zero, is_address(address) and port_ok))
    return [f"    {{{c_string(t)}, {bool_text(z)}, {bool_text(e)}}}," for t, z, e in rows]


def netmask_cases():
    values = [int(prefix_mask(p)) for p in range(33)]
    for p in range(1, 32):
        mask = int(prefix_mask(p))
        values.append(mask | (1 << rng.randrange(32 - p)))  # a one-bit after the zero-bits
        values.append(mask & ~(1 << (31 - rng.randrange(p))))  # a gap among the one-bits
    values += [rng.getrandbits(32) for _ in range(20)]
    return [f"    {{{octets(ipaddress.IPv4Address(v))}, {bool_text(is_netmask(v))}}}," for v in values]


def same_network_cases():
    rows = []
    for i in range(60):
        a = random_address()
        prefix = rng.randrange(33)
        network = ipaddress.IPv4Network((a, prefix), strict=False)
        if i % 2 == 0:
            b = network.network_address + rng.randrange(network.num_addresses)
        else:
            b = random_address()
        mask = octets(prefix_mask(prefix))
        rows.append(f"    {{{octets(a)}, {mask}, {octets(b)}, {bool_text(b in network)}}},")
    return rows


def network_address_cases():
    rows = []
    for i in range(40):
        prefix = rng.randrange(33)
        a = random_address()
        if i % 4 == 0:
            a = ipaddress.IPv4Network((a, prefix), strict=False).network_address
        network = ipaddress.IPv4Network((a, prefix), strict=False).network_address
        expected = "" if network == a else str(network)
        rows.append(f"    {{{octets(a)}, {octets(prefix_mask(prefix))}, {c_string(expected)}}},")
    return rows


# Target addresses with host names allowed (relay server, IP alarm targets): a text that looks like an
# IPv4 address with a port must be one, any other text needs a port after its last ":".
host_rng = random.Random(20261217)


def looks_like_ip(text):
    if any(c.isascii() and c.isalpha() for c in text):
        return False
    return (text.count("."), text.count(":")) in ((3, 1), (2, 2), (1, 3))


def port_number_ok(port, allow_zero):
    return port.isascii() and port.isdigit() and int(port) <= 65535 and (allow_zero or int(port) != 0)


def host_address_expected(text, allow_zero):
    if looks_like_ip(text):
        address, _, port = text.partition(":")
        fits = text.count(".") == 3 and text.count(":") == 1 and is_address(address)
        return "Accepted" if fits and port_number_ok(port, allow_zero) else "BadIpAddress"
    if text == "":
        return "Accepted"
    _, colon, port = text.rpartition(":")
    return "Accepted" if colon and port_number_ok(port, True) else "BadHostPort"


def host_address_cases():
    addresses = [str(ipaddress.IPv4Address(host_rng.getrandbits(32))) for _ in range(6)]
    addresses += ["0.0.0.0", "255.255.255.255", "256.1.1.1", "1.2.3.999", "1.2.3", "1.2..4", "-1.2.3.4"]
    hosts = ["relay.example.de", "vxr-1.firma.de", "relay", "a.b.c.d", "1.2.3.4x"]
    ports = ["", ":", ":0", ":1", ":80", ":65535", ":65536", ":8x", ":99999999999"]
    texts = ["", ":80", "1.2.3:4:5", "1.2:3:4:5", "1.2.3.4:80:9", "...:"]
    texts += [f"{head}{port}" for head in addresses + hosts for port in ports]
    return [f"    {{{c_string(t)}, {bool_text(z)}, HostAddressCheck::{host_address_expected(t, z)}}},"
            for t in texts for z in (False, True)]


def main():
    parts = ["// Generated by tools/ipv4oracle/ipv4_oracle.py from Python's ipaddress module. Do not edit.",
             ""]
    for name, rows in (("ParseCases", parse_cases()), ("NetmaskCases", netmask_cases()),
                       ("SameNetworkCases", same_network_cases()),
                       ("NetworkAddressCases", network_address_cases()),
                       ("HostAddressCases", host_address_cases())):
        kind = name[:-5] + "Case"
        parts += [f"const {kind} {name}[] = {{", *rows, "};", ""]
    OUTPUT.write_text("\n".join(parts))


if __name__ == "__main__":
    main()
