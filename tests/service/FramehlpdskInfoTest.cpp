// The view set up for a device: system information (clock, tree, line counts, controls), the
// option text, the text blocks and the destination query; records built from the reply layouts.
#include "tests/service/ServiceViewFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace {

namespace R = ServiceReplies;

// HD_SYSTEM_INFO with flags valid, the clock and the board types of slots 0-15.
RecordBytes SystemInfo(std::uint32_t clock, std::initializer_list<std::pair<int, std::uint8_t>> boards = {}) {
    // The buffer is 96 zero bytes, so a field that a test does not set reads as 0. The clock goes
    // in low byte first: MarchClock is 0x4D74E5CB and is stored from position 3 as CB E5 74 4D.
    // Board types start at position 77, one byte per slot, so slot 3 is byte 80 and slot 15 is
    // byte 92.
    RecordBytes record(96, 0);
    record.Put(1, {1});
    record.Put(3, {static_cast<std::uint8_t>(clock), static_cast<std::uint8_t>(clock >> 8),
                   static_cast<std::uint8_t>(clock >> 16), static_cast<std::uint8_t>(clock >> 24)});
    for (const auto& [slot, type] : boards) {
        record.Bytes[77 + static_cast<std::size_t>(slot)] = type;
    }
    return record;
}

class SystemInfoView : public ServiceViewFixture {
protected:
    // Takes the same route as a reply: the bytes are decoded into a record and handed to the
    // frame. The configuration type and the version text are parameters because the frame keeps
    // both and chooses controls by them.
    void Show(const RecordBytes& record, int configType = 1, const QString& version = "552") {
        frame->ShowSystemInfo(R::SystemInfoRecord::Decode(record.Bytes), configType, "QX V5.52", version, 0);
    }
    // The caption the main form holds for a node kind. Expected tree rows are built from it, so
    // the tests do not depend on the wording in the language file.
    QString Node(int kind) const { return form->Texts.TreeTexts[kind]; }
};

// 7 March 2011 14:03:55 and 15 July 2011 23:59:59, as the device counts its local time.
constexpr std::uint32_t MarchClock = 1299506635;
// One second before midnight in summer. A conversion to Berlin time would add two hours and show
// 16 July 01:59:59, so a zone shift changes the date as well as the hour.
constexpr std::uint32_t JulyClock = 1310774399;

// The month is named in the program's language (German here, on a system locale C).
TEST_F(SystemInfoView, DeviceClockReadsAsTheDeviceShowsItInEveryZone) {
    Open();
    const char* saved = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer hold the old text once
    // setenv has run in the loop.
    const std::string before = saved ? saved : "";
    // A default-constructed QLocale takes the default that is current here, so this object keeps
    // the earlier setting until it is put back below.
    const QLocale language;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Asia/Tokyo", "UTC"}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        Show(SystemInfo(MarchClock));
        // The day is padded to two places, hence the leading blank before the 7 and none before
        // the 15. Both clocks must read the same in the four zones.
        EXPECT_EQ(TextOf("LabelTimeWert"), " 7 März 2011  14:03:55") << zone;
        Show(SystemInfo(JulyClock));
        EXPECT_EQ(TextOf("LabelTimeWert"), "15 Juli 2011  23:59:59") << zone;
    }
    // The locale and TZ belong to the whole process, so later tests would inherit them. A failed
    // EXPECT does not leave the loop, so this restoring part is still reached. A TZ that was not
    // set before is removed, not set to an empty text.
    QLocale::setDefault(language);
    if (saved) {
        ::setenv("TZ", before.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// Checks what one record changes across the view: texts, LEDs, the values the frame keeps, and the
// controls that depend on the type and the firmware.
TEST_F(SystemInfoView, TextsAndLedsOfTheRecord) {
    Open();
    RecordBytes record = SystemInfo(MarchClock);
    // \xFC is one Latin-1 byte, which the label must show as ü. The twenty N run from position 47
    // to 66 and the serial number starts at 67, so the text must end by its field length and not
    // run on into the digits.
    record.Text(7, std::string("Kunde M\xFCller")).Text(47, std::string(20, 'N')).Text(67, "123456789");
    // Overwrites the flag byte that SystemInfo set to 1. Bit 0 has to stay set, and bit 1 adds the
    // maintenance state that the LED check below looks for.
    record.Put(1, {0x03}); // valid, in maintenance
    Show(record, 2, "552");
    EXPECT_EQ(TextOf("LabelKundeWert"), QString::fromUtf8("Kunde Müller"));
    EXPECT_EQ(TextOf("LabelKonfiguriertWert"), QString(20, 'N'));
    EXPECT_EQ(TextOf("LabelSerialNrWert"), "123456789");
    EXPECT_EQ(Colour("ImageLedCfg"), "green");
    EXPECT_TRUE(NotHidden("ImageLedWartung"));
    EXPECT_TRUE(NotHidden("ButtonWart"));
    EXPECT_EQ(frame->DeviceVersionText, "552");
    EXPECT_EQ(frame->DeviceConfigType, 2);
    // Type 2 has the key controls; firmware 400 and later the areas tab.
    EXPECT_TRUE(NotHidden("ChBoxKey"));
    EXPECT_EQ(Find("PanelHistButton")->height(), 120);
    EXPECT_TRUE(frame->PageControl1->isTabVisible(1));
    EXPECT_TRUE(Find("ButtonErstAuslDel")->isEnabled());
    EXPECT_EQ(form->ActionLabel()->text(), form->IdleActionText());
}

TEST_F(SystemInfoView, FirmwareBelow400KeepsTheAreasHidden) {
    Open();
    // The tab is hidden by hand first. Version 399 must leave it hidden, and the tab seen after
    // version 400 must then have been shown by that second reply.
    frame->PageControl1->setTabVisible(1, false);
    Show(SystemInfo(MarchClock), 1, "399");
    EXPECT_FALSE(frame->PageControl1->isTabVisible(1));
    EXPECT_FALSE(NotHidden("ButtonBL1"));
    // The same view gets a second reply with the next higher version, so 399 and 400 test both
    // sides of the limit without a new frame.
    Show(SystemInfo(MarchClock), 1, "400");
    EXPECT_TRUE(frame->PageControl1->isTabVisible(1));
    EXPECT_TRUE(NotHidden("ButtonBL1"));
    EXPECT_TRUE(NotHidden("LaberBerLi16"));
}

// Runs the tree and the count tables through plain boards, the panel interface and both variant
// words. The variant can come from the record or from the configuration, and the table shows which
// result each source gives.
TEST_F(SystemInfoView, ServiceTreeAndLineCountsForThePanelVariants) {
    struct Case {
        const char* Name;
        std::vector<std::pair<int, std::uint8_t>> Slots;
        // RecordVariant goes to byte 76 of the record and SecondVariant to byte 95.
        std::uint8_t RecordVariant, SecondVariant;
        // These three go into the configuration image instead of the record.
        int PanelInterface, PanelVariantWord, GmaVariantWord;
        std::vector<std::pair<int, int>> Nodes; // slot, node kind of its caption
        std::vector<int> Lines, Ports;          // elements 1-5
        int PanelVariant;
    };
    // Line and port counts are packed in board order, not by slot. In the first case the boards
    // sit in slots 0, 1 and 3, and the one in slot 3 gives element 3 its 8 lines and 2 ports. With
    // a panel interface one board can fill more than one element: variant 1 with a single board
    // gives 8 and 8 lines.
    const Case cases[] = {
        {"boards only", {{0, 13}, {1, 2}, {3, 1}}, 0, 0, 0, 0, 0, {{0, 24}, {1, 26}, {3, 25}},
         {2, 15, 8, 0, 0}, {4, 8, 2, 0, 0}, 0},
        {"panel interface, variant 3", {{0, 2}, {1, 2}}, 3, 0, 1, 0, 0, {{0, 26}, {1, 26}},
         {16, 16, 16, 16, 8}, {0, 0, 0, 0, 2}, 3},
        {"panel interface, variant 1", {{0, 1}}, 1, 0, 1, 0, 0, {{0, 25}}, {8, 8, 0, 0, 0}, {0, 2, 0, 0, 0}, 1},
        {"panel variant word 2, slot 2 shows slot 1", {{0, 2}, {1, 12}, {2, 1}}, 0, 2, 0, 2, 0,
         {{0, 26}, {1, 31}, {2, 31}}, {16, 16, 8, 0, 0}, {4, 0, 2, 0, 0}, 2},
        {"GMA variant word 1, variant from the configuration", {{0, 7}}, 0, 0, 0, 0, 1, {{0, 33}},
         {16, 8, 0, 0, 0}, {8, 2, 0, 0, 0}, 1},
        {"GMA variant word 2", {{0, 2}, {1, 11}, {2, 8}}, 0, 0, 0, 0, 2, {{0, 26}, {1, 30}, {2, 30}},
         {16, 16, 8, 0, 0}, {8, 0, 2, 0, 0}, 2},
    };
    Open();
    for (const Case& c : cases) {
        form->WorkingImage.SystemFlagsTail.PanelInterface = c.PanelInterface;
        form->WorkingImage.SystemTypeWords.PanelVariant = c.PanelVariantWord;
        form->WorkingImage.SystemTypeWords.GmaVariant = c.GmaVariantWord;
        // The frame is shared by the cases. Without this reset the variant left by the case before
        // could pass for the result of this one.
        frame->PanelVariant = 0;
        RecordBytes record = SystemInfo(MarchClock);
        // The boards are written here because SystemInfo takes an initializer list, which cannot
        // be made from the vector in the table.
        for (const auto& [slot, type] : c.Slots) {
            record.Bytes[77 + static_cast<std::size_t>(slot)] = type;
        }
        record.Put(76, {c.RecordVariant}).Put(95, {c.SecondVariant});
        Show(record);
        // The root caption comes first, then one row per board such as "(3) " and the caption of
        // kind 25. The order of the rows is part of the check.
        QStringList expected{Text("HlpDsk", "StrTreeKnoten0")};
        for (const auto& [slot, kind] : c.Nodes) {
            expected << QString("(%1) %2").arg(slot).arg(Node(kind));
        }
        EXPECT_EQ(TreeCaptions(), expected) << c.Name;
        EXPECT_EQ(frame->PanelVariant, c.PanelVariant) << c.Name;
        // The frame's arrays are checked from element 1, the table's vectors start at 0, hence n -
        // 1. Element 0 is not looked at.
        for (std::size_t n = 1; n <= 5; ++n) {
            EXPECT_EQ(frame->SlotLineCounts[n], c.Lines[n - 1]) << c.Name << " L" << n;
            EXPECT_EQ(frame->SlotPortCounts[n], c.Ports[n - 1]) << c.Name << " P" << n;
        }
        // Board types, unlike the counts, are kept by slot number and hold the raw byte from the
        // record.
        for (const auto& [slot, type] : c.Slots) {
            EXPECT_EQ(frame->SlotBoardTypes[static_cast<std::size_t>(slot)], type) << c.Name;
        }
        // The first board node is selected.
        ASSERT_NE(form->TreeViewHlpdsk->currentItem(), nullptr) << c.Name;
        // expected[0] is the root, so index 1 is the row of the first board.
        EXPECT_EQ(form->TreeViewHlpdsk->currentItem()->text(0), expected[1]) << c.Name;
    }
}

// Type 20 has no caption of its own, so its row reads "(4) 20". As the second board it would fill
// element 2 of the line counts, which stays 0, while its kind is still kept under slot 4.
TEST_F(SystemInfoView, UnknownBoardTypeShowsItsNumberAndCountsNothing) {
    Open();
    Show(SystemInfo(MarchClock, {{0, 2}, {4, 20}}));
    EXPECT_EQ(TreeCaptions(), (QStringList{Text("HlpDsk", "StrTreeKnoten0"), "(0) " + Node(26), "(4) 20"}));
    EXPECT_EQ(frame->SlotLineCounts[2], 0);
    EXPECT_EQ(frame->SlotBoardKinds[4], 20);
}

TEST_F(SystemInfoView, OptionTextSwitchesAreasChannelsAndTheSixteenLineCounts) {
    Open();
    // The boards must be known before the options arrive, because the options change the counts of
    // a board already entered. Type 2 in slot 0 moves between 15 lines with 8 ports and 16 lines
    // with 10 ports.
    Show(SystemInfo(MarchClock, {{0, 2}, {1, 1}}));
    // Gives one target a connection check. The check LED needs this as well as bit 1 of the
    // features word.
    form->WorkingImage.NslTargetTable[5].TimingValue = 3;
    // "0;1;0;1;...": the 2nd, 4th, ... option words at positions 2, 4, ...
    const auto options = [](char areas, char sixteen, char features, char nsl) {
        // Twenty-five times "0;" makes 50 characters, with values at even positions and separators
        // at odd ones. Position 28 is therefore the value with index 14. Writing to an odd
        // position would destroy a separator and shift the words after it.
        std::string text;
        for (int i = 0; i < 25; ++i) {
            text += "0;";
        }
        text[2] = nsl;
        text[28] = areas;
        text[34] = sixteen;
        text[42] = features;
        return R::OptionTextRecord::Decode(std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    // The features value '3' sets bits 0 and 1, so the area switching lines and the check LED are
    // both on.
    frame->ShowDataAccessInfo(options('1', '1', '3', '1'));
    EXPECT_TRUE(frame->PageControl1->isTabVisible(1));
    EXPECT_TRUE(NotHidden("LabelBerH"));
    EXPECT_EQ(frame->SlotLineCounts[1], 16);
    EXPECT_EQ(frame->SlotPortCounts[1], 10);
    EXPECT_TRUE(frame->ChannelNslOn);
    EXPECT_FALSE(frame->ChannelSmsOn);
    EXPECT_TRUE(frame->AreaSwitchingLines); // bit 0 set, bit 2 clear
    EXPECT_TRUE(NotHidden("ButtonBL1"));
    EXPECT_EQ(Find("PanelLineBu3_8")->width(), 33);
    EXPECT_TRUE(NotHidden("ImageStsVbCheck")); // bit 1 and a target with a connection check

    // The same view is switched back, so the controls shown above must now be hidden and the
    // counts must return to 15 and 8. The value '4' has just bit 2 set, and 'x' is not a digit and
    // must leave the channel off.
    frame->ShowDataAccessInfo(options('0', '0', '4', 'x'));
    EXPECT_FALSE(frame->PageControl1->isTabVisible(1));
    EXPECT_FALSE(NotHidden("LaberBerLi1"));
    EXPECT_EQ(frame->SlotLineCounts[1], 15);
    EXPECT_EQ(frame->SlotPortCounts[1], 8);
    EXPECT_FALSE(frame->ChannelNslOn);
    EXPECT_FALSE(NotHidden("ButtonBL1"));
    EXPECT_EQ(Find("PanelLineBu3_8")->width(), 1);
    EXPECT_FALSE(NotHidden("ImageStsVbCheck"));
}

TEST_F(SystemInfoView, TextBlocksStoreWithinTheirTable) {
    Open();
    // A marker directly below the first index of the block, to show that nothing is written before
    // the block.
    frame->LineTexts[249] = "keep";
    const auto block = [](std::uint8_t kind, std::uint8_t first, std::uint8_t count, const QStringList& texts) {
        RecordBytes record(244, 1);
        record.Put(1, {kind, first, count});
        std::size_t at = 4;
        // Texts are packed from position 4 with one byte between them: L250 at 4, L251 at 9. The
        // step counts characters, which equals bytes only for ASCII, so a text with an umlaut in
        // UTF-8 would be overwritten at its end by the next one.
        for (const QString& text : texts) {
            record.Text(at, text.toStdString());
            at += static_cast<std::size_t>(text.size()) + 1;
        }
        return R::TextRecord::Decode(record.Bytes);
    };
    QStringList ten;
    for (int i = 0; i < 10; ++i) {
        ten << "L" + QString::number(250 + i);
    }
    // The block covers indices 250 to 259 and so runs past 255, the last index checked. The part
    // that fits must still be stored.
    frame->ShowText(block(1, 250, 10, ten));
    EXPECT_EQ(frame->LineTexts[249], "keep");
    EXPECT_EQ(frame->LineTexts[250], "L250");
    EXPECT_EQ(frame->LineTexts[255], "L255");

    // A count of 0 stores nothing, even though a text follows in the record.
    frame->ShowText(block(1, 250, 0, {"X"}));
    EXPECT_EQ(frame->LineTexts[250], "L250");

    frame->ShowText(block(2, 30, 3, {"V30", "V31", "V32"}));
    EXPECT_EQ(frame->VirtualLineTexts[30], "V30");
    EXPECT_EQ(frame->VirtualLineTexts[31], "V31");

    frame->ShowText(block(7, 150, 2, {"P150", "P151"})); // an unknown kind fills the port texts
    EXPECT_EQ(frame->PortTexts[150], "P150");
    EXPECT_EQ(frame->PortTexts[151], "P151");
}

// HD_KONFIG_ZIELE for one destination.
R::DestinationRecord Destination(std::uint8_t number, bool path2, const std::string& name = "Ziel") {
    // The name starts at 3 and the four numbers at 24, 45, 66 and 87, which is 21 bytes per text
    // and ends exactly at 108. Bit 7 of byte 1 marks path 2.
    RecordBytes record(108, 5);
    record.Put(1, {static_cast<std::uint8_t>(path2 ? 0x80 : 0)}).Put(2, {number});
    record.Text(3, name).Text(24, "0301").Text(45, "0302").Text(66, "0303").Text(87, "0304");
    return R::DestinationRecord::Decode(record.Bytes);
}

// Whether a destination is stored depends on the type, the path and the purpose of the query. Type
// 2 drops path 1 for the system check but takes it when commissioning.
TEST_F(SystemInfoView, DestinationsGoToTheListOfThePathsInUse) {
    struct Case {
        int Type;
        bool Path2;
        bool Commissioning;
        bool Stored;
    };
    // IP, GSM and ISDN in use; PSTN not.
    const Case cases[] = {
        {2, false, false, false}, {2, true, false, true},   {2, false, true, true}, {3, false, false, true},
        {3, true, false, false},  {5, false, false, false}, {5, true, false, false}, {5, false, true, false},
        {5, true, true, true},    {7, true, false, true},   {8, true, false, true}, {9, false, false, true},
        {9, true, true, false},   {10, false, true, true},  {11, false, true, false}, {12, false, true, false},
    };
    Open();
    form->WorkingImage.IpPathBlock.TcpFctActive = 1;
    form->WorkingImage.GsmPathBlock.Activ = 1;
    form->WorkingImage.IsdnPathBlock.Protokoll = 1;
    for (const Case& c : cases) {
        frame->DeviceConfigType = c.Type;
        frame->DestinationsForCommissioning = c.Commissioning;
        // The commissioning flag also decides which of the two lists is filled. The list is
        // emptied so that its count afterwards is 0 or 1 for this reply alone.
        auto* list = Find<QComboBox>(c.Commissioning ? "CBoxInbZiel1" : "CBoxZiel1");
        list->clear();
        frame->ShowDestinationConfig(Destination(4, c.Path2));
        EXPECT_EQ(list->count(), c.Stored ? 1 : 0) << c.Type << " path " << (c.Path2 ? 2 : 1) << " "
                                                   << (c.Commissioning ? "commissioning" : "check");
        // A reply advances the request count even when nothing is stored, and the eighth one ends
        // the query. With sixteen cases that would happen in the middle of the table, so both
        // counts go back to 0.
        frame->DestinationRequestCount = 0;
        frame->DestinationCount = 0;
    }
}

TEST_F(SystemInfoView, EightRepliesFillTheListAndEndTheQuery) {
    Open();
    form->WorkingImage.IpPathBlock.TcpFctActive = 1;
    frame->DeviceConfigType = 3;
    frame->DeviceVersionText = "550";
    // The system check panel shows while its query runs; the start at the end then keeps the list.
    Find("PanelSysCheck")->show();
    // The number 255 stands for a destination that is not in use. Those three replies advance the
    // query but add no entry, which leaves five: Z0, Z2, Z4, Z5 and Z7.
    const std::uint8_t numbers[] = {0, 255, 2, 255, 4, 5, 255, 7};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(frame->DestinationRequestCount, i);
        frame->ShowDestinationConfig(Destination(numbers[i], false, "Z" + std::to_string(i)));
    }
    auto* list = Find<QComboBox>("CBoxZiel1");
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->itemText(0), "Z0");
    EXPECT_EQ(list->itemText(4), "Z7");
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("ChBoxPingAlleZiele")->isChecked());
    EXPECT_TRUE(Find("ChBoxPingIPZiel")->isEnabled());
    // The kept list is packed like the combo box, so index 1 holds the third reply. Its texts are
    // the name, the four numbers and last the destination number, which still identifies the entry
    // on the device after the gaps are closed.
    EXPECT_EQ(frame->DestinationList[1].Texts, (std::array<QString, 6>{"Z2", "0301", "0302", "0303", "0304", "2"}));
    EXPECT_EQ(frame->DestinationList[4].Texts[5], "7");
    // The query is over: a new one starts from zero.
    EXPECT_EQ(frame->DestinationRequestCount, 0);
    EXPECT_EQ(frame->DestinationCount, 0);
    EXPECT_FALSE(frame->DestinationsForCommissioning);
}

TEST_F(SystemInfoView, TestButtonsShowByFirmwareTypeAndRightAndStack) {
    struct Case {
        const char* Version;
        int Type;
        int Right;
        bool Commissioning, Maintenance, Enabled;
    };
    // 249 and 250 are the two sides of the commissioning button's firmware limit. Type 1 hides
    // that button at 550 as well, and the last row takes the right away, which disables the button
    // but leaves it visible.
    const Case cases[] = {
        {"249", 2, 1, false, false, false},
        {"250", 2, 1, true, false, true},
        {"550", 2, 1, true, true, true},
        {"550", 1, 1, false, true, true},
        {"550", 3, 0, true, true, false},
    };
    Open();
    for (const Case& c : cases) {
        form->WorkingImage.PasswordTable[4].Right[12] = c.Right;
        frame->DeviceConfigType = c.Type;
        frame->DeviceVersionText = c.Version;
        // The right is read from the password table here, so this has to run after the table is
        // changed and before the buttons are laid out.
        frame->UpdateMaintenanceRight();
        frame->LayoutTestButtons(true);
        QWidget* maintenance = Find("ButtonWartTest");
        QWidget* commissioning = Find("ButtonAsInBTest");
        EXPECT_EQ(!commissioning->isHidden(), c.Commissioning) << c.Version << "/" << c.Type;
        EXPECT_EQ(!maintenance->isHidden(), c.Maintenance) << c.Version << "/" << c.Type;
        // The enabled state matters just for a visible button, so the value in the 249 row is not
        // compared.
        if (c.Commissioning) {
            EXPECT_EQ(commissioning->isEnabled(), c.Enabled) << c.Version << "/" << c.Type;
        }
        // Each visible button one button height below the one before.
        int y = maintenance->y() + (maintenance->isHidden() ? 0 : maintenance->height());
        for (const char* name : {"ButtonAsInBTest", "ButtonHistorie", "ButtonTerminal", "ButtonDebug", "ButtonTrennen",
                                 "ButtonAbbruch"}) {
            // Hidden buttons are passed over without a gap. If the maintenance button is hidden
            // too, the first visible one takes its place at the same height.
            if (!Find(name)->isHidden()) {
                EXPECT_EQ(Find(name)->y(), y) << name << " " << c.Version;
                y += maintenance->height();
            }
        }
    }
}

TEST_F(SystemInfoView, PanelInterfaceCaption) {
    struct Case {
        int PanelInterface, Use, PanelVariantWord;
        const char* Key;
    };
    // Function 7 wins over the panel interface, as the last row shows. Function 6 is split by the
    // panel variant word, and without either of them the interface flag gives the caption.
    const Case cases[] = {{1, 0, 0, "LabelSysABI"}, {0, 6, 2, "LabelSysDaitem"}, {0, 6, 1, "LabelSysHager"},
                          {0, 7, 0, "LabelSysGma"}, {1, 7, 0, "LabelSysGma"}};
    Open();
    for (const Case& c : cases) {
        form->WorkingImage.SystemFlagsTail.PanelInterface = c.PanelInterface;
        form->WorkingImage.SystemSettings.Com3Function = c.Use;
        form->WorkingImage.SystemTypeWords.PanelVariant = c.PanelVariantWord;
        frame->ShowPanelInterfaceName();
        EXPECT_EQ(TextOf("LabelSysGma"), Text("HlpDsk", c.Key)) << c.Key;
    }
}

// The shipped language file holds every text the displays read.
class SystemInfoShippedTexts : public SystemInfoView {
protected:
    // The base class runs first because it provides the folder. Both streams are binary so the
    // bytes stay as shipped, and the output stream is a temporary that closes at the end of its
    // statement, before the view is opened. Clearing the list then leaves out keys noted as
    // missing before this point.
    void SetUp() override {
        SystemInfoView::SetUp();
        std::ifstream in(std::string(KORVEL_SOURCE_DIR) + "/resources/KorvelNG.txt", std::ios::binary);
        const std::string shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::ofstream(dir / "KorvelNG.txt", std::ios::binary) << shipped;
        LanguageTexts::ClearMissingKeys();
    }
};

TEST_F(SystemInfoShippedTexts, ReadsNoMissingKey) {
    Open();
    // Both functions are shown so that the texts of both branches are read. Here the function sits
    // on Com2Function, while the caption test uses Com3Function.
    for (const int use : {6, 7}) {
        form->WorkingImage.SystemSettings.Com2Function = use;
        form->WorkingImage.SystemTypeWords.PanelVariant = 2;
        Show(SystemInfo(MarchClock, {{0, 2}}));
    }
    form->WorkingImage.SystemFlagsTail.PanelInterface = 1;
    frame->ShowPanelInterfaceName();
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
    // An empty list of missing keys says nothing about the contents, so one real text is compared
    // too.
    EXPECT_EQ(frame->StatusNames[5], QString::fromUtf8("Angemeldet (Roaming)"));
}

} // namespace
