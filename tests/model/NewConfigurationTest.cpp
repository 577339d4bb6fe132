/*
 * Checks what a new configuration contains for each choice of type, IP type and alarm box mode.
 * One helper fills the choice with fixed texts and limits, builds the image and option block, and
 * returns both with the builder's result. The table tests then compare the stored paths, ports,
 * modem and LAN settings. Separate tests cover the password slots and the alarm box, whose
 * settings replace those of an ordinary configuration.
 */
#include "model/NewConfiguration.h"
#include "common/Scrambler.h"
#include "model/FieldText.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Built {
    std::unique_ptr<ConfigImage> image = std::make_unique<ConfigImage>();
    OptionBlock options{};
    bool ppp = false;
};

// The retry limit, lock time and alarm box port are passed in every time, even without alarm box
// mode, so the tests can show when they are ignored.
Built Build(int type, int ipType = 2, bool alarmBox = false) {
    Built built;
    NewConfigurationChoice choice;
    choice.ConfigType = type;
    choice.IpType = ipType;
    choice.AlarmBoxMode = alarmBox;
    choice.SystemName = "Unbekannt";
    choice.Password2 = "Zweit";
    choice.AlarmBoxPortText = "Port ";
    choice.AlarmBoxPort = 53240;
    choice.PasswordRetries = 3;
    choice.PasswordLockTime = 10;
    built.ppp = BuildNewConfiguration(*built.image, built.options, choice);
    return built;
}

TEST(NewConfigurationTest, TypeDecidesPathsPortsAndModem) {
    struct Case {
        int type;
        int sumWeg2, twoWay, com3Baud, com3Function, modemType, gsmActiv;
    };
    // Types 1, 3, 7 and 8 get a second path, and 0 and 6 get the two-way flag instead. Type 10 is
    // the one with an active GSM path and a COM3 function.
    const Case cases[] = {
        {0, 0, 1, 0, 0, 0, 0}, {1, 1, 0, 1, 0, 3, 0}, {3, 1, 0, 1, 0, 3, 0}, {6, 0, 1, 0, 0, 0, 0},
        {7, 1, 0, 2, 0, 3, 0}, {8, 1, 0, 2, 0, 3, 0}, {9, 0, 0, 0, 0, 0, 0}, {10, 0, 0, 1, 3, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Built b = Build(c.type);
        const ConfigImage& image = *b.image;
        EXPECT_EQ(image.SystemTypeWords.ConfigType, c.type);
        EXPECT_EQ(image.SystemSettings.SumWeg1, 1);
        EXPECT_EQ(image.SystemSettings.SumWeg2, c.sumWeg2);
        EXPECT_EQ(image.RoutineTwoWayRecord.DeviceFlag6, c.twoWay);
        EXPECT_EQ(image.SystemSettings.Com3Baud, c.com3Baud);
        EXPECT_EQ(image.SystemSettings.Com3Function, c.com3Function);
        EXPECT_EQ(image.GsmPathBlock.ModemType, c.modemType);
        EXPECT_EQ(image.GsmPathBlock.Activ, c.gsmActiv);
        EXPECT_EQ(b.options.DeviceFamily, 2);
        EXPECT_EQ(image.SystemSettings.ExtLed, 3);
        EXPECT_EQ(image.ImageHeader.Format, 6);
        EXPECT_EQ(TextOf(b.options.CustomerRecord.SerialNumber), "----");
        // The choice asked for 3 retries, but outside alarm box mode the limit stays 0.
        EXPECT_EQ(image.SystemTypeWords.PasswordRetries, 0);
    }
}

TEST(NewConfigurationTest, IpTypeDecidesSubTypeSecondPathAndPppRemoteAccess) {
    struct Case {
        int type, ipType;
        int subType, sumWeg2;
        bool ppp;
        int lanDhcp;
    };
    // The chosen IP type is stored as the subtype for types 2, 3, 7 and 9, while types 1 and 10
    // store 0. LanMode follows the stored subtype: type 1 with IP type 5 has subtype 0 and so
    // LanMode 0. For type 2, IP type 1 gives a second path and 4 does not.
    const Case cases[] = {
        {3, 5, 5, 1, false, 1}, {7, 5, 5, 1, true, 1}, {9, 5, 5, 0, true, 1},   {2, 4, 4, 0, true, 0},
        {2, 1, 1, 1, true, 0},  {1, 5, 0, 1, true, 0}, {10, 2, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.ipType);
        const Built b = Build(c.type, c.ipType);
        EXPECT_EQ(b.image->SystemTypeWords.ConfigSubType, c.subType);
        EXPECT_EQ(b.image->SystemSettings.SumWeg2, c.sumWeg2);
        // The builder's return value says whether PPP remote access applies; in this table, 3/5
        // and 10/2 are the combinations without it.
        EXPECT_EQ(b.ppp, c.ppp);
        EXPECT_EQ(b.image->IpLanBlock.LanMode, c.lanDhcp);
    }
}

TEST(NewConfigurationTest, TwoPasswordSlotsWithTheirRights) {
    const Built b = Build(0);
    const PasswordEntry& first = b.image->PasswordTable[0];
    const PasswordEntry& second = b.image->PasswordTable[1];
    const int firstRights[13] = {0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const int secondRights[13] = {1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0};
    for (int k = 0; k < 13; ++k) {
        EXPECT_EQ(first.Right[k], firstRights[k]) << k;
        EXPECT_EQ(second.Right[k], secondRights[k]) << k;
    }
    EXPECT_EQ(first.InUse, 1);
    EXPECT_EQ(TextOf(first.Password), "");
    // The password is stored scrambled, and scrambling it once more restores the text. Comparing
    // the stored bytes directly with "Zweit" would fail.
    EXPECT_EQ(ScrambleBytes(TextOf(second.Password)), "Zweit");
    EXPECT_EQ(b.image->PasswordTable[2].InUse, 0);
}

TEST(NewConfigurationTest, AlarmBoxAnswersCallsOnly) {
    // Type 9 without the alarm box has SumWeg1 set to 1, so the zeros expected further down come
    // from alarm box mode and not from the type.
    const Built b = Build(9, 2, true);
    const ConfigImage& image = *b.image;
    EXPECT_EQ(b.options.ConfigVariant, 8);
    EXPECT_EQ(b.options.MaintenanceFunctions, 1);
    EXPECT_EQ(image.IpLanBlock.TcpActiv, 3);
    EXPECT_EQ(image.AlarmBoxBlock.AlarmBoxPort, 53240);
    EXPECT_EQ(image.AlarmBoxBlock.AlarmBoxWord, 2);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(image.PortTable[p].Function, 10);
        EXPECT_EQ(image.PortTable[p].IndexInBoard, p);
        // The port text is the given prefix plus a number counted from one: port 0 becomes "Port
        // 1".
        EXPECT_EQ(TextOf(image.PortTable[p].Text), "Port " + std::to_string(p + 1));
    }
    EXPECT_EQ(image.SystemSettings.SumWeg1, 0);
    EXPECT_EQ(image.SystemSettings.ZeitBisStoe, 0);
    EXPECT_EQ(b.options.NslChannelOn, 0);
    EXPECT_EQ(image.IpLanBlock.RetryDelay, 0);
    // Here the retry limit and lock time are taken over from the choice.
    EXPECT_EQ(image.SystemTypeWords.PasswordRetries, 3);
    EXPECT_EQ(image.SystemTypeWords.PasswordLockTime, 10);
}

} // namespace
