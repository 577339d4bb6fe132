// The device status display fed with HD_STATUS_SYSTEM records built from the record layout.
#include "tests/service/ServiceViewFixture.h"

#include "link/SessionTimer.h"
#include "service/LedImages.h"
#include "service/SignalBar.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

namespace R = ServiceReplies;

// Packs a path byte: kind in bits 0-3, state in bits 4-5, then one bit each for qualifier and
// simulation. Path(1, 2, false, true) gives 0x01 + 0x20 + 0x80 = 0xA1. Kinds above 15 or states
// above 3 would spill into the neighbouring fields.
constexpr std::uint8_t Path(int kind, int state, bool qualifier = false, bool simulation = false) {
    return static_cast<std::uint8_t>(kind | state << 4 | (qualifier ? 0x40 : 0) | (simulation ? 0x80 : 0));
}

RecordBytes Status() {
    return RecordBytes(183, 2);
}

class StatusView : public ServiceViewFixture {
protected:
    // No system information reply comes in most of these tests, so the version, the type and the
    // red limit are set directly. Tests that depend on other values overwrite them before they
    // call Show.
    void SetUp() override {
        ServiceViewFixture::SetUp();
        Open();
        frame->DeviceVersionText = "552";
        frame->DeviceConfigType = 3;
        frame->GsmRedLimit = 30;
    }
    // Each call decodes the complete record anew, so bytes a test leaves at their defaults count
    // as reported by the device too.
    void Show(const RecordBytes& record) { frame->ShowSystemStatus(R::SystemStatusRecord::Decode(record.Bytes)); }
    QString PathText(const char* key) const { return Text("MainForm", key); }
};

TEST_F(StatusView, SignalBarsAndTheirLabels) {
    struct Case {
        const char* Name;
        std::uint8_t Path1, Path2;
        std::uint8_t Level, Code, Registration, Measuring;
        const char* Dbm;
        QString Status;
        bool Provider, RedBar, TestButton;
    };
    // The dBm value follows from the code as 2 x code - 113: 31 gives -51, 20 gives -73 and 1
    // gives -111, while 0 and 255 show "--". The percentage is a field of its own. The provider
    // shows for registration 1 and 5, and the test button needs the GPRS path as well as the
    // measuring value.
    const Case cases[] = {
        {"code 31", Path(3, 1), 0, 31, 31, 1, 0, "-51", Text("HlpDsk", "Stat1"), true, false, false},
        {"code 1, roaming", Path(3, 1), 0, 50, 1, 5, 0, "-111", Text("HlpDsk", "Stat5"), true, false, false},
        {"code 0", Path(3, 1), 0, 50, 0, 2, 0, "--", Text("HlpDsk", "Stat2"), false, false, false},
        {"code 255", Path(3, 1), 0, 50, 255, 1, 0, "--", Text("HlpDsk", "Stat1"), true, false, false},
        {"level at the red limit", Path(3, 1), 0, 30, 20, 1, 0, "-73", Text("HlpDsk", "Stat1"), true, true, false},
        {"status above 5 shows its number", Path(3, 1), 0, 40, 20, 9, 0, "-73", "9", false, false, false},
        {"GPRS measuring", Path(4, 1), Path(6, 1), 40, 20, 1, 4, "-73", Text("HlpDsk", "Stat1"), true, false, true},
        {"GSM measuring, no GPRS path", Path(3, 1), 0, 40, 20, 1, 4, "-73", Text("HlpDsk", "Stat1"), true, false,
         false},
    };
    for (const Case& c : cases) {
        RecordBytes record = Status();
        // Level is byte 8, the paths are bytes 9 and 11, and code and registration lie side by
        // side at 57 and 58.
        record.Put(8, {c.Level}).Put(9, {c.Path1}).Put(11, {c.Path2}).Put(57, {c.Code, c.Registration});
        record.Text(60, "D1-Telekom").Put(81, {c.Measuring});
        Show(record);
        EXPECT_TRUE(NotHidden("PanelGsmSig")) << c.Name;
        EXPECT_EQ(TextOf("L_dBm"), c.Dbm) << c.Name;
        EXPECT_EQ(TextOf("LabelinProz"), QString::number(c.Level) + "%") << c.Name;
        EXPECT_EQ(TextOf("LabelSts"), c.Status) << c.Name;
        EXPECT_EQ(TextOf("LabelProv"), c.Provider ? "D1-Telekom" : "") << c.Name;
        EXPECT_EQ(NotHidden("ButtonSigTest"), c.TestButton) << c.Name;
        auto* red = Find<SignalBar>("PanelRed");
        auto* green = Find<SignalBar>("PanelGreen");
        EXPECT_EQ(!red->isHidden(), c.RedBar) << c.Name;
        EXPECT_TRUE(Find("PanelYellow")->isHidden()) << c.Name;
        // A level equal to the limit of 30 already turns the bar red, while 31 is green. Only the
        // bar in use is asked for its position.
        EXPECT_EQ((c.RedBar ? red : green)->Position(), c.Level) << c.Name;
        if (c.RedBar) {
            // The red bar must lie exactly where the green one would be, so the change of colour
            // does not move the display.
            EXPECT_EQ(red->geometry().left(), green->geometry().left()) << c.Name;
            EXPECT_EQ(red->width(), green->width()) << c.Name;
        }
    }
    // An ISDN path has no signal strength. The GSM panel is still visible from the loop, so this
    // shows that the status hides it again.
    Show(Status().Put(9, {Path(1, 1)}));
    EXPECT_FALSE(NotHidden("PanelGsmSig"));
    EXPECT_FALSE(NotHidden("PanelUmtsSig"));
}

TEST_F(StatusView, UmtsBarAndTheMobileModeCaption) {
    RecordBytes record = Status();
    // UMTS has its own fields: code and registration from 89, the provider at 92, measuring at 113
    // and the level at 115. Byte 116 adds the packet mode to the caption. Code 1 gives -111 dBm,
    // as it does for GSM.
    record.Put(9, {Path(7, 1)}).Put(89, {1, 1}).Text(92, "Netz U").Put(113, {4}).Put(115, {77}).Put(116, {1});
    Show(record);
    EXPECT_TRUE(NotHidden("PanelUmtsSig"));
    EXPECT_EQ(TextOf("LUmts_dBm"), "-111");
    EXPECT_EQ(TextOf("LabelUmtsInProz"), "77%");
    EXPECT_EQ(TextOf("LabelUmtsProv"), "Netz U");
    EXPECT_TRUE(NotHidden("ButtonUmtsSigTest"));
    const QString packet = PathText("QXTYP_UMTS") + " (" + Text("HlpDsk", "StrLabelMode") + ": " +
                           PathText("QXTYP_GPRS") + ")";
    EXPECT_EQ(TextOf("LabelISDN"), packet);
    EXPECT_EQ(TextOf("LabelWeg1"), packet);
    // With the mode byte back at 0 the addition in brackets must disappear from a caption that
    // already had it.
    record.Put(116, {0});
    Show(record);
    EXPECT_EQ(TextOf("LabelISDN"), PathText("QXTYP_UMTS"));
}

TEST_F(StatusView, SystemLeds) {
    struct Case {
        const char* Name;
        bool Channels;
        std::uint8_t Queue, System;
        std::vector<std::pair<const char*, const char*>> Leds;
        bool MainsButtons;
    };
    // Bit 7 of the queue byte gives yellow and wins over the entries in the low bits. Without a
    // channel, entries alone stay grey (0x07), but 0x87 is still yellow. In the system byte, bit 1
    // switches the mains and battery display on: without it both LEDs are grey, and with 0x02
    // alone both are red.
    const Case cases[] = {
        {"nothing set",
         true,
         0,
         0x00,
         {{"ImageLedAlWartes", "green"},
          {"ImageLedWartung", "grey"},
          {"ImageLedClock", "red"},
          {"ImageLedHw", "green"},
          {"ImageStsVbCheck", "green"},
          {"ImageLedNetzSpg", "grey"},
          {"ImageLedBattSpg", "grey"}},
         false},
        {"supervised, mains and battery gone",
         true,
         0x01,
         0x02,
         {{"ImageLedAlWartes", "red"}, {"ImageLedNetzSpg", "red"}, {"ImageLedBattSpg", "red"}},
         true},
        {"all well",
         true,
         0,
         0x1F,
         {{"ImageLedWartung", "green"},
          {"ImageLedNetzSpg", "green"},
          {"ImageLedBattSpg", "green"},
          {"ImageLedClock", "green"}},
         true},
        {"faults", true, 0x80, 0xC0, {{"ImageLedAlWartes", "yellow"}, {"ImageLedHw", "red"}, {"ImageStsVbCheck", "red"}},
         false},
        {"no channel on", false, 0x07, 0, {{"ImageLedAlWartes", "grey"}}, false},
        {"no channel on, queue disturbed", false, 0x87, 0, {{"ImageLedAlWartes", "yellow"}}, false},
    };
    for (const Case& c : cases) {
        // The three channels are switched together, since the queue LED is grey when none of them
        // is on.
        frame->ChannelNslOn = frame->ChannelSmsOn = frame->ChannelVoiceOn = c.Channels;
        // Enabled beforehand, so that a disabled button after the call must have been disabled by
        // the status.
        Find("ButtonNetzSpgStoer")->setEnabled(true);
        Show(Status().Put(1, {c.Queue, c.System}));
        for (const auto& [led, colour] : c.Leds) {
            EXPECT_EQ(Colour(led), colour) << c.Name << ": " << led;
        }
        EXPECT_EQ(Find("ButtonNetzSpgStoer")->isEnabled(), c.MainsButtons) << c.Name;
        // The button names the action it will perform, so in maintenance it carries the text for
        // switching maintenance off.
        EXPECT_EQ(Find<QPushButton>("ButtonWart")->text(),
                  Text("HlpDsk", (c.System & 1) ? "ButtonTxtWartAus" : "ButtonTxtWartEin"))
            << c.Name;
    }
}

TEST_F(StatusView, KeyLed) {
    struct Case {
        std::uint16_t Available, Valid;
        std::uint8_t Manual; // byte 3: bits 0-1 first state, 2-3 AES state
        const char* Colour;
    };
    // The manual byte holds two states of two bits each. 0x0A is 2 and 2, grey; 0x09 is 1 and 2,
    // green; 0x08 is 0 and 2, red. So 2 leaves a key out, 1 is good and 0 is bad. For the numbered
    // keys, 3 available and 1 valid leaves one invalid, which is red.
    const Case cases[] = {
        {0, 0, 0x0A, "grey"},  {0, 0, 0x09, "green"}, {0x0003, 0x0003, 0x05, "green"},
        {0x0003, 0x0001, 0x05, "red"}, {0, 0, 0x08, "red"}, {0, 0, 0x02, "red"},
    };
    for (const Case& c : cases) {
        // Both masks are 16 bits wide with the low byte first. The high bytes are fixed at 0, so
        // values in the table must stay below 256.
        Show(Status().Put(3, {c.Manual}).Put(13, {static_cast<std::uint8_t>(c.Available), 0,
                                                   static_cast<std::uint8_t>(c.Valid), 0}));
        EXPECT_EQ(Colour("ImageLedKey"), c.Colour) << c.Available << "/" << c.Valid << "/" << int(c.Manual);
    }
    // The last case sent 0x02: its low pair is 2 and the next pair 0, which shows the order of the
    // two states in the byte.
    EXPECT_EQ(frame->KeyManuChias, 2);
    EXPECT_EQ(frame->KeyManuAES, 0);
}

TEST_F(StatusView, PathButtonsByConfigurationType) {
    struct Case {
        int Type;
        bool Details1, Details2, Path2Hidden;
    };
    const Case cases[] = {{0, false, false, false}, {2, false, true, false}, {3, true, true, false},
                          {5, false, true, false},  {8, false, true, false}, {9, true, false, true},
                          {10, true, false, true},  {11, true, true, false}};
    // The types alternate between showing and hiding the first details button on one frame, so the
    // status has to do both, not just one of them.
    for (const Case& c : cases) {
        frame->DeviceConfigType = c.Type;
        Show(Status().Put(9, {Path(1, 1)}).Put(11, {0})); // no path 2: nothing shows it again
        EXPECT_EQ(NotHidden("ButtonDetails1Weg"), c.Details1) << c.Type;
        EXPECT_EQ(NotHidden("ButtonDetails2Weg"), false) << c.Type; // path 2 of kind 0 hides it
    }
    // With a second path the table's path-2 choice stands until the captions show path 2.
    frame->DeviceConfigType = 2;
    Find("ButtonInBStart")->setEnabled(true);
    // Starts out disabled. Type 2 must not touch the button, so it has to be disabled still after
    // the call.
    Find("ButtonSysCheck")->setEnabled(false);
    Show(Status().Put(9, {Path(1, 1)}).Put(11, {Path(4, 1)}));
    EXPECT_TRUE(NotHidden("ButtonDetails2Weg"));
    EXPECT_FALSE(Find("ButtonSysCheck")->isEnabled()); // type 2 leaves it
    // Type 3 enables the check button that the step before left disabled, and type 8 below
    // disables it again. The three steps build on each other, so their order matters.
    frame->DeviceConfigType = 3;
    Show(Status().Put(9, {Path(4, 1)}).Put(11, {Path(3, 1)}));
    EXPECT_TRUE(Find("ButtonSysCheck")->isEnabled());
    frame->DeviceConfigType = 8;
    Show(Status().Put(9, {Path(1, 1)}).Put(11, {Path(3, 1)}));
    EXPECT_FALSE(Find("ButtonSysCheck")->isEnabled());
}

TEST_F(StatusView, PathCaptionsByKindAndFirmware) {
    struct Case {
        const char* Name;
        const char* Version;
        std::uint8_t Path1, Connection1, Path2, Connection2;
        QString Caption1, Caption2, CheckCaption;
        bool Details1Enabled, Details2Enabled, Path2Shown;
    };
    const QString nsl = " --> " + Text("PageCtrl", "PageCtrlNsl");
    const QString isdn = Text("MainForm", "QXTYP_ISDN");
    const QString ip = Text("MainForm", "QXTYP_IP");
    const QString gprs = Text("MainForm", "QXTYP_GPRS");
    const QString gsm = Text("MainForm", "QXTYP_GSM");
    // The connection byte holds two counts: 0x1A has 3 above its low three bits and 2 in them,
    // shown as (3/2). 0x09 gives (1/1), and 0x08 has a second count of 0 and shows no addition.
    // Firmware 552 leaves the counts out. When path 1 is IP, the check caption follows path 1
    // instead of path 2.
    const Case cases[] = {
        {"ISDN and GPRS, 552", "552", Path(1, 1), 0, Path(6, 1), 0x1A, isdn, gprs, gprs, false, true, true},
        {"ISDN and GPRS, 551 with counts", "551", Path(1, 1), 0, Path(6, 1), 0x1A, isdn,
         gprs + nsl + " (3/2)", gprs + nsl + " (3/2)", false, false, true},
        {"IP and GSM, 551 with counts", "551", Path(4, 1), 0x09, Path(3, 1), 0, ip + nsl + " (1/1)", gsm,
         ip + nsl + " (1/1)", false, true, true},
        {"IP and GSM, 551, count b 0", "551", Path(4, 1), 0x08, Path(3, 1), 0, ip, gsm, ip, false, true, true},
        {"X.31 on path 2", "552", Path(1, 1), 0, Path(2, 1), 0, isdn, Text("MainForm", "QXTYP_X31") + nsl,
         Text("MainForm", "QXTYP_X31") + nsl, false, true, true},
        {"no path 2", "552", Path(3, 1), 0, 0, 0, gsm, "", "", true, false, false},
        {"kind above 7", "552", Path(9, 1), 0, Path(12, 1), 0, "9", "12", "12", false, false, true},
    };
    for (const Case& c : cases) {
        frame->DeviceVersionText = c.Version;
        // Both labels are emptied so that the empty captions expected without a path 2 do not
        // depend on the text of the case before.
        Find<QLabel>("Label2Weg")->clear();
        Find<QLabel>("Label2Weg1")->clear();
        // Four bytes in a row: path 1, its connection byte, path 2 and its connection byte.
        Show(Status().Put(9, {c.Path1, c.Connection1, c.Path2, c.Connection2}));
        EXPECT_EQ(TextOf("LabelISDN"), c.Caption1) << c.Name;
        EXPECT_EQ(TextOf("LabelWeg1"), c.Caption1) << c.Name;
        EXPECT_EQ(TextOf("Label2Weg"), c.Caption2) << c.Name;
        EXPECT_EQ(TextOf("Label2Weg1"), c.CheckCaption) << c.Name;
        EXPECT_EQ(Find("ButtonDetails1Weg")->isEnabled(), c.Details1Enabled) << c.Name;
        EXPECT_EQ(Find("ButtonDetails2Weg")->isEnabled(), c.Details2Enabled) << c.Name;
        EXPECT_EQ(NotHidden("ImageLed2Weg"), c.Path2Shown) << c.Name;
        // The kind is the low half of the byte, kept even when it has no caption: Path(12, 1) is
        // 0x1C and gives 12.
        EXPECT_EQ(frame->Path1Kind, c.Path1 & 0x0F) << c.Name;
        EXPECT_EQ(frame->Path2Kind, c.Path2 & 0x0F) << c.Name;
    }
}

TEST_F(StatusView, PathStateLedsAndFaultButtons) {
    struct Case {
        std::uint8_t Path, Connection;
        const char* Led;
        bool ButtonEnabled, Blinking;
        const char* Connected;
    };
    // State 0 is grey, 2 is red, and 3 is green with a blinking LED. State 1 is green with the
    // qualifier and yellow without it. In state 2 the button is enabled by the simulation bit
    // alone. The connection LED is red in state 2 and in the case with bit 7 of the connection
    // byte set.
    const Case cases[] = {
        {Path(1, 0), 0, "grey", false, false, "green"},
        {Path(1, 1, true), 0, "green", true, false, "green"},
        {Path(1, 1, false), 0x80, "yellow", true, false, "red"},
        {Path(1, 3), 0, "green", true, true, "green"},
        {Path(1, 2), 0, "red", false, false, "red"},
        {Path(1, 2, false, true), 0, "red", true, false, "red"},
    };
    for (const Case& c : cases) {
        // Both paths get the same bytes, so the four LEDs, two for each path, must agree.
        Show(Status().Put(9, {c.Path, c.Connection, c.Path, c.Connection}));
        for (const char* led : {"ImageLedISDN", "ImageLedWeg1", "ImageLed2Weg", "ImageLedWeg2"}) {
            EXPECT_EQ(Colour(led), c.Led) << int(c.Path) << " " << led;
        }
        EXPECT_EQ(Find("ButtonIsdnStoer")->isEnabled(), c.ButtonEnabled) << int(c.Path);
        EXPECT_EQ(Find("Button2WegStoer")->isEnabled(), c.ButtonEnabled) << int(c.Path);
        // The timer runs for state 3 alone. The two cases after it show that a later status stops
        // it again.
        EXPECT_EQ(frame->TimerLedFremd->Enabled(), c.Blinking) << int(c.Path);
        // The shift is done before the mask, so this reads bits 4-5: 0x31 gives 3. The qualifier
        // and simulation bits above them are masked off.
        if ((c.Path >> 4 & 3) != 0) { // state 0 greys the connection LEDs
            EXPECT_EQ(Colour("ImageLedState"), c.Connected) << int(c.Path);
            EXPECT_EQ(Colour("ImageLedState1"), c.Connected) << int(c.Path);
        } else {
            EXPECT_EQ(Colour("ImageLedState"), "grey");
        }
        // While a simulated disturbance is active, the button offers to end it, so the caption
        // changes with bit 7.
        EXPECT_EQ(Find<QPushButton>("ButtonIsdnStoer")->text(),
                  Text("HlpDsk", (c.Path & 0x80) ? "ButtonTxtEntStoe" : "ButtonTxtStoe"));
    }
    // Variant 4: path 2's LED is the IP device status's.
    frame->DeviceVariant = 4;
    // Blue is set by hand as a marker. Path 2 reports state 1 with the qualifier, which would turn
    // the LED green if the path status wrote to it.
    frame->SetLed(Find<QLabel>("ImageLed2Weg"), 4);
    Show(Status().Put(9, {Path(1, 2), 0, Path(4, 1, true), 0}));
    EXPECT_EQ(Colour("ImageLed2Weg"), "blue");
    EXPECT_EQ(Colour("ImageLedISDN"), "red");
}

TEST_F(StatusView, FaultCallLedsFromFirmware552) {
    for (int target : {0, 2, 3, 5, 6, 7}) {
        std::snprintf(form->WorkingImage.NslTargetTable[target].Name, 21, "Ziel %d", target);
        // The values are the state, a flag that the target is used, and the path, 0 or 1. Target 5
        // is thus the single one on path 2. The size of 21 limits the name to 20 characters and
        // the closing zero.
        frame->FaultCallTargets[static_cast<std::size_t>(target)] = {0, 1, target == 5 ? 1 : 0};
    }
    frame->FaultCallTargets[1] = {0, 0, 0}; // not used
    // The bits of byte 88 belong to the targets by number: 0x05 sets 0 and 2, which turn green,
    // while 3, 5, 6 and 7 are red.
    RecordBytes record = Status().Put(9, {Path(1, 1), 0, Path(3, 1)}).Put(88, {0x05});
    // Firmware 551 gets the same record first. The LEDs must stay hidden, and the state of target
    // 0 must stay 0 although its bit is set.
    frame->DeviceVersionText = "551";
    Show(record);
    for (const char* name : {"ImageW1KWOD1", "ImageW1KWOD4", "ImageW2KWOD1", "LabelKwod1Weg1"}) {
        EXPECT_FALSE(NotHidden(name)) << name;
    }
    EXPECT_EQ(frame->FaultCallTargets[0].State, 0);

    frame->DeviceVersionText = "552";
    Show(record);
    // Path 1: targets 0, 2, 3, 6 and 7 want a LED; four are there.
    const std::vector<std::tuple<const char*, const char*, const char*>> shown = {
        {"ImageW1KWOD1", "Ziel 0", "green"}, {"ImageW1KWOD2", "Ziel 2", "green"},
        {"ImageW1KWOD3", "Ziel 3", "red"},   {"ImageW1KWOD4", "Ziel 6", "red"},
        {"ImageW2KWOD1", "Ziel 5", "red"},
    };
    // The LEDs are given out in target order without gaps. Unused target 1 and target 5 of the
    // other path are passed over, so the fourth LED of path 1 belongs to target 6, and target 7
    // gets none.
    for (const auto& [name, hint, colour] : shown) {
        EXPECT_TRUE(NotHidden(name)) << name;
        EXPECT_EQ(Find(name)->toolTip(), hint) << name;
        EXPECT_EQ(Colour(name), colour) << name;
    }
    EXPECT_EQ(TextOf("LabelKwod2Weg1"), "KWOD: Ziel 2");
    EXPECT_FALSE(NotHidden("ImageW2KWOD2"));
    // Sub-type 5 shows no path-2 fault calls.
    form->WorkingImage.SystemTypeWords.ConfigSubType = 5;
    // The LED of path 2 was visible after the call before, so the sub-type must actively hide it.
    Show(record);
    EXPECT_FALSE(NotHidden("ImageW2KWOD1"));
}

TEST_F(StatusView, IpParameters) {
    form->WorkingImage.IpPathBlock.TcpFctActive = 1;
    RecordBytes record = Status();
    record.Put(9, {Path(4, 1)}).Put(17, {0x05, 0x80});
    // Seven addresses of four bytes from position 21: address, mask, gateway, an empty one, two
    // name servers and the time server. The second name server is number 5 counted from 0, at 21 +
    // 4 x 5 = 41. The last address ends at 48, directly before the MAC.
    record.Put(21, {192, 168, 1, 20, 255, 255, 255, 0, 192, 168, 1, 1, 0, 0, 0, 0, 8, 8, 8, 8, 9, 9, 9, 9, 1, 2, 3, 4});
    record.Put(49, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    Show(record);
    EXPECT_EQ(TextOf("LabelIpMac"), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(TextOf("LabelIpAdr"), "192.168.1.20");
    EXPECT_EQ(TextOf("LabelIpSub"), "255.255.255.0");
    EXPECT_EQ(TextOf("LabelIpGate1"), "192.168.1.1");
    EXPECT_EQ(TextOf("LabelIpDns2"), "9.9.9.9");
    EXPECT_EQ(TextOf("LabelIpNtp"), "1.2.3.4");
    // Names ending in 1 belong to the second display of the same values, which must be filled from
    // the same record.
    EXPECT_EQ(TextOf("LabelIpMac1"), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(TextOf("LabelIpAdr1"), "192.168.1.20");
    EXPECT_EQ(Colour("ImageIP"), "green");
    EXPECT_EQ(Colour("ImageNtp"), "blue");
    EXPECT_EQ(Colour("ImageDns1a"), "green");
    EXPECT_EQ(TextOf("LabelLinkUp"), Text("HlpDsk", "LabelLinkUp"));
    EXPECT_EQ(Colour("ImageLinkUp"), "green");
    EXPECT_EQ(Colour("ImageLinkUp1"), "green");
    EXPECT_EQ(frame->LinkUp, 1);
    EXPECT_TRUE(NotHidden("ImageMitDhcp"));
    // The MAC row is placed below the last visible row, and the panel's height follows from it.
    // The positions are therefore compared with other controls, not with fixed numbers.
    EXPECT_EQ(Find("LabelIpMac")->y(), Find("LabelIpDns2Txt")->y() + 15);
    EXPECT_EQ(Find("PanelIPPara")->height(), Find("LabelIpMac")->y() + 18);
    // QRect's bottom() is the last row inside the rectangle, y + height - 1. The + 1 gives the
    // first free row, and the 10 is the gap between the panels.
    EXPECT_EQ(Find("PanelIpIntPara")->y(), Find("PanelIPPara")->geometry().bottom() + 1 + 10);
    EXPECT_EQ(TextOf("LabelWayDetails1"), Text("HlpDsk", "ButtonIPPara") + " " + Text("HlpDsk", "ButtonTxtPara1"));
    EXPECT_EQ(Find("PanelDetailWeg")->height(), Find("ButtonBack")->geometry().bottom() + 1 + 10);

    // The link and DHCP flags and the device's own address go to 0 while the other addresses stay
    // in the record. The view still shows the first state, so texts, LEDs and positions must
    // really change.
    record.Put(17, {0, 0}).Put(21, {0, 0, 0, 0});
    frame->DeviceVariant = 5;
    Show(record);
    EXPECT_EQ(TextOf("LabelLinkUp"), Text("HlpDsk", "LabelLinkDown"));
    EXPECT_EQ(Colour("ImageLinkUp"), "red");
    EXPECT_EQ(Colour("ImageIP"), "blue");
    EXPECT_FALSE(NotHidden("ImageMitDhcp"));
    EXPECT_FALSE(NotHidden("LabelOhneDhcp"));
    // With the address rows gone, the MAC moves up to directly below the heading, and the panel
    // ends 15 pixels below it instead of 18.
    EXPECT_EQ(Find("LabelIpMac")->y(), Find("LabelWayDetails1")->y() + 15);
    EXPECT_EQ(Find("PanelIPPara")->height(), Find("LabelIpMac")->y() + 15);
    EXPECT_EQ(TextOf("LabelWayDetails2"), Text("HlpDsk", "ButtonIPPara") + " 2");
}

TEST_F(StatusView, MaintenanceTimerFromFirmware600) {
    SessionTimer& timer = *frame->TimerWartung; // enabled at 60,000 ms since the frame was made
    // Sends the minutes left in byte 117, with byte 118 as 0, so values up to 255 are possible.
    const auto minutes = [&](int left) { Show(Status().Put(117, {static_cast<std::uint8_t>(left), 0})); };
    // Below 600 the field is ignored. Zero minutes would stop the timer from 600 on, but here it
    // keeps running with its interval.
    frame->DeviceVersionText = "599";
    minutes(0);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 60000);

    frame->DeviceVersionText = "600";
    minutes(0);
    EXPECT_FALSE(timer.Enabled());
    // The count is set to what the next reply will report, and the prompt is marked open to show
    // that the reply closes it.
    frame->MaintenanceMinutesLeft = 3;
    frame->MaintenancePromptOpen = true;
    minutes(3); // the count agrees: armed for its first tick
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 100);
    EXPECT_FALSE(frame->MaintenancePromptOpen);
    // The frame keeps one minute less than reported: 3 becomes 2, and 30 below becomes 29. The
    // next regular reply then matches the count, and a different value shows that the time was
    // changed.
    EXPECT_EQ(frame->MaintenanceMinutesLeft, 2);
    minutes(2); // still agrees: left as it is
    EXPECT_EQ(timer.Interval(), 100);
    minutes(30); // extended: re-timed
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_EQ(frame->MaintenanceMinutesLeft, 29);
    // The last minute gives a count of 0 with the timer still running. A count of 0 does not mean
    // stopped; a report of 0 minutes does.
    minutes(1);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(frame->MaintenanceMinutesLeft, 0);

    // Caption, visibility and beeper are set up by hand so that the stop has something to clear in
    // each of them.
    Find<QLabel>("LabelWartungAktiv")->setText("Wartung aktiv");
    Find("LabelWartungAktiv")->show();
    frame->TimerBeep->Enable();
    minutes(0);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_FALSE(frame->TimerBeep->Enabled());
    EXPECT_TRUE(TextOf("LabelWartungAktiv").isEmpty());
    EXPECT_FALSE(NotHidden("LabelWartungAktiv"));
    // A first reply with time left after the stop differs from the count: 100 ms, then 1,000 ms.
    minutes(5);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
}

TEST_F(StatusView, TreeImagesFromSlotMasksAndLineStates) {
    // Slots 0, 2, 3 and 4 hold a board and slot 1 is empty. 0x08 at byte 93 is bit 3, which marks
    // slot 3 as inactive.
    frame->ShowSystemInfo(R::SystemInfoRecord::Decode(RecordBytes(96, 0)
                                                          .Put(1, {1})
                                                          .Put(77, {1, 0, 1, 1, 1})
                                                          .Put(93, {0x08, 0})
                                                          .Bytes),
                          1, "QX", "552", 0);
    frame->IoTreeReady = true;
    // Board 1 (slot 0): lines 0-7, board 2 (slot 2): 8-15, board 3 (slot 3): 16-23.
    frame->LineConfigured.fill(1);
    frame->LineState.fill(1);
    frame->LineState[9] = 0;   // board 2 alarmed
    frame->LineState[17] = 0;  // board 3: an area switching line, not an alarm
    frame->AreaSwitchingLineFlags[17] = 1;
    frame->LineState2[20] = 1; // board 3 alarmed by its second state
    frame->LineFunctionFlags[20] = 1; // ... but flagged by its function
    // Slot 2 disturbed, slot 3 inactive (system information), slot 4 triggered.
    Show(Status().Put(4, {0x10, 0, 0x04, 0}));
    const auto images = [&] {
        std::vector<int> out;
        QTreeWidget* tree = form->TreeViewHlpdsk;
        // itemBelow follows the rows as they are shown, so the boards appear in the result only if
        // the root is expanded. The first value is the root's image.
        for (QTreeWidgetItem* item = tree->topLevelItem(0); item; item = tree->itemBelow(item)) {
            out.push_back(item->data(0, LedImages::TreeImageRole).toInt());
        }
        return out;
    };
    EXPECT_EQ(images(), (std::vector<int>{0, 2, 5, 1, 2})); // the triggered board has no line alarmed
    frame->LineState[3] = 0;
    Show(Status());
    EXPECT_EQ(images(), (std::vector<int>{0, 3, 3, 1, 2}));

    frame->IoTreeReady = false; // before the inputs and outputs: the tree is left
    // Reports a disturbance for all sixteen slots, which would change the images if the tree were
    // updated.
    Show(Status().Put(6, {0xFF, 0xFF}));
    EXPECT_EQ(images(), (std::vector<int>{0, 3, 3, 1, 2}));
}

TEST_F(StatusView, PanelInterfaceLedAndBoardVersions) {
    frame->PanelVariant = 0;
    Show(Status());
    EXPECT_FALSE(NotHidden("ImageSysGma"));
    frame->PanelVariant = 1;
    // Slot 1 has no board, so the LED is grey although bit 1 of the disturbance mask is set. With
    // type 7 entered below, the same status turns it red.
    frame->SlotBoardTypes[1] = 0;
    Show(Status().Put(6, {0x02, 0}));
    EXPECT_TRUE(NotHidden("ImageSysGma"));
    EXPECT_EQ(Colour("ImageSysGma"), "grey");
    frame->SlotBoardTypes[1] = 7;
    Show(Status().Put(6, {0x02, 0}));
    EXPECT_EQ(Colour("ImageSysGma"), "red");
    // Board types take bytes 119-134 and the first version number bytes 135-150. From 151 on there
    // are two more bytes per slot, so slot 15 is at 151 + 2 x 15 = 181 and ends with the record at
    // 182. The byte 0xFF is read as -1. With no disturbance reported, the LED turns green.
    Show(Status().Put(119, {13}).Put(134, {16}).Put(135, {3}).Put(150, {2}).Put(151, {0xFF, 7}).Put(181, {5, 12}));
    EXPECT_EQ(Colour("ImageSysGma"), "green");
    EXPECT_EQ(frame->BoardTypeCodes[0], 13);
    EXPECT_EQ(frame->BoardTypeCodes[15], 16);
    EXPECT_EQ(frame->BoardVersions[0], (std::array<int, 3>{3, -1, 7}));
    EXPECT_EQ(frame->BoardVersions[15], (std::array<int, 3>{2, 5, 12}));
}

} // namespace
