/*
 * Runs CheckRemoteAccessTables on images that start cleared and differ only in the few entries a
 * case sets. The first suite compares the returned text, where an empty string means the tables
 * passed. The second looks at a side effect: a passing check also clears the CallBack flags of the
 * routine calls unless a remote entry that counts for the configuration type has FlagF set. Its
 * test sets those flags first, runs the check and then adds up what is left. The last test shows
 * that a check ending in an error leaves the flags alone.
 */
#include "model/FieldText.h"
#include "model/RemoteAccessCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The type is written after Clear, which would otherwise wipe it. The other fields keep their
// cleared values, so a case has to state just what it changes.
std::unique_ptr<ConfigImage> ImageOfType(int type) {
    auto image = std::make_unique<ConfigImage>();
    Clear(*image);
    image->SystemTypeWords.ConfigType = type;
    return image;
}

// Fills the two texts that together form the key of an ISDN entry. An entry with both texts empty
// is what the case names call keyless.
void Isdn(ConfigImage& image, int entry, const char* msn, const char* number) {
    SetText(image.IsdnRemoteTable[entry].Name, msn);
    SetText(image.IsdnRemoteTable[entry].Number, number);
}

void Ip(ConfigImage& image, int entry, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    std::uint8_t* address = image.IpRemoteTable[entry].Address;
    address[0] = a;
    address[1] = b;
    address[2] = c;
    address[3] = d;
}

// An empty error means that the check is expected to pass.
struct CheckCase {
    std::string name;
    std::function<void(ConfigImage&)> setUp;
    std::string error;
};

class RemoteAccessCheckTest : public testing::TestWithParam<CheckCase> {};

// The type is fixed at 1 here, so the cases differ by table content alone. The type-dependent
// behaviour is covered by RoutineCallBackTest.
TEST_P(RemoteAccessCheckTest, FirstErrorOfTheTables) {
    const CheckCase& c = GetParam();
    auto image = ImageOfType(1);
    c.setUp(*image);
    EXPECT_EQ(CheckRemoteAccessTables(*image), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteAccessCheckTest,
    testing::Values(
        CheckCase{"EightEmptyIsdnEntriesPass", [](ConfigImage&) {}, ""},
        CheckCase{"OneKeylessEntryWithOnlyCallBackPasses",
                  [](ConfigImage& i) { i.IsdnRemoteTable[3].FlagF = 1; }, ""},
        CheckCase{"TwoKeylessIsdnEntriesWithSettingsFail",
                  [](ConfigImage& i) {
                      // Neither entry has an MSN or a number, but each has a setting, and one such
                      // open entry is the limit. The two use different fields and lie apart, so
                      // the check can't look at a single flag or at neighbours only.
                      i.IsdnRemoteTable[2].FlagC = 1;
                      i.IsdnRemoteTable[6].Kind = 1;
                  },
                  "MsgFernOnlyAtn"},
        CheckCase{"KeylessEntryWithPppCountsAsOpen",
                  [](ConfigImage& i) {
                      i.IsdnRemoteTable[0].FlagG = 1;
                      i.IsdnRemoteTable[1].FlagA = 1;
                  },
                  "MsgFernOnlyAtn"},
        CheckCase{"SameMsnAndNumberFail",
                  [](ConfigImage& i) {
                      Isdn(i, 1, "12", "3");
                      Isdn(i, 5, "12", "3");
                  },
                  "MsgFernSameAtln"},
        CheckCase{"MsnAndNumberAreComparedAsAPair",
                  [](ConfigImage& i) {
                      // All four pairs give "123" when their texts are joined. A comparison of the
                      // joined text would report duplicates, so this case holds only while MSN and
                      // number are compared separately.
                      Isdn(i, 0, "12", "3");
                      Isdn(i, 1, "1", "23");
                      Isdn(i, 2, "", "123");
                      Isdn(i, 3, "123", "");
                  },
                  ""},
        CheckCase{"SameGsmNumbersFail",
                  [](ConfigImage& i) {
                      SetText(i.GsmRemoteTable[0].Number, "0171");
                      SetText(i.GsmRemoteTable[7].Number, "0171");
                  },
                  "MsgFernSameGsmNr"},
        CheckCase{"TwoKeylessGsmEntriesWithSettingsFail",
                  [](ConfigImage& i) {
                      i.GsmRemoteTable[1].FlagB = 1;
                      i.GsmRemoteTable[4].FlagE = 1;
                  },
                  "MsgFernOnlyGsmNr"},
        CheckCase{"SameIpAddressesFail",
                  [](ConfigImage& i) {
                      Ip(i, 0, 10, 1, 2, 3);
                      Ip(i, 6, 10, 1, 2, 3);
                  },
                  "MsgFernSameTcpAdr"},
        CheckCase{"AddressesAreComparedByteForByte",
                  [](ConfigImage& i) {
                      Ip(i, 0, 1, 11, 1, 1);
                      Ip(i, 1, 11, 1, 1, 1);
                      Ip(i, 2, 1, 1, 11, 1);
                  },
                  ""},
        CheckCase{"TwoNullAddressesAreNoDuplicates", [](ConfigImage& i) { i.IpRemoteTable[0].FlagA = 1; }, ""},
        CheckCase{"TwoNullAddressesWithFlagsFailAsOpen",
                  [](ConfigImage& i) {
                      i.IpRemoteTable[0].FlagB = 1;
                      i.IpRemoteTable[3].FlagC = 1;
                  },
                  "MsgFernOnlyTcpAdr"},
        CheckCase{"OnlyTheFirstErrorIsReported",
                  [](ConfigImage& i) {
                      // Three tables hold duplicates at once. The GSM pair is set first, but the
                      // ISDN error is expected, so the order of the check decides and not the
                      // order of the set-up. The ISDN pair also shows that an empty MSN with equal
                      // numbers is a duplicate.
                      SetText(i.GsmRemoteTable[0].Number, "1");
                      SetText(i.GsmRemoteTable[1].Number, "1");
                      Isdn(i, 0, "", "7");
                      Isdn(i, 4, "", "7");
                      Ip(i, 0, 1, 2, 3, 4);
                      Ip(i, 1, 1, 2, 3, 4);
                  },
                  "MsgFernSameAtln"},
        CheckCase{"TheAnalogueTableIsNotChecked",
                  [](ConfigImage& i) {
                      i.PstnRemoteTable[0].FlagA = 1;
                      i.PstnRemoteTable[1].FlagA = 1;
                  },
                  ""}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

void SetRoutineCallBacks(ConfigImage& image) {
    for (std::size_t c = 0; c < RoutineCallCount; ++c) {
        image.RoutineNslTable[c].CallBack = 1;
        image.RoutineSmsTable[c].CallBack = 1;
        image.RoutineVoiceTable[c].CallBack = 1;
    }
}

// Adds the flags as numbers, which works as a count because SetRoutineCallBacks writes 1.
int RoutineCallBacks(const ConfigImage& image) {
    int count = 0;
    for (std::size_t c = 0; c < RoutineCallCount; ++c) {
        count += image.RoutineNslTable[c].CallBack + image.RoutineSmsTable[c].CallBack +
                 image.RoutineVoiceTable[c].CallBack;
    }
    return count;
}

// kept tells whether the routine call flags must survive the check.
struct CallBackCase {
    std::string name;
    int type;
    std::function<void(ConfigImage&)> setUp;
    bool kept;
};

class RoutineCallBackTest : public testing::TestWithParam<CallBackCase> {};

// The flags must be set before the check, which changes the image, and counted after it. The empty
// result is asserted too, because an error would leave the flags standing for another reason.
TEST_P(RoutineCallBackTest, ClearedWithoutAnyCallBack) {
    const CallBackCase& c = GetParam();
    auto image = ImageOfType(c.type);
    SetRoutineCallBacks(*image);
    c.setUp(*image);
    EXPECT_EQ(CheckRemoteAccessTables(*image), "");
    // Three tables with four calls each give 12. A check that cleared just one table would leave 8
    // and fail either expectation.
    EXPECT_EQ(RoutineCallBacks(*image), c.kept ? 12 : 0);
}

// FlagF keeps the flags only if its table counts for the type: GSM entry 5 does so for type 10 but
// not for type 2, and an ISDN entry does not for type 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineCallBackTest,
    testing::Values(CallBackCase{"NoneAnywhere", 1, [](ConfigImage&) {}, false},
                    CallBackCase{"IsdnEntry", 0, [](ConfigImage& i) { i.IsdnRemoteTable[7].FlagF = 1; }, true},
                    CallBackCase{"AnalogueEntry", 6, [](ConfigImage& i) { i.PstnRemoteTable[2].FlagF = 1; }, true},
                    CallBackCase{"GsmEntryOfAGsmType", 10, [](ConfigImage& i) { i.GsmRemoteTable[5].FlagF = 1; },
                                 true},
                    CallBackCase{"GsmEntryOfATypeWithoutGsm", 2,
                                 [](ConfigImage& i) { i.GsmRemoteTable[5].FlagF = 1; }, false},
                    CallBackCase{"IsdnEntryOfTypeIpGsm", 3, [](ConfigImage& i) { i.IsdnRemoteTable[0].FlagF = 1; },
                                 false}),
    [](const testing::TestParamInfo<CallBackCase>& info) { return info.param.name; });

// No entry has FlagF, so a passing check would clear all 12 flags, as in the case NoneAnywhere.
// Two GSM entries without a number but with FlagA force the error that must prevent this.
TEST(RemoteAccessCheck, ErrorLeavesRoutineCallBacks) {
    auto image = ImageOfType(1);
    SetRoutineCallBacks(*image);
    image->GsmRemoteTable[0].FlagA = 1;
    image->GsmRemoteTable[1].FlagA = 1;
    EXPECT_EQ(CheckRemoteAccessTables(*image), "MsgFernOnlyGsmNr");
    EXPECT_EQ(RoutineCallBacks(*image), 12);
}

} // namespace
