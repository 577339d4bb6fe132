// The input/output replies fed to the service view on the real main window, and the board line
// display drawn from them: records are built byte by byte from their layouts.
#include "service/LedImages.h"
#include "tests/service/ServiceViewFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The tests pass one constant to both Record and Feed, so byte 0 of a record agrees with the kind
// handed to ShowDeviceIo.
constexpr int KindStatus = 3;
constexpr int KindConfig = 4;
constexpr int KindAreas = 8;

struct Record {
    explicit Record(int subType, std::size_t size = 221) : bytes(size, 0) { bytes[0] = static_cast<std::uint8_t>(subType); }
    // Bit i of the bit field from byte `at` on.
    Record& Flag(std::size_t at, std::size_t i) {
        // The lowest bit comes first: Flag(195, 151) sets bit 7 of byte 213, because 151 / 8 is 18
        // with 7 left over. The OR keeps flags set earlier in the same byte.
        bytes[at + i / 8] |= static_cast<std::uint8_t>(1 << (i % 8));
        return *this;
    }
    Record& Byte(std::size_t at, std::uint8_t value) {
        // Replaces the whole byte, so it has to come before any Flag on the same byte.
        bytes[at] = value;
        return *this;
    }
    Record& Word(std::size_t at, std::uint16_t value) {
        // Low byte first: 0xFFFE at 90 puts 0xFE into byte 90 and 0xFF into byte 91.
        bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
        return *this;
    }
    Bytes bytes;
};

// The ImageListLed picture a label shows, -1 for another.
int PictureOf(const QLabel* label) {
    // Compares cache keys, not pixels. Copies of a QPixmap share the key until one is changed, so
    // a label is recognised only if it holds a copy of the very pixmap in this list; an equal
    // picture loaded separately gives -1.
    const auto& pictures = LedImages::Led();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (label->pixmap().cacheKey() == pictures[i].cacheKey()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

class DeviceIo : public ServiceViewFixture {
protected:
    // A service tree of the device and `boards` board nodes, node `selected` current.
    void Tree(int boards, int selected = 1) {
        // `selected` counts from 1 while the number in the node text counts from 0, so selected 2
        // makes "(1) ..." current. With 0, or a number above `boards`, the device node itself
        // stays current. Clearing first lets a test call this again after Device to select another
        // board.
        QTreeWidget* tree = form->TreeViewHlpdsk;
        tree->clear();
        auto* device = new QTreeWidgetItem(tree, {"Geraet"});
        QTreeWidgetItem* current = device;
        for (int b = 0; b < boards; ++b) {
            auto* node = new QTreeWidgetItem(device, {QString("(%1) %2").arg(b).arg(form->Texts.TreeTexts[23])});
            if (b + 1 == selected) {
                current = node;
            }
        }
        tree->expandAll();
        tree->setCurrentItem(current);
    }
    // Opens the view first, since the tree and the frame used below belong to it. The firmware
    // version is kept as text, so a test can later move the same frame to another version by
    // writing DeviceVersionText.
    TFrame_HlpDsk& Device(int version, int boards = 2) {
        Open();
        Tree(boards);
        frame->DeviceVersionText = QString::number(version);
        return *frame;
    }
    void Feed(const Record& record, int kind) { frame->ShowDeviceIo(record.bytes, kind); }
    QString Text(const char* name) const { return frame->Get<QLabel>(name)->text(); }
    int Picture(const char* name) const { return PictureOf(frame->Get<QLabel>(name)); }
};

} // namespace

TEST_F(DeviceIo, RepliesWithoutSystemInformationAreIgnored) {
    // Zero boards leaves the device node without children. Version 600 lies above the gates tested
    // below, so the missing board nodes, not the firmware, are why nothing is taken over.
    Device(600, 0);
    Feed(Record(KindConfig).Flag(1, 0), KindConfig);
    Feed(Record(KindStatus).Flag(1, 0), KindStatus);
    Feed(Record(KindAreas).Byte(1, 0x3A), KindAreas);
    EXPECT_FALSE(frame->LineConfigured[0]);
    EXPECT_FALSE(frame->IoTreeReady);
    EXPECT_TRUE(frame->LineAreaTexts[0].isEmpty());
}

TEST_F(DeviceIo, AreaNumbersFromNibbles) {
    Device(600);
    Feed(Record(KindAreas).Byte(1, 0x3A).Byte(129, 0x07).Byte(193, 0xE0), KindAreas);
    EXPECT_EQ(frame->LineAreaTexts[0], "10");
    EXPECT_EQ(frame->LineAreaTexts[1], "3");
    EXPECT_EQ(frame->PortAreaTexts[0], "7");
    EXPECT_EQ(frame->VirtualLineAreaTexts[1], "14");
    EXPECT_TRUE(frame->AreaInUse[10] && frame->AreaInUse[3]);
    EXPECT_FALSE(frame->AreaInUse[7]) << "ports do not put an area in use";
}

// Each field a firmware version gates: read from that version on, left as it was below it.
TEST_F(DeviceIo, EveryFirmwareGateAtItsBoundary) {
    // One gated field: `write` puts a value into an otherwise empty record, and `read` tells
    // whether the frame took it over. `read` has to be false on a newly opened frame, or the pass
    // below the gate would fail.
    struct Gate {
        const char* what;
        int from;
        int kind;
        std::function<void(Record&)> write;
        std::function<bool(const TFrame_HlpDsk&)> read;
    };
    // Indexes are chosen at the edges of a field where that matters. Bit 23 from byte 105 is port
    // 128 + 23 = 151, the last one, and byte 209 follows the 16 bytes that hold the areas of 32
    // virtual lines. In the switch-off entry the second number is shown one higher, so 2 and 9
    // become "02/10".
    const std::vector<Gate> gates = {
        {"second line state", 152, KindStatus, [](Record& r) { r.Flag(54, 3); },
         [](const TFrame_HlpDsk& f) { return f.LineState2[3] != 0; }},
        {"switch-off line texts", 162, KindConfig, [](Record& r) { r.Byte(71, 2).Byte(72, 9); },
         [](const TFrame_HlpDsk& f) { return f.Get<QLabel>("LabelAbschalteteGer")->text() == "02/10"; }},
        {"virtual lines", 400, KindConfig, [](Record& r) { r.Flag(67, 5); },
         [](const TFrame_HlpDsk& f) { return f.VirtualLineConfigured[5] && f.VirtualLinesConfigured; }},
        {"virtual line areas", 400, KindAreas, [](Record& r) { r.Byte(193, 0x04); },
         [](const TFrame_HlpDsk& f) { return f.VirtualLineAreaTexts[0] == "4"; }},
        {"area masks", 400, KindStatus, [](Record& r) { r.Word(118, 0x0002); },
         [](const TFrame_HlpDsk& f) { return f.AreaMask1[1] != 0; }},
        {"blocking allowed", 450, KindConfig, [](Record& r) { r.Flag(73, 7); },
         [](const TFrame_HlpDsk& f) { return f.LineBlockingAllowed[7] != 0; }},
        {"line blocked", 450, KindStatus, [](Record& r) { r.Flag(160, 7); },
         [](const TFrame_HlpDsk& f) { return f.LineBlocked[7] != 0; }},
        {"ports 128-151 configured", 514, KindConfig, [](Record& r) { r.Flag(105, 23); },
         [](const TFrame_HlpDsk& f) { return f.PortConfigured[151] != 0; }},
        {"ports 128-151 state", 514, KindStatus, [](Record& r) { r.Flag(192, 0); },
         [](const TFrame_HlpDsk& f) { return f.PortState[128] != 0; }},
        {"ports 128-151 areas", 514, KindAreas, [](Record& r) { r.Byte(209, 0x09); },
         [](const TFrame_HlpDsk& f) { return f.PortAreaTexts[128] == "9"; }},
        {"inverted ports", 535, KindStatus, [](Record& r) { r.Flag(195, 151); },
         [](const TFrame_HlpDsk& f) { return f.PortInverted[151] != 0; }},
    };
    for (const Gate& gate : gates) {
        // One version below the gate, the gate itself and one far above. For the gate at 152 these
        // are 151, 152 and 1000, with false, true and true expected.
        for (const int version : {gate.from - 1, gate.from, 1000}) {
            SCOPED_TRACE(std::string(gate.what) + " at " + std::to_string(version));
            Device(version);
            Record record(gate.kind);
            gate.write(record);
            Feed(record, gate.kind);
            EXPECT_EQ(gate.read(*frame), version >= gate.from);
            // Each version gets a new frame, because a value read in an earlier pass would still
            // be there and hide a gate that fails to hold. The pointers in the form are cleared
            // along with the fixture's own, so the next Device call finds none to the deleted
            // frame.
            form->ServiceViewWindow = nullptr;
            delete std::exchange(frame, nullptr);
            form->HelpdeskFrame = nullptr;
        }
    }
}

TEST_F(DeviceIo, VirtualLineNodeAddedOnceAheadOfTheBoards) {
    Device(400);
    // The same reply is fed twice on purpose: the first adds the node, the second has to find it
    // there. Two boards and one virtual node make the three children expected below.
    Feed(Record(KindConfig).Flag(67, 0), KindConfig);
    Feed(Record(KindConfig).Flag(67, 0), KindConfig);
    QTreeWidgetItem* device = form->TreeViewHlpdsk->topLevelItem(0);
    ASSERT_EQ(device->childCount(), 3);
    EXPECT_EQ(device->child(0)->text(0), form->Texts.TreeTexts[34]);
    EXPECT_TRUE(frame->VirtualNodeShown);
}

TEST_F(DeviceIo, SwitchOffLineTexts) {
    Device(500);
    // Both numbers are padded to two digits, but only the second is raised by one: 3 and 11 become
    // "03/12".
    Feed(Record(KindConfig).Byte(71, 3).Byte(72, 11), KindConfig);
    EXPECT_EQ(Text("LabelAbschalteteGer"), "03/12");
    EXPECT_EQ(Text("LabelAbschaltete"), frame->Texts.LabelAbSchaltL + " " + frame->Texts.LabelGerAdr);
    // 255 in the second byte means that no line is set, so the text for inactive replaces the
    // number pair, whatever the first byte holds.
    Feed(Record(KindConfig).Byte(71, 3).Byte(72, 255), KindConfig);
    EXPECT_EQ(Text("LabelAbschalteteGer"), frame->Texts.NichtAktiv);
    EXPECT_EQ(frame->Component("LabelAbschalteteGer")->x(), 365);
    EXPECT_TRUE(frame->Component("LabelAbschaltete")->isHidden()) << "the labels stay hidden";
}

TEST_F(DeviceIo, SwitchingLinesBelowTheThresholdFromTheAreaNumbers) {
    Device(430);
    Record status(KindStatus);
    // From byte 86 on there is one word per area with a line number counted from 0; the table
    // keeps it plus one. So 5 becomes 6 and 0xFFFF becomes the empty mark 255, while 0xFFFE is
    // stored as 65535 and sets no flag.
    status.Word(86, 5).Word(88, 0xFFFF).Word(90, 0xFFFE);
    for (int j = 3; j < 16; ++j) {
        status.Word(86 + 2 * static_cast<std::size_t>(j), 0xFFFF);
    }
    status.Flag(126, 9); // read only from the threshold on
    Feed(status, KindStatus);
    EXPECT_EQ(frame->IoLineTable[0], 6);
    EXPECT_EQ(frame->IoLineTable[1], 255);
    EXPECT_EQ(frame->IoLineTable[2], 65535) << "kept, but it names no line of the tables";
    EXPECT_TRUE(frame->AreaSwitchingLineFlags[5]);
    EXPECT_FALSE(frame->AreaSwitchingLineFlags[9]);
    int flagged = 0;
    for (const auto flag : frame->AreaSwitchingLineFlags) {
        flagged += flag;
    }
    EXPECT_EQ(flagged, 1);
}

TEST_F(DeviceIo, SwitchingLinesFromTheThresholdOnFromTheLineFlagsAndAreas) {
    Device(431);
    // Set by hand, as is the old entry 3 for area 7 below, which the status reply has to replace
    // with 255.
    frame->AreaSwitchingLines = true;
    frame->IoLineTable[7] = 3;
    Feed(Record(KindAreas).Byte(1 + 2, 0x02), KindAreas); // line 4 in area 2
    // The word at byte 86 is a decoy: read as below the threshold, it would give area 0 the entry
    // 6 instead of 201.
    Feed(Record(KindStatus).Word(86, 5).Flag(126, 4).Flag(126, 200), KindStatus);
    EXPECT_EQ(frame->IoLineTable[2], 5);
    EXPECT_EQ(frame->IoLineTable[0], 201) << "line 200 lies in area 0; bytes 86 are not read";
    EXPECT_TRUE(frame->AreaSwitchingLineFlags[4] && frame->AreaSwitchingLineFlags[200]);
    EXPECT_EQ(frame->IoLineTable[7], 255) << "the table is filled anew";
}

TEST_F(DeviceIo, SwitchingLineOfAnAreaNotKnownYetGetsNoEntry) {
    Device(600);
    frame->AreaSwitchingLines = true;
    Feed(Record(KindStatus).Flag(126, 4), KindStatus);
    for (const int entry : frame->IoLineTable) {
        EXPECT_EQ(entry, 255);
    }
}

TEST_F(DeviceIo, SabotageAndMainBoardOutputs) {
    Device(600);
    frame->LocalLink = true;
    // 0x21 sets bits 0 and 5 of byte 49. Of the main board values checked, the state of port 4 and
    // the inversion of port 3 turn true, while the state of port 3 stays false.
    Feed(Record(KindStatus).Word(158, 1).Byte(49, 0x21), KindStatus);
    EXPECT_EQ(Picture("ImageSaboAktiv"), 3);
    EXPECT_TRUE(frame->Component("ButtonSaboRueck")->isEnabled());
    EXPECT_TRUE(frame->MainBoardPort4State);
    EXPECT_FALSE(frame->MainBoardPort3State);
    EXPECT_TRUE(frame->MainBoardPort3Inverted);
    EXPECT_FALSE(frame->Component("LabelPortInv3")->isHidden());
    // An empty status takes back the sabotage picture and its button, but not the inversion of
    // port 3, which a reply can only set.
    Feed(Record(KindStatus), KindStatus);
    EXPECT_EQ(Picture("ImageSaboAktiv"), 1);
    EXPECT_FALSE(frame->Component("ButtonSaboRueck")->isEnabled());
    EXPECT_TRUE(frame->MainBoardPort3Inverted) << "never cleared";
}

TEST_F(DeviceIo, SecondNetworkInterface) {
    Device(504);
    Record ip(9, 47);
    // Byte 1 is the number of the interface. The address starts at byte 9, the mask at 13 and the
    // gateway at 17, four bytes each; byte 16 is left at zero and gives the last part of the mask.
    // Bytes 38 to 42 give the last five parts of the MAC.
    ip.Byte(1, 2).Byte(5, 0x01).Byte(6, 0x80).Byte(9, 192).Byte(10, 168).Byte(11, 1).Byte(12, 7);
    ip.Byte(13, 255).Byte(14, 255).Byte(15, 255).Byte(17, 192).Byte(18, 168).Byte(19, 1).Byte(20, 1);
    ip.Byte(38, 0x1A).Byte(39, 0x2B).Byte(40, 0x3C).Byte(41, 0x4D).Byte(42, 0x5E);
    frame->ShowIpDeviceStatus(ip.bytes);
    EXPECT_EQ(Text("LIntIp"), "192.168.1.7");
    EXPECT_EQ(Text("LIntSub"), "255.255.255.0");
    EXPECT_EQ(Text("LIntGate"), "192.168.1.1");
    EXPECT_EQ(Text("LIntMac"), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(Text("LabelIntLink"), frame->Texts.LabelLinkUp);
    EXPECT_EQ(Picture("ImageIP2"), 2) << "from DHCP";
    EXPECT_FALSE(frame->Component("LIntGate")->isHidden());

    // A record of the first interface changes no text.
    Record first(9, 47);
    first.Byte(1, 1).Byte(9, 10);
    frame->ShowIpDeviceStatus(first.bytes);
    EXPECT_EQ(Text("LIntIp"), "192.168.1.7");
    EXPECT_EQ(Picture("ImageIP2"), 4) << "the bit of that record";

    // No address and no MAC yet: the interface is deactivated.
    Record off(9, 47);
    off.Byte(1, 2);
    frame->ShowIpDeviceStatus(off.bytes);
    EXPECT_EQ(Text("LIntMac"), "00-00-00-00-00-00");
    // Zeros in a record produce a MAC text of zeros, not blanks, so the blank text is put in by
    // hand. The record fed next is of the first interface and writes no address; the deactivated
    // notice therefore comes from the text the label already holds.
    frame->Get<QLabel>("LIntMac")->setText("      ");
    frame->ShowIpDeviceStatus(first.bytes);
    EXPECT_EQ(Text("LIntMac"), frame->Texts.LabelSchnittstDeaktiv);
    EXPECT_TRUE(frame->Component("LabelIntMac")->isHidden());
    EXPECT_TRUE(frame->Component("ImageIP2")->isHidden());
}

TEST_F(DeviceIo, InterfaceStatusBeforeItsFirmwareIsIgnored) {
    Device(503);
    Record ip(9, 47);
    ip.Byte(1, 2).Byte(9, 10);
    frame->ShowIpDeviceStatus(ip.bytes);
    EXPECT_NE(Text("LIntIp"), "10.0.0.0");
}

TEST_F(DeviceIo, SecondOfTwoEightLineBoardsShowsLinesNineToSixteen) {
    Device(600);
    // Index 0 is no board here, so an index equals the node number passed to ShowLinePanel. The
    // first line is the sum of the counts before that node: 0 + 8 = 8, shown as "9" because labels
    // count from 1.
    frame->SlotLineCounts = {0, 8, 8};
    for (int l = 0; l < 16; ++l) {
        frame->LineTexts[static_cast<std::size_t>(l)] = QString("Linie %1").arg(l + 1);
    }
    frame->ShowLinePanel(2, 0);
    EXPECT_EQ(frame->FirstLine, 8);
    EXPECT_EQ(Text("Label1"), "9");
    EXPECT_EQ(Text("Label8"), "16");
    EXPECT_EQ(Text("LabelLineTxt1"), "Linie 9");
    // Going back to the first board shows that the start is worked out anew on each call and not
    // added up.
    frame->ShowLinePanel(1, 0);
    EXPECT_EQ(Text("Label1"), "1");
}

TEST_F(DeviceIo, WithVirtualLinesTheFirstBoardIsNodeTwo) {
    Device(600);
    frame->SlotLineCounts = {0, 16, 16};
    frame->VirtualLinesConfigured = true;
    frame->VirtualNodeShown = true;
    frame->VirtualLineTexts[16] = "Virtuell 17";
    // While this button is shown, the panel draws virtual lines, and the second argument is the
    // first one to show: 16 makes the labels run from 17 to 32. Once it is hidden, the same panel
    // draws board lines again.
    frame->Component("ButtonVirt1")->show();
    frame->ShowLinePanel(1, 16);
    EXPECT_EQ(Text("Label1"), "17");
    EXPECT_EQ(Text("Label16"), "32");
    EXPECT_EQ(Text("LabelLineTxt1"), "Virtuell 17");
    frame->Component("ButtonVirt1")->hide();
    frame->ShowLinePanel(2, 0);
    EXPECT_EQ(frame->FirstLine, 0);
    EXPECT_EQ(Text("Label1"), "1");
    EXPECT_EQ(Text("Label16"), "16");
}

TEST_F(DeviceIo, LineLedPictures) {
    struct Case {
        int version;
        bool configured, state, state2, switching, blocked;
        int picture;
    };
    // The cases show which input wins. A line not configured gives 1 even with its state set. The
    // second state turns 2 into 5 at version 449 but into 9 at 450. A switching line gives 6 or 7
    // and outranks the second state. Blocking turns 2 into 5 from 450 on and has no effect at 449.
    const Case cases[] = {
        {600, false, true, false, false, false, 1}, {449, true, true, false, false, false, 2},
        {449, true, false, false, false, false, 3}, {449, true, true, true, false, false, 5},
        {450, true, true, true, false, false, 9},   {450, true, false, true, false, false, 10},
        {450, true, true, true, true, false, 6},    {450, true, false, false, true, false, 7},
        {450, true, true, false, false, true, 5},   {449, true, false, false, false, true, 3},
    };
    Device(600);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "version " << c.version << " picture " << c.picture);
        // The frame is shared by the cases, so each one writes all the inputs before the redraw;
        // one left out would carry over from the case before.
        frame->DeviceVersionText = QString::number(c.version);
        frame->LineConfigured[0] = c.configured;
        frame->LineState[0] = c.state;
        frame->LineState2[0] = c.state2;
        frame->AreaSwitchingLineFlags[0] = c.switching;
        frame->LineBlocked[0] = c.blocked;
        frame->ShowLinePanel(1, 0);
        EXPECT_EQ(PictureOf(frame->LineLedImages[0]), c.picture);
    }
}

TEST_F(DeviceIo, VirtualLineLedsFollowTheirOwnTables) {
    Device(600);
    frame->Component("ButtonVirt1")->show();
    frame->LineConfigured[0] = 1;
    frame->LineState[0] = 1;
    frame->VirtualLineConfigured[1] = 1;
    frame->VirtualLineConfigured[2] = 1;
    frame->VirtualLineState[2] = 1;
    frame->ShowLinePanel(1, 0);
    EXPECT_EQ(PictureOf(frame->LineLedImages[0]), 1) << "a configured line, but not a virtual one";
    EXPECT_EQ(PictureOf(frame->LineLedImages[1]), 3);
    EXPECT_EQ(PictureOf(frame->LineLedImages[2]), 2);
}

TEST_F(DeviceIo, RowsPastTheLastLineOrPortShowNotConfigured) {
    Device(600);
    frame->SlotLineCounts = {0, 250, 16};
    frame->SlotPortCounts = {0, 148, 10};
    frame->LineTexts[255] = "Letzte";
    // With the tables filled with ones, picture 1 and a disabled button in the later rows can come
    // only from the end of the range, not from an entry that happens to be zero.
    frame->LineConfigured.fill(1);
    frame->LineBlockingAllowed.fill(1);
    frame->PortConfigured.fill(1);
    frame->PortSwitchable.fill(1);
    frame->PortTexts[151] = "Letzter";
    frame->ButtonTrennen->setText(frame->Texts.ButtonTrennen);
    for (const std::size_t l : {250, 255}) {
        frame->LineTexts[l] = "Linie";
    }
    frame->ShowLinePanel(2, 0);
    EXPECT_EQ(frame->FirstLine, 250);
    EXPECT_EQ(Text("LabelLineTxt6"), "Linie") << "line 255";
    EXPECT_EQ(Text("LabelLineTxt7"), "");
    EXPECT_EQ(PictureOf(frame->LineLedImages[5]), 3);
    EXPECT_EQ(PictureOf(frame->LineLedImages[6]), 1);
    EXPECT_TRUE(frame->LineButtons[5]->isEnabled());
    EXPECT_FALSE(frame->LineButtons[6]->isEnabled());
    EXPECT_EQ(frame->FirstPort, 148);
    EXPECT_EQ(Text("LabelPortTxt4"), "Letzter") << "port 151";
    EXPECT_EQ(Text("LabelPortTxt5"), "");
    EXPECT_EQ(Picture("ImageLEDPort5"), 1);
    EXPECT_TRUE(frame->PortButtons[3]->isEnabled());
    EXPECT_FALSE(frame->PortButtons[4]->isEnabled());
}

TEST_F(DeviceIo, PortRows) {
    Device(600);
    frame->SlotPortCounts = {0, 10, 10};
    // The caption of this button is how the panel tells that it is connected; only then does it
    // set the port buttons.
    frame->ButtonTrennen->setText(frame->Texts.ButtonTrennen);
    // The second board starts at port 10, so rows 1 to 3 are ports 10 to 12. Port 12 is switchable
    // without being configured: its picture is 1, yet its button is enabled.
    frame->PortConfigured[10] = frame->PortConfigured[11] = 1;
    frame->PortState[10] = frame->PortState[11] = 1;
    frame->PortInverted[11] = 1;
    frame->PortSwitchable[12] = 1;
    frame->ShowLinePanel(2, 0);
    EXPECT_EQ(Picture("ImageLEDPort1"), 2);
    EXPECT_EQ(Picture("ImageLEDPort2"), 3) << "inverted with state 1";
    EXPECT_EQ(Picture("ImageLEDPort3"), 1);
    EXPECT_FALSE(frame->PortInvertLabels[1]->isHidden());
    EXPECT_FALSE(frame->PortButtons[0]->isEnabled());
    EXPECT_TRUE(frame->PortButtons[2]->isEnabled());

    // On the first board, rows 3 and 4 show the two main board ports from their own fields instead
    // of the port tables. Their texts are taken in reverse order.
    frame->MainBoardPort3State = true;
    frame->ShowLinePanel(1, 0);
    EXPECT_EQ(Text("LabelPortTxt3"), frame->PspecTexts[1]);
    EXPECT_EQ(Text("LabelPortTxt4"), frame->PspecTexts[0]);
    EXPECT_EQ(Picture("ImageLEDPort3"), 2);
    EXPECT_EQ(Picture("ImageLEDPort4"), 3);

    // Not connected: the port buttons keep their state.
    frame->ButtonTrennen->setText(frame->Texts.ButtonVerb);
    frame->PortButtons[2]->setEnabled(true);
    frame->ShowLinePanel(2, 0);
    // When connected, this change would disable the button in row 3. With the other caption the
    // redraw must leave it as it was set by hand.
    frame->PortSwitchable[12] = 0;
    frame->ShowLinePanel(2, 0);
    EXPECT_TRUE(frame->PortButtons[2]->isEnabled());
}

TEST_F(DeviceIo, AreaRowsWithTheirSwitchingLinesAndDeviceAddresses) {
    Device(430);
    frame->SlotLineCounts = {0, 8, 8};
    // 255 marks an area without a switching line, so the rows not set below show "---" and their
    // unblock button is disabled.
    frame->IoLineTable.fill(255);
    frame->IoLineTable[0] = 5;
    // Entries count lines from 1 across the boards: 12 lies past the 8 lines of the first board,
    // so it is address 12 - 8 = 4 on device 1. 40 exceeds the 16 lines there are and gets no
    // address.
    frame->IoLineTable[1] = 12;
    frame->IoLineTable[2] = 40;
    frame->ShowLinePanel(1, 0);
    EXPECT_EQ(frame->AreaLineLabels[0]->text(), "5");
    EXPECT_EQ(frame->AreaDeviceLabels[0]->text(), "(Ger:0 Adr:5)");
    EXPECT_EQ(frame->AreaDeviceLabels[1]->text(), "(Ger:1 Adr:4)");
    EXPECT_EQ(frame->AreaDeviceLabels[2]->text(), "") << "beyond the last board";
    EXPECT_EQ(frame->AreaLineLabels[3]->text(), "---");
    EXPECT_EQ(frame->AreaDeviceLabels[3]->text(), "---");
    EXPECT_TRUE(frame->UnblockButtons[0]->isEnabled());
    EXPECT_FALSE(frame->UnblockButtons[3]->isEnabled());
    EXPECT_FALSE(frame->AreaLineLabels[0]->isHidden());

    frame->DeviceVersionText = "431"; // from the threshold on, only with areas switched by lines
    // Hidden by hand, because the calls above left it shown: the redraw at 431 must not show it
    // again while AreaSwitchingLines is unset.
    frame->AreaLineLabels[0]->hide();
    frame->ShowLinePanel(1, 0);
    EXPECT_TRUE(frame->AreaLineLabels[0]->isHidden());
}

TEST_F(DeviceIo, AreaLedsAndButtons) {
    struct Case {
        std::uint8_t mask1, mask2, mask3, inUse;
        int boardKind;
        int picture;
        bool button;
    };
    // The masks are weighed before the use of the area. The first mask at 0 gives 1, the second
    // gives 2 and the third gives 5, even for an area not in use. With only the first set, an area
    // in use gives 3 and another gives 1. Board kind 6 keeps picture 5 but takes the button away.
    const Case cases[] = {
        {1, 1, 1, 1, 0, 2, false}, {1, 0, 1, 0, 0, 5, true}, {1, 0, 1, 0, 6, 5, false},
        {0, 0, 1, 1, 0, 1, false}, {1, 0, 0, 1, 0, 3, true}, {1, 0, 0, 0, 0, 1, false},
    };
    Device(600);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "picture " << c.picture << " board " << c.boardKind);
        frame->AreaMask1[3] = c.mask1;
        frame->AreaMask2[3] = c.mask2;
        frame->AreaMask3[3] = c.mask3;
        frame->AreaInUse[3] = c.inUse;
        frame->SlotBoardKinds[3] = c.boardKind;
        frame->ShowLinePanel(1, 0);
        EXPECT_EQ(PictureOf(frame->AreaLedImages[3]), c.picture);
        EXPECT_EQ(frame->AreaButtons[3]->isEnabled(), c.button);
    }
}

TEST_F(DeviceIo, LineSimulationFollowsTheTriggeredBitOfTheBoardsSlot) {
    Device(600, 3);
    // Builds the tree again, since Device selects the first board. The slot number comes from the
    // node text, so the board "(1)" belongs to bit 1 of the mask, 0x0002, while its lines start at
    // 8.
    Tree(3, 2); // "(1) ..." selected: slot 1
    frame->SlotLineCounts = {0, 8, 8, 8};
    frame->SelectedNodeKind = 30;
    frame->NodeBoardCode = 3;
    frame->ButtonSim->show();
    frame->ButtonTrennen->setText(frame->Texts.ButtonTrennen);
    frame->LineConfigured[8] = 1;
    frame->SlotTriggeredMask = 0x0001; // another slot
    frame->ShowLinePanel(2, 0);
    EXPECT_TRUE(frame->SimulationPossible);
    EXPECT_TRUE(frame->ButtonSim->isEnabled());
    frame->SlotTriggeredMask = 0x0002;
    frame->ShowLinePanel(2, 0);
    EXPECT_FALSE(frame->ButtonSim->isEnabled());
    // Without a configured line on the board, simulation is impossible even though no slot is
    // triggered any more.
    frame->LineConfigured[8] = 0;
    frame->SlotTriggeredMask = 0;
    frame->ShowLinePanel(2, 0);
    EXPECT_FALSE(frame->SimulationPossible);
    EXPECT_FALSE(frame->ButtonSim->isEnabled());
}

TEST_F(DeviceIo, StatusReplyRedrawsTheSelectedBoard) {
    Device(600);
    frame->LineConfigured[0] = 1;
    // Makes the first board current, so Feed alone has to redraw its panel; ShowLinePanel is not
    // called here. The line is marked configured by hand, because the status reply brings only its
    // state.
    form->TreeViewHlpdsk->setCurrentItem(form->TreeViewHlpdsk->topLevelItem(0)->child(0));
    Feed(Record(KindStatus).Flag(1, 0), KindStatus);
    EXPECT_EQ(PictureOf(frame->LineLedImages[0]), 2);
    Feed(Record(KindStatus), KindStatus);
    EXPECT_EQ(PictureOf(frame->LineLedImages[0]), 3);
}
