/*
 * Tests the SMS service centre panel inside its two host pages, ISDN and PSTN. WriteSettings puts
 * the offered centres into the settings file, and opening a page merges them with the slots of the
 * image: stored numbers win, missing centres are added, and known centres are put in code order.
 * The tests then compare the slots of the working image and the rows that show them. The file has
 * to be written before Open for the merge to see it. The default button brings the file's numbers
 * into the image, the save button writes the shown numbers to the file.
 */
#include "pages/paths/SmsServicePanel.h"
#include "pages/paths/Frame_WegISDN.h"
#include "pages/paths/Frame_WegPSTN.h"
#include "tests/pages/paths/wired/WiredPageFixture.h"

#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A slot as the image holds it: number and centre code.
struct Slot {
    // An empty number with code 0 is a free slot, which is what Slot{} stands for in the tests.
    std::string Number;
    int Code = 0;
    // Lets whole vectors of slots be compared, and the language derives from it the != used in the
    // fill test.
    bool operator==(const Slot&) const = default;
};

// GoogleTest finds this function by its name and argument type and prints slots with it in failure
// messages.
void PrintTo(const Slot& slot, std::ostream* os) {
    *os << "(" << slot.Number << ", " << slot.Code << ")";
}

// Centre codes with their settings-file keys, as the device numbers them.
constexpr const char* Vodafone = "ServTxt1=Vodafone\r\nServ_VODAFONE=01720000003\r\n"; // code 3
// The index in the key is not the code: ServTxt1 has code 3 and ServTxt5 code 6. The numbers end
// in the code of their centre, so a wrong slot can be read off the digits.
constexpr const char* Anyway = "ServTxt5=Anyway\r\nServ_AnyWay=09000000006\r\n";       // code 6
constexpr const char* Gsm = "ServTxt0=GSM\r\nServ_GSM=01600000001\r\n";                // code 1
constexpr const char* Tcom = "ServTxt2=T-COM\r\nServ_TCOM=01710000002\r\n";            // code 2
constexpr const char* Swisscom = "ServTxt3=Swisscom\r\nServ_SWISSCOM=09000000004\r\n"; // code 4
constexpr const char* Eplus = "ServTxt4=E-Plus\r\nServ_EPLUS=01770000005\r\n";         // code 5

// The entries bring their own line ends. The named section comes last, so a caller can append
// further keys or another section to the text, as the PSTN test does.
std::string Section(const std::string& name, const std::vector<std::string>& entries) {
    std::string text = "[Log]\r\nAktiv=0\r\n[" + name + "]\r\n";
    for (const std::string& entry : entries) {
        text += entry;
    }
    return text;
}

class IsdnServiceCentres : public WiredPageTest<TFrame_WegISDN, PageKind::WegISDN> {
protected:
    // Entry s goes to slot s, so {} leaves a gap. There must not be more entries than the 8 slots
    // of the image.
    static Configuration Isdn(const std::vector<Slot>& entries = {}) {
        Configuration configuration = ConfigurationOfType(1);
        configuration.Image.IsdnPathBlock.Protokoll = 2;
        for (std::size_t s = 0; s < entries.size(); ++s) {
            SetText(configuration.Image.IsdnPathBlock.SmsServer[s].SmsServZiel, entries[s].Number);
            configuration.Image.IsdnPathBlock.SmsServer[s].SmsServ = entries[s].Code;
        }
        return configuration;
    }
    // Reads the free slots as well, so a comparison also shows that nothing stayed behind at an
    // old place.
    std::vector<Slot> Slots() const {
        std::vector<Slot> entries;
        for (const SmsServerEntry& entry : form->WorkingImage.IsdnPathBlock.SmsServer) {
            entries.push_back({std::string(TextOf(entry.SmsServZiel)), entry.SmsServ});
        }
        return entries;
    }
    int ButtonTop() const { return Control<QPushButton>("BServDefault")->y(); }
};

// The fill keeps the centres the image holds and adds those offered, in code order from slot 1.
TEST_F(IsdnServiceCentres, FillKeepsStoredCentresAndAddsOfferedOnesInCodeOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> offered;
        std::vector<Slot> before;
        std::vector<Slot> after; // slots 1..8
    };
    // Pads with free slots to 8, the length that Slots returns, as vectors of different length are
    // never equal.
    auto image = [](std::vector<Slot> first) {
        first.resize(8);
        return first;
    };
    // In reverse order 666 and 333 swap places, because code 3 comes before 6. The number of 21
    // digits does not fit and leaves a slot with code 3 and no number. As input such a slot counts
    // as free: in the last case it disappears, 777 moves to slot 1 and the offered Anyway follows.
    const Case cases[] = {
        {"fresh image", {Vodafone, Anyway}, {}, image({{"01720000003", 3}, {"09000000006", 6}})},
        {"user number for 3 in slot 1",
         {Vodafone, Anyway},
         {{"111", 3}},
         image({{"111", 3}, {"09000000006", 6}})},
        {"user number for 6 in slot 1",
         {Vodafone, Anyway},
         {{"666", 6}},
         image({{"01720000003", 3}, {"666", 6}})},
        {"both in reverse order",
         {Vodafone, Anyway},
         {{"666", 6}, {"333", 3}},
         image({{"333", 3}, {"666", 6}})},
        {"centre moved up from slot 5",
         {Vodafone, Anyway},
         {{}, {}, {}, {}, {"666", 6}},
         image({{"01720000003", 3}, {"666", 6}})},
        {"kept centre no longer offered", {Vodafone}, {{"444", 4}}, image({{"01720000003", 3}, {"444", 4}})},
        {"switched-off key",
         {"//ServTxt1=Vodafone\r\n//Serv_VODAFONE=01720000003\r\n", Anyway},
         {},
         image({{"09000000006", 6}})},
        {"number too long for a slot",
         {"ServTxt1=Vodafone\r\nServ_VODAFONE=012345678901234567890\r\n"},
         {},
         image({{"", 3}})},
        {"free slot with a code", {Anyway}, {{"", 3}, {"777", 5}}, image({{"777", 5}, {"09000000006", 6}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings(Section("Server", c.offered));
        Open(Isdn(c.before));
        EXPECT_EQ(Slots(), c.after);
        // A slot with a code but no number differs from Slot{} and is counted, so the number that
        // is too long still gets a visible row.
        const auto written =
            std::count_if(c.after.begin(), c.after.end(), [](const Slot& s) { return s != Slot{}; });
        for (int r = 1; r <= SmsServicePanel::RowCount; ++r) {
            EXPECT_EQ(Control<QWidget>(QString("EditSMSServZiel%1").arg(r))->isVisible(), r <= written) << r;
        }
        // The fill is part of the snapshot and marks nothing.
        EXPECT_EQ(std::memcmp(&form->WorkingImage, &form->ReferenceImage, sizeof(ConfigImage)), 0);
        EXPECT_FALSE(form->Modified);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    }
}

TEST_F(IsdnServiceCentres, SecondVisitKeepsTheUsersNumber) {
    WriteSettings(Section("Server", {Vodafone, Anyway}));
    Open(Isdn({{"666", 6}}));
    // Taken after the first fill, so the second page starts from an image where 666 already sits
    // in slot 2 behind Vodafone. Filling again must change neither order nor number, though the
    // file offers another number for code 6.
    const Configuration after = {form->WorkingImage, form->WorkingOptionBlock};
    page_.reset();
    Open(after);
    EXPECT_EQ(Slots()[0], (Slot{"01720000003", 3}));
    EXPECT_EQ(Slots()[1], (Slot{"666", 6}));
    EXPECT_EQ(Value("EditSMSServZiel2"), "666");
    EXPECT_EQ(Value("EditSMSServ2"), "Anyway");
}

// The stored centre with code 4 is not in the file, so its row has --- for a name but keeps its
// number and its place between codes 3 and 6.
TEST_F(IsdnServiceCentres, RowsFollowTheCentresAndTheButtonsSitBelowTheLast) {
    WriteSettings(Section("Server", {Vodafone, Anyway}));
    Open(Isdn({{}, {}, {}, {"444", 4}}));
    EXPECT_EQ(Value("EditSMSServ1"), "Vodafone");
    EXPECT_EQ(Value("EditSMSServZiel1"), "01720000003");
    EXPECT_EQ(Value("EditSMSServ2"), "---");
    EXPECT_EQ(Value("EditSMSServZiel2"), "444");
    EXPECT_EQ(Value("EditSMSServ3"), "Anyway");
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(Control<QWidget>(QString("EditSMSServ%1").arg(r))->isVisible(), r <= 3) << r;
        EXPECT_EQ(Control<QWidget>(QString("EditSMSServZiel%1").arg(r))->isVisible(), r <= 3) << r;
    }
    // Three rows put the buttons at 136 + 25 = 161; the single row further down gives 87 + 25 =
    // 112.
    EXPECT_EQ(ButtonTop(), 136 + 25);
    EXPECT_EQ(Control<QPushButton>("BServSave")->y(), 136 + 25);

    page_.reset();
    WriteSettings(Section("Server", {Anyway}));
    Open(Isdn());
    EXPECT_EQ(ButtonTop(), 87 + 25);
    EXPECT_FALSE(Control<QWidget>("EditSMSServZiel2")->isVisible());
}

// Six centres are offered, more than the rows can show. Codes 1 to 6 take slots 1 to 6, where 888
// is kept in place of the file's number for T-COM. Slot 8 is free once 888 has moved up.
TEST_F(IsdnServiceCentres, MoreThanFourCentresShowTheMessageOnceAndKeepTheRestInLaterSlots) {
    WriteSettings(Section("Server", {Gsm, Tcom, Vodafone, Swisscom, Eplus, Anyway}));
    std::vector<Slot> before(8);
    before[6] = {"777", 9}; // no centre of the table: stays where it is
    before[7] = {"888", 2}; // the user's T-COM number: moves up to its place
    Open(Isdn(before));
    EXPECT_EQ(Messages(), QStringList{Text("FrameWeg", "ServerError")});
    const std::vector<Slot> expected = {
        {"01600000001", 1}, {"888", 2},         {"01720000003", 3}, {"09000000004", 4},
        {"01770000005", 5}, {"09000000006", 6}, {"777", 9},         {"", 0}};
    EXPECT_EQ(Slots(), expected);
    EXPECT_TRUE(Control<QWidget>("EditSMSServZiel4")->isVisible());
    EXPECT_EQ(Value("EditSMSServ2"), "T-COM");
    EXPECT_EQ(ButtonTop(), 186);
}

// Five centres would bring the message if the channel were on. With it off the image is still
// filled completely, and slot 5 holds E-Plus.
TEST_F(IsdnServiceCentres, WithTheSmsChannelOffTheSlotsAreFilledButNoRowsOrMessage) {
    WriteSettings(Section("Server", {Gsm, Tcom, Vodafone, Swisscom, Eplus}));
    Configuration configuration = Isdn();
    configuration.Options.SmsChannelOn = 0;
    Open(configuration);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Slots()[4], (Slot{"01770000005", 5}));
    // isHidden is true because the row itself was hidden; a hidden panel alone would not make it
    // so.
    EXPECT_TRUE(Control<QWidget>("EditSMSServZiel1")->isHidden());
    EXPECT_TRUE(Control<QWidget>("PanelSMSServer")->isHidden());
}

// The click also stores the rest of the page, so the typed 4711 reaches the image along with the
// file's number that replaces 111.
TEST_F(IsdnServiceCentres, DefaultButtonRestoresTheFilesNumberAndMarksTheChange) {
    WriteSettings(Section("Server", {Vodafone, Anyway}));
    Open(Isdn({{"111", 3}}));
    Retype(Control<Edit>("EditWegNr"), "4711");
    gui::Click(Control<QPushButton>("BServDefault"));
    EXPECT_EQ(Slots()[0], (Slot{"01720000003", 3}));
    EXPECT_EQ(Value("EditSMSServZiel1"), "01720000003");
    EXPECT_EQ(std::string(TextOf(form->WorkingImage.IsdnPathBlock.WegNr)), "4711");
    EXPECT_TRUE(form->Modified);
    // The edits since the page was entered are in the snapshot now.
    EXPECT_EQ(std::memcmp(&form->WorkingImage, &form->ReferenceImage, sizeof(ConfigImage)), 0);
}

// The rows are in code order and not in the order of the file's entries: T-COM 2, Vodafone 3,
// Anyway 6.
TEST_F(IsdnServiceCentres, SaveAsDefaultWritesTheShownNumbersAfterYes) {
    WriteSettings(Section("Server", {Vodafone, Anyway, Tcom}));
    Open(Isdn());
    Retype(Control<Edit>("EditSMSServZiel1"), "0");    // T-COM: "0" writes nothing
    Retype(Control<Edit>("EditSMSServZiel2"), "12#*"); // Vodafone
    Retype(Control<Edit>("EditSMSServZiel3"), "");     // Anyway: empty writes nothing

    // The answer must be prepared before the click, since the question is asked inside it. After
    // No the file still has its old number.
    dialogs.AnswerMessage(MsgResult::No);
    gui::Click(Control<QPushButton>("BServSave"));
    ASSERT_EQ(dialogs.Shown().size(), 1U);
    EXPECT_EQ(dialogs.Shown()[0].text, Text("Allg", "MsgServerChange"));
    EXPECT_EQ(dialogs.Shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(SectionReadByPython(SettingsPath(), "Server").at("serv_vodafone"), "01720000003");

    dialogs.AnswerMessage(MsgResult::Yes);
    gui::Click(Control<QPushButton>("BServSave"));
    // The keys come back in lower case and are looked up that way. The two centres with 0 and an
    // empty field keep the numbers the file had before.
    const auto values = SectionReadByPython(SettingsPath(), "Server");
    EXPECT_EQ(values.at("serv_vodafone"), "12#*");
    EXPECT_EQ(values.at("serv_tcom"), "01710000002");
    EXPECT_EQ(values.at("serv_anyway"), "09000000006");
    EXPECT_EQ(values.at("servtxt1"), "Vodafone");

    // The next page offers the saved number.
    page_.reset();
    Open(Isdn());
    EXPECT_EQ(Slots()[1], (Slot{"12#*", 3}));
}

class PstnServiceCentres : public WiredPageTest<TFrame_WegPSTN, PageKind::WegPSTN> {};

// The host pages differ here: with the SMS channel off the ISDN page keeps quiet, while the PSTN
// page still reports that there are too many centres.
TEST_F(PstnServiceCentres, UsesItsOwnSectionAndShowsTheMessageWithTheSmsChannelOff) {
    // The [Server] section offers Vodafone and must not count for this page. In [ServerPstn] five
    // keys are switched off with //, so Anyway alone reaches the slots, and the ISDN slots stay
    // untouched.
    WriteSettings(
        Section("Server", {Vodafone}) +
        "[ServerPstn]\r\n//ServTxt1=x\r\n//ServTxt2=x\r\n//ServTxt3=x\r\n//ServTxt4=x\r\n//ServTxt5=x\r\n" +
        Anyway);
    Open(ConfigurationOfType(6));
    const SmsServerEntry* entries = form->WorkingImage.PstnPathBlock.SmsServer;
    EXPECT_EQ(std::string(TextOf(entries[0].SmsServZiel)), "09000000006");
    EXPECT_EQ(entries[0].SmsServ, 6);
    EXPECT_EQ(entries[1].SmsServ, 0);
    EXPECT_EQ(form->WorkingImage.IsdnPathBlock.SmsServer[0].SmsServ, 0);

    page_.reset();
    WriteSettings(Section("ServerPstn", {Gsm, Tcom, Vodafone, Swisscom, Eplus}) + "[Server]\r\n" + Anyway);
    Configuration configuration = ConfigurationOfType(6);
    configuration.Options.SmsChannelOn = 0;
    Open(configuration);
    EXPECT_EQ(Messages(), QStringList{Text("FrameWeg", "ServerError")});
    EXPECT_TRUE(Control<QWidget>("PanelSMSServer")->isHidden());

    dialogs.AnswerMessage(MsgResult::Yes);
    page_->PanelSMSServer->EditSMSServZiel[0]->setText("999");
    // Called directly, because the button sits in a hidden panel and cannot be clicked. The first
    // row belongs to GSM, the lowest code, so 999 goes to serv_gsm, and to the PSTN section alone.
    page_->PanelSMSServer->BServSaveClick();
    EXPECT_EQ(SectionReadByPython(SettingsPath(), "ServerPstn").at("serv_gsm"), "999");
    EXPECT_EQ(SectionReadByPython(SettingsPath(), "Server").count("serv_gsm"), 0U);
}

} // namespace
