/*
 * Tests the bit-pattern tab of the lines page for a board in slot 1. Patterns travel between the
 * tab's edits and the slot's BitPatternTable record through the page's TransferData, whereas the
 * preset button reads BYDBitm.ini and changes the edits and the line and port records at once. The
 * fixture places the board between two others, so a write that runs over its lines or ports hits a
 * neighbour's record. Helpers count lines and ports from 1 within the board and translate them to
 * table records.
 */
#include "model/FieldText.h"
#include "model/ImageDefaults.h"
#include "pages/lines/Frame_bitmuster.h"
#include "pages/lines/Framelinie.h"
#include "shell/ImageText.h"
#include "tests/support/PageHarness.h"
#include "widgets/Edit.h"
#include "widgets/PageControl.h"

#include <QPushButton>

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int BydKind = 37;
constexpr int BydTypeCode = 6;
// Slot 1: lines 9-23 (records 8-22), ports 3-10 (records 2-9); slot 2 follows with line 24 and port 11.
constexpr int FirstLine = 8;
constexpr int FirstPort = 2;
constexpr int NextBoardLine = 23;
constexpr int NextBoardPort = 10;

class BitPatternTest : public PageHarness {
protected:
    // The defaults come first, because the slots, ranges and ports set afterwards build on them.
    void SetUp() override {
        PageHarness::SetUp();
        SetLineDefaults(Image(), false);
        Image().BoardSlotTable[1].BoardType = BydTypeCode;
        Image().BoardSlotTable[2].BoardType = 1;
        // A range holds the board type, the first and last line and the first and last port, all
        // counted from 1. Slot 1 thus has 23 - 9 + 1 = 15 lines and 10 - 3 + 1 = 8 ports.
        form->BoardRangeTable[0] = {1, 1, 8, 1, 2};
        form->BoardRangeTable[1] = {BydTypeCode, 9, 23, 3, 10};
        form->BoardRangeTable[2] = {1, 24, 31, 11, 12};
        for (int port = 0; port < 12; ++port) {
            Image().PortTable[port].PortNumber = port;
            Image().PortTable[port].Assigned = 1;
        }
        // Copied last, so that the reference image holds the same boards and ports as the working
        // image.
        form->ReferenceImage = Image();
    }
    void TearDown() override {
        page.reset();
        PageHarness::TearDown();
    }

    ConfigImage& Image() { return form->WorkingImage; }
    BitPatternEntry& Record() { return Image().BitPatternTable[1]; }
    // Line(1) is record 8 and Line(15) record 22. Line(16) would already be record 23, the first
    // line of the next board.
    LineEntry& Line(int k) { return Image().LineTable[FirstLine + k - 1]; }
    PortEntry& Port(int j) { return Image().PortTable[FirstPort + j - 1]; }

    // The lines page of the board with its bit-pattern tab shown.
    TFrameBitMuster* Open() {
        page.reset(new TFrame_Linie(form.get(), 1, BydKind, 0));
        form->LinesPage = page.get();
        page->show();
        // The tab is changed as a user would do it, and the result is checked because the page can
        // refuse to leave a tab.
        EXPECT_TRUE(page->PageControlLinie->SelectByUser(TFrame_Linie::TabBitm));
        return gui::Find<TFrameBitMuster>(page.get(), "TFrameBitMuster");
    }
    Edit* PatternEdit(const std::string& name) const { return gui::Find<Edit>(page.get(), name.c_str()); }

    // Every edited field set: lines "1001".., ports "2001".., set modes "3001".., states "4001"...
    void FillEdits() {
        const std::pair<const char*, int> columns[] = {
            {"EditLiNr", 16}, {"EditPoNr", 8}, {"EditSetzANr", 4}, {"EditZustand", 3}};
        int column = 1;
        for (const auto& [stem, count] : columns) {
            for (int k = 1; k <= count; ++k) {
                PatternEdit(stem + std::to_string(k))->setText(QString("%1%2").arg(column).arg(k, 3, 10, QChar('0')));
            }
            ++column;
        }
    }

    void WritePresets(const std::string& text) { TempDir::WriteFile(dir / "BYDBitm.ini", text); }

    std::unique_ptr<TFrame_Linie> page;
};

TEST_F(BitPatternTest, StoresThePatternsIntoTheSlotsRecord) {
    // The record has a ninth port field and a fifth set-mode field for which the tab has no edit.
    // They are filled beforehand to show that a store keeps them.
    SetText(Record().PortItem[8], "ABCD");
    SetText(Record().SetModeItem[4], "1234");
    Open();
    FillEdits();
    page->TransferData(1);
    ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    // The record as its table lays it out: 33 fields of 5 bytes, four characters and a zero byte.
    std::array<char, 165> expected{};
    // Copies the characters without a terminator; the zero byte after each field comes from the
    // zeroed array.
    const auto put = [&expected](int offset, const std::string& text) {
        std::memcpy(expected.data() + offset, text.data(), text.size());
    };
    for (int k = 0; k < 16; ++k) {
        put(5 * k, "1" + std::string(k + 1 < 10 ? "00" : "0") + std::to_string(k + 1));
    }
    // The blocks follow each other without padding: 16 lines fill bytes 0 to 79, nine port fields
    // 80 to 124, five set modes 125 to 149 and three states 150 to 164.
    for (int k = 0; k < 8; ++k) {
        put(80 + 5 * k, "200" + std::to_string(k + 1));
    }
    put(120, "ABCD");
    for (int k = 0; k < 4; ++k) {
        put(125 + 5 * k, "300" + std::to_string(k + 1));
    }
    put(145, "1234");
    for (int k = 0; k < 3; ++k) {
        put(150 + 5 * k, "400" + std::to_string(k + 1));
    }
    EXPECT_EQ(std::memcmp(&Record(), expected.data(), expected.size()), 0);

    // A reopened page shows them again.
    page.reset();
    Open();
    EXPECT_EQ(PatternEdit("EditLiNr12")->text(), "1012");
    EXPECT_EQ(PatternEdit("EditZustand3")->text(), "4003");
    // The board has 15 lines, so the edit for a sixteenth is hidden, although its pattern is
    // stored with the others.
    EXPECT_TRUE(PatternEdit("EditLiNr16")->isHidden());
    EXPECT_TRUE(MissingKeys().empty());
}

TEST_F(BitPatternTest, AMissingPatternIsRefusedExceptOnLine16) {
    struct Case {
        const char* Emptied;
        bool Refused;
    };
    const Case cases[] = {{nullptr, false},         {"EditLiNr16", false},  {"EditLiNr15", true},
                          {"EditLiNr1", true},      {"EditPoNr8", true},    {"EditSetzANr4", true},
                          {"EditZustand3", true}};
    for (const Case& c : cases) {
        Open();
        // Filling the edits anew in each round keeps the field emptied in the round before from
        // causing the refusal.
        FillEdits();
        if (c.Emptied != nullptr) {
            PatternEdit(c.Emptied)->clear();
        }
        dialogs.Clear();
        page->TransferData(1);
        EXPECT_EQ(form->StoreError, c.Refused) << (c.Emptied ? c.Emptied : "none");
        EXPECT_EQ(Messages(), c.Refused ? QStringList{"FrameBitmuster.MsgBitMusterError"} : QStringList())
            << (c.Emptied ? c.Emptied : "none");
        // The fields are written either way.
        EXPECT_EQ(TextOf(Record().LineItem[0]), c.Emptied != nullptr && std::string_view(c.Emptied) == "EditLiNr1" ? "" : "1001");
    }
}

TEST_F(BitPatternTest, OnlyHexadecimalDigitsReachTheEdits) {
    Open();
    Edit* edit = PatternEdit("EditPoNr3");
    // The characters g, -, space, H and : are dropped, which leaves 1, 2, f, A and 9. The edit
    // holds four characters, so the 9 no longer fits; upper and lower case stay as typed.
    gui::TypeInto(edit, "1g-2 Hf:A9");
    EXPECT_EQ(edit->text(), "12fA");
}

TEST_F(BitPatternTest, PresetsSetPatternsLinesAndPorts) {
    const std::string longText(70, 'x');
    // A line reads key=pattern;name, and both parts are judged separately: L4 and P3 have no
    // usable pattern but still give their names. Too long, too short and non-hexadecimal patterns
    // empty the edit, while a missing key such as L7 gives "0000". The byte \xfc is a single-byte
    // ü, and the escape ends there because r is no hexadecimal digit.
    WritePresets("[Linie]\r\n"
                 "L1=0010;T\xfcr Eingang\r\n"
                 "L2=0011\r\n"
                 "L3=0000\r\n"
                 "L4=12345;Zu lang\r\n"
                 "L5=00G0\r\n"
                 "L6=00a0;" + longText + "\r\n"
                 "L15=0001\r\n"
                 "L16=0020;Sechzehn\r\n"
                 "[Port]\r\n"
                 "P1=0101;Sirene\r\n"
                 "P2=0102\r\n"
                 "P3=;Leer\r\n"
                 "P4=0104;" + longText + "\r\n"
                 "[Setzart]\r\n"
                 "S1=0201\r\n"
                 "S2=12;x\r\n"
                 "[Zustand]\r\n"
                 "Z1=0301\r\n");
    Open();
    // These records are changed behind the open page, so the click has to start from the image's
    // current contents.
    Line(2).Kind = 5;
    SetText(Line(2).Text, "Alt");
    Line(3).Kind = 5;
    SetText(Line(3).Text, "Bleibt");
    Line(4).Kind = 5;
    Line(15).Kind = 0;
    Image().LineTable[NextBoardLine].Kind = 5;
    SetText(Image().LineTable[NextBoardLine].Text, "Nachbar");
    SetText(Port(2).Text, "Port2");
    gui::Find<QPushButton>(page.get(), "ButtonBitm")->click();

    const std::pair<const char*, const char*> edits[] = {
        {"EditLiNr1", "0010"}, {"EditLiNr2", "0011"},  {"EditLiNr3", "0000"},     {"EditLiNr4", ""},
        {"EditLiNr5", ""},     {"EditLiNr6", "00a0"},  {"EditLiNr7", "0000"},     {"EditLiNr15", "0001"},
        {"EditLiNr16", "0020"}, {"EditPoNr1", "0101"}, {"EditPoNr2", "0102"},     {"EditPoNr3", ""},
        {"EditPoNr5", "0000"}, {"EditSetzANr1", "0201"}, {"EditSetzANr2", ""},    {"EditSetzANr3", "0000"},
        {"EditZustand1", "0301"}, {"EditZustand2", "0000"}};
    for (const auto& [name, text] : edits) {
        EXPECT_EQ(PatternEdit(name)->text(), text) << name;
    }
    // A pattern ending in 0 makes a closure line bound to the board; another digit a standard line,
    // an arming line on line 15; "0000" and skipped patterns leave the function alone.
    struct LineCase {
        int K;
        int Kind;
        QString Text;
    };
    const LineCase lines[] = {{1, 6, "Tür Eingang"},
                              {2, 0, "Alt"},
                              {3, 5, "Bleibt"},
                              {4, 5, "Zu lang"},
                              {6, 6, QString::fromStdString(std::string(59, 'x'))}};
    for (const LineCase& c : lines) {
        EXPECT_EQ(Line(c.K).Kind, c.Kind) << c.K;
        EXPECT_EQ(FieldText(Line(c.K).Text), c.Text) << c.K;
    }
    EXPECT_EQ(Line(15).Kind, 2);
    EXPECT_EQ(Line(1).BoardSlot, 1);
    EXPECT_EQ(Line(1).IndexInBoard, 0);
    EXPECT_EQ(Line(1).BoardType, BydTypeCode);
    EXPECT_EQ(Line(6).IndexInBoard, 5);
    // Line 16 is past the board's 15 lines: the next board's line stays as it was.
    EXPECT_EQ(Image().LineTable[NextBoardLine].Kind, 5);
    EXPECT_EQ(FieldText(Image().LineTable[NextBoardLine].Text), "Nachbar");

    // A port with a name is named and bound to the board; one without keeps its record.
    struct PortCase {
        int J;
        QString Name;
        bool Bound;
    };
    const PortCase ports[] = {{1, "Sirene", true},
                              {2, "Port2", false},
                              {3, "Leer", true},
                              {4, QString::fromStdString(std::string(20, 'x')), true},
                              {5, "", false}};
    for (const PortCase& c : ports) {
        const PortEntry& port = Port(c.J);
        EXPECT_EQ(FieldText(port.Text), c.Name) << c.J;
        // SetUp marks the ports with 1, and binding one to the board turns that into 0.
        EXPECT_EQ(port.Assigned, c.Bound ? 0 : 1) << c.J;
        if (c.Bound) {
            EXPECT_EQ(port.BoardSlot, 1) << c.J;
            EXPECT_EQ(port.BoardType, BydTypeCode) << c.J;
            EXPECT_EQ(port.IndexInBoard, c.J - 1) << c.J;
            // The port number stays the index in the whole table: port 4 of the board is record 2
            // + 4 - 1 = 5, while its position on the board is 3.
            EXPECT_EQ(port.PortNumber, FirstPort + c.J - 1) << c.J;
        }
    }
    EXPECT_EQ(Image().PortTable[NextBoardPort].Assigned, 1);
    // The rows show the new texts; the patterns wait for the next store.
    EXPECT_EQ(page->Row[0].EditLiTxt->text(), "Tür Eingang");
    EXPECT_EQ(TextOf(Record().LineItem[0]), "");
}

TEST_F(BitPatternTest, WithoutAPresetFileEveryPatternIsZeroAndNoRecordChanges) {
    Open();
    SetText(Line(1).Text, "Eins");
    Line(1).Kind = 5;
    // Copied after the page is open and the records are set, so any difference found below comes
    // from the click.
    const ConfigImage before = Image();
    gui::Find<QPushButton>(page.get(), "ButtonBitm")->click();
    for (const char* name : {"EditLiNr1", "EditLiNr16", "EditPoNr8", "EditSetzANr4", "EditZustand3"}) {
        EXPECT_EQ(PatternEdit(name)->text(), "0000") << name;
    }
    // The whole tables are compared byte by byte, which also covers the records of the other
    // boards.
    EXPECT_EQ(std::memcmp(&Image().LineTable, &before.LineTable, sizeof before.LineTable), 0);
    EXPECT_EQ(std::memcmp(&Image().PortTable, &before.PortTable, sizeof before.PortTable), 0);
}

} // namespace
