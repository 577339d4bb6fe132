/*
 * Checks the parsing of addresses with ports, netmasks and network addresses given as text. Large
 * tables from an include file hold the answers of an outside oracle, and each of them is run
 * through the function it belongs to. Small tables written out here cover the rules of text form
 * in which these functions go their own way. The failure messages print the input, since a loop
 * alone would not show which row failed.
 */
#include "common/Ipv4Address.h"

#include <gtest/gtest.h>

namespace {

// This struct and the four after it give the rows of the included tables their shape. They must
// stand before the include and keep the order of their members, because the rows are filled by
// position.
struct ParseCase {
    const char* text;
    bool allowZeroPort;
    bool valid;
};
struct NetmaskCase {
    std::array<const char*, 4> mask;
    bool valid;
};
struct SameNetworkCase {
    std::array<const char*, 4> a;
    std::array<const char*, 4> mask;
    std::array<const char*, 4> b;
    bool same;
};
struct NetworkAddressCase {
    std::array<const char*, 4> address;
    std::array<const char*, 4> mask;
    const char* network;
};
struct HostAddressCase {
    const char* text;
    bool allowZeroPort;
    HostAddressCheck expected;
};

#include "tests/common/Ipv4OracleCases.inc"

// The tables hold plain C strings so that they need no construction of their own; the functions
// under test take Ipv4Texts.
Ipv4Texts Texts(const std::array<const char*, 4>& octets) {
    return {octets[0], octets[1], octets[2], octets[3]};
}

} // namespace

TEST(Ipv4Address, ParseAgreesWithTheOracle) {
    for (const ParseCase& c : ParseCases) {
        EXPECT_EQ(ParseIpAddress(c.text, c.allowZeroPort), c.valid)
            << '"' << c.text << "\" " << c.allowZeroPort;
    }
}

// The cut rule of the address fields, where an outside parser has no say.
TEST(Ipv4Address, ParseCutsAtDotsFirst) {
    const ParseCase cases[] = {
        {"1.2.3.4:0", false, false},  {"1.2.3.4:0", true, true},       {"1.2.3.4:80:9", false, true},
        {"1.2.3.4:80:", false, true}, {"1:2.3.4.5", false, false},     {"1.2.3.4:80.5", false, false},
        {"1.2.3:4:5", false, false},  {"01.002.3.4:080", false, true}, {"1.2.3.4:", true, false},
        {"1.2.3.4.5", false, false},  {"1.2.3.4", false, false},       {"", true, false},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(ParseIpAddress(c.text, c.allowZeroPort), c.valid)
            << '"' << c.text << "\" " << c.allowZeroPort;
    }
}

TEST(Ipv4Address, LooksLikeIpAddressCountsSeparators) {
    struct Case {
        const char* text;
        bool looks;
    };
    const Case cases[] = {
        {"1.2.3.4:80", true},  {"1.2.3:4:5", true},    {"1.2:3:4:5", true},   {"host.de:80", false},
        {"1.2.3.4", false},    {"1.2.3.4:5:6", false}, {"0800123456", false}, {"...:", true},
        {"1.2.3.4:8a", false}, {"1.2.3.4.5:6", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LooksLikeIpAddress(c.text), c.looks) << c.text;
    }
}

TEST(Ipv4Address, PortSuffix) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Only what follows the last colon counts, from 0 to 65535. An empty text is accepted, a text
    // without a colon is not.
    const Case cases[] = {
        {"", true},      {"host:80", true},        {"a:b:65535", true}, {"x:65536", false},
        {"host", false}, {"host:", false},         {"host:8x", false},  {":0", true},
        {"h:-1", false}, {"h:99999999999", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidPortSuffix(c.text), c.valid) << c.text;
    }
}

TEST(Ipv4Address, NetmaskAgreesWithTheOracle) {
    for (const NetmaskCase& c : NetmaskCases) {
        const Ipv4Texts mask = Texts(c.mask);
        EXPECT_EQ(IsValidNetmask(mask), c.valid)
            << mask[0] << "." << mask[1] << "." << mask[2] << "." << mask[3];
    }
}

TEST(Ipv4Address, NetmaskTextForm) {
    struct Case {
        Ipv4Texts mask;
        bool valid;
    };
    // The set bits must be contiguous from the left. 252 still passes in the last octet but 254
    // does not, and neither does a mask of all zeros. An octet may have up to three digits, so
    // "000" is fine after 255 while "0255" is refused despite its value.
    const Case cases[] = {
        {{"255", "255", "255", "0"}, true},    {{"255", "255", "255", "252"}, true},
        {{"255", "255", "255", "254"}, false}, {{"255", "127", "255", "0"}, false},
        {{"0", "0", "0", "0"}, false},         {{"000", "0", "0", "0"}, false},
        {{"00", "0", "0", "0"}, false},        {{"0255", "0", "0", "0"}, false},
        {{"255", "000", "00", "0"}, true},     {{"255", "", "0", "0"}, false},
        {{"255", "x", "0", "0"}, false},       {{"255", "256", "0", "0"}, false},
        {{"255", "255", "256", "0"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidNetmask(c.mask), c.valid)
            << c.mask[0] << "." << c.mask[1] << "." << c.mask[2] << "." << c.mask[3];
    }
}

TEST(Ipv4Address, SameNetworkAgreesWithTheOracle) {
    for (const SameNetworkCase& c : SameNetworkCases) {
        EXPECT_EQ(IsSameNetwork(Texts(c.a), Texts(c.mask), Texts(c.b)), c.same)
            << c.a[0] << "." << c.a[1] << "." << c.a[2] << "." << c.a[3] << " / " << c.mask[0] << "."
            << c.mask[1] << "." << c.mask[2] << "." << c.mask[3] << " : " << c.b[0] << "." << c.b[1] << "."
            << c.b[2] << "." << c.b[3];
    }
    // The second octets 1 and 9 differ, but both become 0 under the mask octet 0. The third ones
    // are compared in full and are equal.
    EXPECT_TRUE(IsSameNetwork({"10", "1", "2", "3"}, {"255", "0", "255", "0"}, {"10", "9", "2", "7"}))
        << "only the bits of the mask count, contiguous or not";
    // The empty octet lies where the mask is 0 and could not change the result, yet it makes the
    // answer false.
    EXPECT_FALSE(IsSameNetwork({"10", "1", "2", "3"}, {"255", "0", "0", "0"}, {"10", "", "2", "3"}));
}

TEST(Ipv4Address, NetworkAddressAgreesWithTheOracle) {
    for (const NetworkAddressCase& c : NetworkAddressCases) {
        EXPECT_EQ(FormatNetworkAddress(Texts(c.address), Texts(c.mask)), c.network)
            << c.address[0] << "." << c.address[1] << "." << c.address[2] << "." << c.address[3] << " / "
            << c.mask[0] << "." << c.mask[1] << "." << c.mask[2] << "." << c.mask[3];
    }
}

TEST(Ipv4Address, NetworkAddressZeroesOctetsAfterTheFirstDifference) {
    struct Case {
        Ipv4Texts address;
        Ipv4Texts mask;
        const char* network;
    };
    // The address is compared with its masked form octet by octet. With mask 240 the first octet
    // gives 10 & 240 = 0, which differs from 10, so everything becomes 0. In the fourth row the
    // difference is at the second octet and the rest is zeroed although the mask has 255 there. No
    // difference gives an empty text, and an octet that is no number counts as a difference.
    const Case cases[] = {
        {{"10", "1", "2", "3"}, {"255", "255", "0", "0"}, "10.1.0.0"},
        {{"10", "1", "0", "0"}, {"255", "255", "0", "0"}, ""},
        {{"10", "1", "2", "3"}, {"240", "0", "0", "0"}, "0.0.0.0"},
        {{"10", "1", "2", "3"}, {"255", "0", "255", "255"}, "10.0.0.0"},
        {{"10", "1", "x", "3"}, {"255", "255", "255", "0"}, "10.1.0.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNetworkAddress(c.address, c.mask), c.network) << c.network;
    }
}

TEST(Ipv4Address, HostAddressAgreesWithTheOracle) {
    for (const HostAddressCase& c : HostAddressCases) {
        EXPECT_EQ(CheckHostAddress(c.text, c.allowZeroPort), c.expected) << '"' << c.text << "\" " << c.allowZeroPort;
    }
}
