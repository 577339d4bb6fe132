/*
 * Compares a configuration image that was read back with the one that was written, region by
 * region. The type decides through ConfigFile::HasBlock which regions its file carries; regions it
 * does not carry are not compared. Each mismatch is a non-fatal failure that names the region and
 * the offsets that differ, so one run shows them all.
 */
#pragma once

#include "codec/ConfigFile.h"
#include "model/ConfigImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

// Compares raw memory, so padding bytes count as well as fields; T must be a plain type without
// pointers to its content.
template <typename T> bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The byte offsets of the 4-byte words in which two regions differ, for the failure message.
template <typename T> std::string DifferingWords(const T& a, const T& b) {
    std::string text;
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (std::size_t i = 0; i < sizeof(T); i += 4) {
        // The last word may be short: for a region of 10 bytes the step at 8 compares only 2.
        if (std::memcmp(x + i, y + i, std::min<std::size_t>(4, sizeof(T) - i)) != 0) {
            text += std::to_string(i) + " ";
        }
    }
    return text;
}

// The offsets are built only when the comparison fails, since the streamed part of the assertion
// is not evaluated otherwise.
#define EXPECT_SAME_REGION(read, written, name)                                                         \
    EXPECT_TRUE(SameBytes((read).name, (written).name)) << #name ": " << DifferingWords((read).name, (written).name)

// Each carried region of the type compared with what was written, byte for byte.
inline void ExpectPathsReadBack(const ConfigImage& written, const ConfigImage& read, int type, bool withLan) {
    if (ConfigFile::HasBlock(type, TypeBlock::Isdn)) {
        EXPECT_SAME_REGION(read, written, IsdnPathBlock);
        EXPECT_SAME_REGION(read, written, IsdnRemoteTable);
    }
    if (ConfigFile::HasBlock(type, TypeBlock::Pstn)) {
        EXPECT_SAME_REGION(read, written, PstnPathBlock);
        EXPECT_SAME_REGION(read, written, PstnRemoteTable);
        EXPECT_SAME_REGION(read, written, PstnLineParams);
    }
    if (ConfigFile::HasBlock(type, TypeBlock::X31)) {
        EXPECT_SAME_REGION(read, written, X31PathBlock);
    }
    if (ConfigFile::HasBlock(type, TypeBlock::Gsm)) {
        EXPECT_SAME_REGION(read, written, GsmPathBlock);
        EXPECT_SAME_REGION(read, written, GsmRemoteTable);
    }
    if (ConfigFile::HasBlock(type, TypeBlock::Umts)) {
        EXPECT_SAME_REGION(read, written, UmtsPathBlock);
    }
    if (ConfigFile::HasBlock(type, TypeBlock::Gprs)) {
        // GPRS has no path block of its own here; it shares the GSM one and adds its text.
        EXPECT_SAME_REGION(read, written, GsmPathBlock);
        EXPECT_SAME_REGION(read, written, GprsText);
    }
    if (ConfigFile::HasBlock(type, TypeBlock::Ip)) {
        EXPECT_SAME_REGION(read, written, IpPathBlock);
        EXPECT_SAME_REGION(read, written, IpRemoteTable);
        EXPECT_SAME_REGION(read, written, PortForwardTable);
        // The LAN, VPN and DHCP regions are compared only when the caller says the file was
        // written with them.
        if (withLan) {
            EXPECT_SAME_REGION(read, written, IpLanBlock);
            EXPECT_SAME_REGION(read, written, VpnTable);
            EXPECT_SAME_REGION(read, written, DhcpServerBlock);
        }
    }
    // Not bound to a block: compared for every type.
    EXPECT_SAME_REGION(read, written, SmsFormatTable);
}

