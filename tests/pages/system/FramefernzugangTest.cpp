/*
 * Drives the remote-access page through its widgets and compares the result with the tables in the
 * form's working image. A typical test builds a configuration with RemoteConfiguration, changes
 * some table entries, hands it to Open, acts through the gui helpers or Retype, then calls Store
 * and reads Image(). Widgets are looked up by object name, which carries the row number, so the
 * names tie a control to a table entry. Messages pile up in the fixture's dialogs object, so exact
 * comparisons of Messages() depend on a clear beforehand. One parameterised suite runs the
 * exclusion rules between a row's boxes twice, once by clicks and once by loading the flags.
 */
#include "model/FieldText.h"
#include "model/NewConfiguration.h"
#include "pages/paths/FramePPPFernZuga.h"
#include "pages/system/Framefernzugang.h"
#include "shell/Globalfkt.h"
#include "tests/pages/system/SystemPageFixture.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"

#include <QFrame>
#include <QPushButton>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// A remote-access configuration: mode "as configured", an ABI panel and a serial remote-access port, so
// that every column of the rows is shown.
Configuration RemoteConfiguration(int type, int subType = 0) {
    Configuration configuration = ConfigurationOfType(type, subType);
    // Mode 0 would hide the service and TCP panels and make a store drop access rights, so tests
    // that need mode 0 set or choose it themselves.
    configuration.Options.RemoteAccessMode = 1;
    configuration.Image.SystemFlagsTail.PanelInterface = 1;
    configuration.Image.SystemSettings.Com2Function = 4;
    // The three ports must not be 0, because a port of 0 disables the unchecked TCP boxes that
    // belong to it. Different values keep a mix-up between them visible.
    configuration.Image.IpPathBlock.TcpRPort = 5000;
    configuration.Image.IpPathBlock.TcpGmaRPort = 5001;
    configuration.Image.IpPathBlock.TcpSerialRPort = 5002;
    // This is the text an ISDN entry without an announcement holds after a store, so a row that
    // stays at "no acknowledgement" reads back as it was set up.
    for (IsdnRemoteEntry& entry : configuration.Image.IsdnRemoteTable) {
        SetText(entry.Announcement, "-----");
    }
    return configuration;
}

class RemoteAccessPage : public SystemPageTest<TFrame_Fernzugang, PageKind::Fernzugang> {
protected:
    // Looks the widget up below the current page, so a pointer obtained here must not be kept
    // across another Open or a reset of page_.
    template <typename T = QWidget> T* Control(const QString& name) const {
        return gui::Find<T>(page_.get(), name);
    }
    CheckBox* Box(const QString& name) const { return Control<CheckBox>(name); }
    // Visibility is taken relative to the page, so a control counts as shown even when the page's
    // window is not on the screen. A hidden panel hides the controls inside it.
    bool Shown(const QString& name) const { return Control(name)->isVisibleTo(page_.get()); }
    // Clears the messages first, so that Messages() afterwards holds just what this store
    // reported. The argument 1 selects the direction from the controls to the image.
    void Store() {
        dialogs.Clear();
        page_->TransferData(1);
    }
    // Replaces the text without key events, so it passes by the key filters and can plant text a
    // user could not type, such as "12-3". Use gui::TypeInto where the filter itself is under
    // test.
    void Retype(const QString& name, const QString& text) {
        auto* edit = Control<Edit>(name);
        edit->setText(text);
    }
    // Returns the live image, not a snapshot. A test that compares before and after a store has to
    // copy it first.
    ConfigImage& Image() { return form->WorkingImage; }

    // Sound files placed here appear in the acknowledgement lists under their base names.
    std::filesystem::path Folder() const { return dir / "Ansagen"; }
    // Makes a real 0.2 second tone, 8000 Hz, mono, 16 bit, so the conversion on choosing has valid
    // input. It needs the sox program on the machine. The assertion leaves just this helper, so
    // the calling test runs on after a failure.
    void MakeAnnouncement(const std::string& name) {
        std::filesystem::create_directories(Folder());
        const std::string command = "sox -n -r 8000 -c 1 -b 16 '" + (Folder() / (name + ".wav")).string() +
                                    "' synth 0.2 sine 440 vol 0.5";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
};

TEST_F(RemoteAccessPage, AnalogueTypesShowRowZeroOnlyAndStoreTheAnalogueTable) {
    // The three types must behave alike: one row, taken from entry 0 of the analogue table.
    for (const int type : {4, 5, 6}) {
        Configuration configuration = RemoteConfiguration(type);
        SetText(configuration.Image.PstnRemoteTable[0].Number, "0301234");
        // Entry 3 has no visible row. Its number and flag are planted to prove that a store leaves
        // entries without a row alone.
        SetText(configuration.Image.PstnRemoteTable[3].Number, "0309999");
        configuration.Image.PstnRemoteTable[3].FlagB = 1;
        Open(configuration);
        EXPECT_TRUE(Shown("EditNr0")) << type;
        EXPECT_FALSE(Control("EditNr0")->isEnabled()) << type;
        EXPECT_EQ(Value("EditNr0"), "0301234");
        EXPECT_FALSE(Shown("EditMsn0")) << type;
        for (const char* name : {"EditNr1", "ChBoxFern1", "ChBoxRR7", "CBoxRufQuitt3", "CheckFernGMA5"}) {
            EXPECT_FALSE(Shown(name)) << type << name;
        }
        EXPECT_EQ(Value("Label1Weg"), Text("MainForm", "QXTYP_PSTN"));
        EXPECT_FALSE(Control("RZiel0")->isEnabled()) << "no remote or panel access";

        gui::Click(Box("ChBoxFernSchDtmf0"));
        Store();
        ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
        const PstnRemoteEntry& entry = Image().PstnRemoteTable[0];
        EXPECT_EQ(entry.FlagB, 1);
        EXPECT_EQ(TextOf(entry.Number), "0301234");
        EXPECT_EQ(Image().PstnRemoteTable[3].FlagB, 1) << "hidden rows keep their entries";
        EXPECT_EQ(TextOf(Image().PstnRemoteTable[3].Number), "0309999");
        // The analogue and ISDN rows share control names such as ChBoxFernSchDtmf0, so a store
        // that picked the wrong table would show up here.
        EXPECT_EQ(Image().IsdnRemoteTable[0].FlagB, 0) << type;
    }
}

TEST_F(RemoteAccessPage, PanelsFollowTheConfigurationType) {
    // Names the panels and page buttons a type must show and hide. Top is the panel that must lie
    // highest; the other visible ones are compared with it by their y position, so their order
    // among themselves is not checked.
    struct Case {
        int Type;
        std::vector<const char*> Shown;
        std::vector<const char*> Hidden;
        const char* Top;
    };
    const Case cases[] = {
        {0, {"PanelISDN"}, {"PanelGSM", "PanelTCP", "Button1"}, "PanelISDN"},
        {1, {"PanelISDN", "PanelGSM", "Button1", "Button2"}, {"PanelTCP"}, "PanelISDN"},
        {2, {"PanelISDN", "PanelTCP"}, {"PanelGSM", "Button1"}, "PanelISDN"},
        {3, {"PanelTCP", "PanelGSM"}, {"PanelISDN", "Button1"}, "PanelTCP"},
        {9, {"PanelTCP"}, {"PanelISDN", "PanelGSM"}, "PanelTCP"},
        {10, {"PanelGSM", "Button1", "Button2"}, {"PanelISDN", "PanelTCP"}, "PanelGSM"},
        {11, {"PanelGSM", "Button1", "Button2"}, {"PanelISDN", "PanelTCP"}, "PanelGSM"},
    };
    for (const Case& c : cases) {
        Open(RemoteConfiguration(c.Type));
        for (const char* name : c.Shown) {
            EXPECT_TRUE(Shown(name)) << c.Type << name;
        }
        for (const char* name : c.Hidden) {
            EXPECT_FALSE(Shown(name)) << c.Type << name;
        }
        for (const char* name : {"PanelISDN", "PanelGSM", "PanelTCP"}) {
            if (Shown(name) && std::strcmp(name, c.Top) != 0) {
                EXPECT_GT(Control(name)->y(), Control(c.Top)->y()) << c.Type << name;
            }
        }
    }
    // These two checks use the page left open by the last case, type 11, where the GSM panel
    // stands alone.
    EXPECT_EQ(Control("Button1")->y(), 220);
    EXPECT_TRUE(Control<QPushButton>("Button1")->font().underline());
}

TEST_F(RemoteAccessPage, GsmPagingStoresFirstAndShowsEntriesFiveToEight) {
    Configuration configuration = RemoteConfiguration(10);
    // Entry 4 is the first one of the second page, so it must turn up in row 0 once the offset is
    // 4.
    SetText(configuration.Image.GsmRemoteTable[4].Number, "01715");
    configuration.Image.GsmRemoteTable[4].FlagC = 1;
    Open(configuration);
    EXPECT_EQ(Value("EditNrGsm0"), "");
    gui::TypeInto(Control("EditNrGsm0"), "0170");
    gui::Click(Control("Button2"));
    EXPECT_EQ(TextOf(Image().GsmRemoteTable[0].Number), "0170") << "stored before the page changed";
    // A row edits the entry at row plus offset: with offset 4, row 0 is entry 4 and row 1 is entry
    // 5.
    EXPECT_EQ(page_->GsmPageOffset, 4);
    EXPECT_EQ(Value("EditNrGsm0"), "01715");
    EXPECT_EQ(Value("ChBoxFernGsmHlpDsk0"), "1");
    EXPECT_TRUE(Control<QPushButton>("Button2")->font().bold());
    EXPECT_FALSE(Control<QPushButton>("Button1")->font().bold());

    // The store on paging runs the checks with their messages.
    Retype("EditNrGsm1", "01715");
    // Retype may have marked the form as modified. Resetting the flag here leaves paging as the
    // one step that could set it again.
    form->Modified = false;
    dialogs.Clear();
    gui::Click(Control("Button1"));
    EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgFernSameGsmNr")});
    EXPECT_EQ(TextOf(Image().GsmRemoteTable[5].Number), "01715");
    EXPECT_EQ(Value("EditNrGsm0"), "0170");
    EXPECT_FALSE(form->Modified) << "paging runs with change tracking off";
}

// Fills each entry with a recognisable value so that anything a store clears can be seen. The
// numbers differ per entry, for example "300" to "307" for ISDN, which keeps the duplicate check
// quiet. Kind is 1 because a call back needs an acknowledgement. Some flags of the ISDN and GSM
// entries are not touched here.
void SetEveryFlag(Configuration& c) {
    ConfigImage& image = c.Image;
    for (std::size_t e = 0; e < RemoteAccessEntryCount; ++e) {
        IsdnRemoteEntry& isdn = image.IsdnRemoteTable[e];
        SetText(isdn.Number, "30" + std::to_string(e));
        SetText(isdn.Name, "77" + std::to_string(e));
        isdn.Kind = 1;
        isdn.FlagA = isdn.FlagB = isdn.FlagF = 1;
        SetText(isdn.AccessText, "99");
        GsmRemoteEntry& gsm = image.GsmRemoteTable[e];
        SetText(gsm.Number, "017" + std::to_string(e));
        gsm.Kind = 1;
        gsm.FlagC = gsm.FlagD = 1;
        IpRemoteEntry& ip = image.IpRemoteTable[e];
        ip.Address[0] = 10;
        // Gives entry e the address 10.0.0.(e + 1), so no entry has the last octet 0 that a
        // cleared row would show.
        ip.Address[3] = static_cast<std::uint8_t>(e + 1);
        ip.FlagA = ip.FlagB = ip.FlagC = 1;
    }
    image.SystemFlagsTail.PanelOption = 1;
}

// Mode 0 must take away the rights without wiping the rest of the table. The first half chooses
// the mode on the open page; the second half loads a configuration that already has it, so
// clearing cannot depend on the change event of the list.
TEST_F(RemoteAccessPage, ModeNeverClearsTheAccessRights) {
    Configuration configuration = RemoteConfiguration(2);
    SetEveryFlag(configuration);
    Open(configuration);
    gui::Choose(Control<ComboBox>("CBoxFernZugang"), 0);
    EXPECT_FALSE(Shown("PanelService"));
    EXPECT_FALSE(Shown("PanelTCP"));
    Store();
    ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    EXPECT_EQ(form->WorkingOptionBlock.RemoteAccessMode, 0);
    EXPECT_EQ(Image().SystemFlagsTail.PanelOption, 0);
    EXPECT_EQ(Image().SystemTypeWords.PanelVariantOption, 0);
    // The remote flag and its access text go, while the call back, the acknowledgement and the
    // name stay.
    for (int e = 0; e < 8; ++e) {
        const IsdnRemoteEntry& isdn = Image().IsdnRemoteTable[e];
        EXPECT_EQ(isdn.FlagA, 0) << e;
        EXPECT_EQ(TextOf(isdn.AccessText), "") << e;
        EXPECT_EQ(isdn.FlagB, 1) << e;
        EXPECT_EQ(isdn.FlagF, 1) << e;
        EXPECT_EQ(isdn.Kind, 1) << e;
        EXPECT_EQ(TextOf(isdn.Name), "77" + std::to_string(e));
        const IpRemoteEntry& ip = Image().IpRemoteTable[e];
        // The TCP panel has four rows for eight entries. Entry 3 is cleared completely, whereas
        // entry 4 has no row and keeps 10 and 5 as its outer octets and a flag sum of 3.
        const bool shownRow = e < 4;
        EXPECT_EQ(ip.Address[0], shownRow ? 0 : 10) << e;
        EXPECT_EQ(ip.Address[3], shownRow ? 0 : e + 1) << e;
        EXPECT_EQ(ip.FlagA + ip.FlagB + ip.FlagC, shownRow ? 0 : 3) << e;
    }
    // The store also unchecks the boxes on the page, so the display agrees with the image.
    EXPECT_EQ(Value("ChBoxFern0"), "0");
    EXPECT_EQ(Value("ChBoxFernTcp3"), "0");

    Configuration gsm = RemoteConfiguration(1);
    SetEveryFlag(gsm);
    gsm.Options.RemoteAccessMode = 0;
    Open(gsm);
    Store();
    ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    // The GSM panel shows four entries at a time, but the rights must go from all eight, including
    // the page that is not on display. Numbers and acknowledgement kinds survive.
    for (int e = 0; e < 8; ++e) {
        const GsmRemoteEntry& entry = Image().GsmRemoteTable[e];
        EXPECT_EQ(entry.FlagC + entry.FlagD + entry.FlagE, 0) << e;
        EXPECT_EQ(TextOf(entry.Number), "017" + std::to_string(e)) << e;
        EXPECT_EQ(entry.Kind, 1) << e;
    }
}

// The routine calls may keep their call back as long as a remote-access entry offers one. A single
// entry with FlagF is enough to preserve the three tables; without it the store sets their
// CallBack to 0.
TEST_F(RemoteAccessPage, StoreWithoutCallBackClearsTheRoutineCallBacks) {
    for (const bool callBack : {false, true}) {
        Configuration configuration = RemoteConfiguration(0);
        // Kind 1 gives the row a tone, without which a call back is not permitted. It is set in
        // both runs, so FlagF is the one difference between them.
        configuration.Image.IsdnRemoteTable[0].Kind = 1;
        configuration.Image.IsdnRemoteTable[0].FlagF = callBack ? 1 : 0;
        for (std::size_t c = 0; c < RoutineCallCount; ++c) {
            configuration.Image.RoutineNslTable[c].CallBack = 1;
            configuration.Image.RoutineSmsTable[c].CallBack = 1;
            configuration.Image.RoutineVoiceTable[c].CallBack = 1;
        }
        Open(configuration);
        Store();
        ASSERT_FALSE(form->StoreError);
        for (std::size_t c = 0; c < RoutineCallCount; ++c) {
            EXPECT_EQ(Image().RoutineNslTable[c].CallBack, callBack ? 1 : 0) << c;
            EXPECT_EQ(Image().RoutineSmsTable[c].CallBack, callBack ? 1 : 0) << c;
            EXPECT_EQ(Image().RoutineVoiceTable[c].CallBack, callBack ? 1 : 0) << c;
        }
    }
}

// An octet outside 0 to 255 must stop the store before anything is written, including valid input
// in other panels.
TEST_F(RemoteAccessPage, BadOctetStoresNothing) {
    Configuration configuration = RemoteConfiguration(2);
    Open(configuration);
    // A valid entry in the ISDN panel, pending beside the bad octet. It would reveal a store that
    // writes panel by panel and stops halfway.
    gui::TypeInto(Control("EditNr0"), "555");
    Retype("Edit2Adr1", "256");
    // A copy is required, since Image() refers to the object the store would change.
    const ConfigImage before = Image();
    Store();
    EXPECT_TRUE(form->StoreError);
    EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgIPAdrError")});
    EXPECT_EQ(std::memcmp(&before, &Image(), sizeof before), 0);

    Retype("Edit2Adr1", "");
    Store();
    EXPECT_TRUE(form->StoreError) << "an empty octet";
    // 255 is the highest octet accepted. With the error gone, the "555" typed earlier is stored
    // along with it.
    Retype("Edit2Adr1", "255");
    Store();
    EXPECT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    EXPECT_EQ(Image().IpRemoteTable[2].Address[1], 255);
    EXPECT_EQ(TextOf(Image().IsdnRemoteTable[0].Number), "555");
}

// Unlike a bad octet, a duplicate row is found after the values have been written: StoreError is
// set, but the image holds the new input.
TEST_F(RemoteAccessPage, CheckErrorIsShownAndTheValuesStayStored) {
    Open(RemoteConfiguration(0));
    // Rows 0 and 1 get the pairs 12/3 and 1/23. Both join to "123", so a check on the joined text
    // would wrongly report a duplicate; the two fields have to be compared separately.
    Retype("EditMsn0", "12");
    Retype("EditNr0", "3");
    Retype("EditMsn1", "1");
    Retype("EditNr1", "23");
    Store();
    EXPECT_FALSE(form->StoreError) << "keys that only look alike when joined";
    EXPECT_EQ(Messages(), QStringList{});
    Retype("EditMsn1", "12");
    Retype("EditNr1", "3");
    Store();
    EXPECT_TRUE(form->StoreError);
    EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgFernSameAtln")});
    EXPECT_EQ(page_->ErrorText, Text("Allg", "MsgFernSameAtln"));
    // The text of EditMsn1 is kept in the entry's Name field, and it has arrived there in spite of
    // the error.
    EXPECT_EQ(TextOf(Image().IsdnRemoteTable[1].Name), "12");
}

// The state of a control as a user sees it: "+" checked, "-" unchecked, "~" a disabled one.
QString StateOf(QWidget* control) {
    // Stays empty for a control that is not a CheckBox, so an enabled list or edit gives "" and a
    // disabled one "~".
    QString state;
    if (auto* box = dynamic_cast<CheckBox*>(control)) {
        state = box->Checked() ? "+" : "-";
    }
    return state + (control->isEnabled() ? "" : "~");
}

// One exclusion rule, checked on row 0 mostly. The same States must hold after clicking the boxes
// in turn and after loading an image with their flags set together.
struct RuleCase {
    // Becomes part of the test name, so it must be unique and consist of letters, digits or
    // underscores.
    std::string Name;
    int Type;
    // Optional preparation of the configuration before the page opens; a null function means none
    // is needed.
    std::function<void(Configuration&)> SetUp;
    // Boxes in the order of loading; set by clicks, then set in the image and loaded.
    std::vector<std::pair<const char*, std::int32_t (*)(ConfigImage&)>> Boxes;
    // Pairs of control name and expected StateOf text. "-~" means unchecked and disabled, "" an
    // enabled control that is not a box.
    std::vector<std::pair<const char*, const char*>> States;
};


// Makes a function that sets one flag of entry 0. A macro lets the table and member be given as
// plain names although the entry types differ, and without a capture the lambda converts to the
// function pointer in Boxes.
#define FLAG(table, member) [](ConfigImage& i) -> std::int32_t { return i.table[0].member = 1; }

// The order within Boxes matters where a later box overrides an earlier one. In
// AnalogueDtmfThenRemoteClearsDtmf the DTMF box is clicked first and the remote box second,
// leaving "-" and "+". Loaded with FlagB and FlagA both 1, the page must come to the same result.
// Call-back cases also set Kind to 1, since the box would otherwise refuse the click.
const RuleCase RuleCases[] = {
    {"IsdnNslExcludesPanelAndSerial", 0, nullptr, {{"ChBoxFernSchNsl0", FLAG(IsdnRemoteTable, FlagC)}},
     {{"CheckFernGMA0", "-~"}, {"CheckFernSerial0", "-~"}, {"ChBoxFern0", "-"}, {"ChBoxFernSchNsl1", "-"}}},
    {"IsdnPanelExcludesNslAndSerial", 0, nullptr, {{"CheckFernGMA0", FLAG(IsdnRemoteTable, FlagD)}},
     {{"ChBoxFernSchNsl0", "-~"}, {"CheckFernSerial0", "-~"}, {"RZiel0", ""}}},
    {"IsdnRemoteAndPanelDisableTheTargetWithRecords", 0,
     [](Configuration& c) { c.Options.RemoteAccessRecordsOn = 1; },
     {{"ChBoxFern0", FLAG(IsdnRemoteTable, FlagA)}, {"CheckFernGMA0", FLAG(IsdnRemoteTable, FlagD)}},
     {{"RZiel0", "~"}, {"ChBoxFern0", "+"}, {"CheckFernGMA0", "+"}}},
    {"IsdnRemoteAndPanelKeepTheTargetWithoutRecords", 0, nullptr,
     {{"ChBoxFern0", FLAG(IsdnRemoteTable, FlagA)}, {"CheckFernGMA0", FLAG(IsdnRemoteTable, FlagD)}},
     {{"RZiel0", ""}}},
    {"AnalogueNslForcesNoAcknowledgement", 6, nullptr,
     {{"ChBoxFernSchDtmf0", FLAG(PstnRemoteTable, FlagB)}, {"ChBoxFernSchNsl0", FLAG(PstnRemoteTable, FlagC)}},
     {{"ChBoxFernSchDtmf0", "-"}, {"CBoxRufQuitt0", "~"}, {"CheckFernGMA0", "-~"}}},
    {"AnalogueDtmfThenRemoteClearsDtmf", 6, nullptr,
     {{"ChBoxFernSchDtmf0", FLAG(PstnRemoteTable, FlagB)}, {"ChBoxFern0", FLAG(PstnRemoteTable, FlagA)}},
     {{"ChBoxFernSchDtmf0", "-"}, {"ChBoxFern0", "+"}, {"CBoxRufQuitt0", "~"}}},
    {"AnalogueCallBackClearsTheOthers", 6,
     [](Configuration& c) { c.Image.PstnRemoteTable[0].Kind = 1; },
     {{"ChBoxFernSchDtmf0", FLAG(PstnRemoteTable, FlagB)}, {"ChBoxRR0", FLAG(PstnRemoteTable, FlagF)}},
     {{"ChBoxFernSchDtmf0", "-"}, {"ChBoxRR0", "+"}, {"CBoxRufQuitt0", ""}}},
    {"GsmNslExcludesPanelAndSerial", 10, nullptr, {{"ChBoxFernGsm0", FLAG(GsmRemoteTable, FlagA)}},
     {{"ChBoxFernGsmGMA0", "-~"}, {"ChBoxFernGsmSerial0", "-~"}, {"CBoxGsmRufQuitt0", "~"}}},
    {"GsmDtmfAndCallBackGoTogether", 10, [](Configuration& c) { c.Image.GsmRemoteTable[0].Kind = 1; },
     {{"ChBoxFernGsmDTMF0", FLAG(GsmRemoteTable, FlagB)}, {"ChBoxFernGsmRR0", FLAG(GsmRemoteTable, FlagF)}},
     {{"ChBoxFernGsmDTMF0", "+"}, {"ChBoxFernGsmRR0", "+"}, {"CBoxGsmRufQuitt0", ""}}},
    {"GsmRemoteClearsDtmf", 10, [](Configuration& c) { c.Image.GsmRemoteTable[0].Kind = 1; },
     {{"ChBoxFernGsmDTMF0", FLAG(GsmRemoteTable, FlagB)}, {"ChBoxFernGsmHlpDsk0", FLAG(GsmRemoteTable, FlagC)}},
     {{"ChBoxFernGsmDTMF0", "-"}, {"ChBoxFernGsmHlpDsk0", "+"}, {"CBoxGsmRufQuitt0", "~"}}},
    {"GsmRemoteAndPanelGoTogether", 10, nullptr,
     {{"ChBoxFernGsmHlpDsk0", FLAG(GsmRemoteTable, FlagC)}, {"ChBoxFernGsmGMA0", FLAG(GsmRemoteTable, FlagD)}},
     {{"ChBoxFernGsmHlpDsk0", "+"}, {"ChBoxFernGsmGMA0", "+"}, {"ChBoxFernGsm0", "-~"}, {"CBoxGsmRufQuitt0", "~"}}},
    {"TcpRemoteDisablesTheTargetWithRecords", 2, [](Configuration& c) { c.Options.RemoteAccessRecordsOn = 1; },
     {{"ChBoxFernTcp0", FLAG(IpRemoteTable, FlagA)}}, {{"RZielTcp0", "~"}, {"ChBoxFernTCPGMA0", "-"}}},
};

// Adds the parameter through WithParamInterface because the page fixture already brings
// testing::Test as a base; TestWithParam would bring a second one.
class RemoteAccessRules : public RemoteAccessPage, public testing::WithParamInterface<RuleCase> {
protected:
    // The word in how tells the two passes apart in a failure message.
    void ExpectStates(const RuleCase& c, const char* how) {
        for (const auto& [name, state] : c.States) {
            EXPECT_EQ(StateOf(Control(name)), state) << how << " " << name;
        }
    }
};

// The page has two ways into the same state, the click handlers and the loader. Running both
// against one list of expected states keeps them from drifting apart.
TEST_P(RemoteAccessRules, ByClickingAndByLoading) {
    const RuleCase& c = GetParam();
    Configuration configuration = RemoteConfiguration(c.Type);
    if (c.SetUp) {
        c.SetUp(configuration);
    }
    Open(configuration);
    // Clicks follow the order of the case, as each handler reacts to the state the previous click
    // left. The check after the loop demands that none of them raised a message.
    for (const auto& box : c.Boxes) {
        gui::Click(Box(box.first));
    }
    EXPECT_EQ(Messages(), QStringList{});
    ExpectStates(c, "clicked");
    // Sets the flags together, including pairs that clicking would never leave checked together,
    // so the loader has to settle the conflict itself.
    for (const auto& box : c.Boxes) {
        box.second(configuration.Image);
    }
    SetText(configuration.Image.IsdnRemoteTable[0].AccessText, "123");
    SetText(configuration.Image.IpRemoteTable[0].AccessText, "123");
    Open(configuration);
    ExpectStates(c, "loaded");
}

// Uses the case name as the test suffix, so a failing rule is named in the output instead of
// numbered.
INSTANTIATE_TEST_SUITE_P(Cases, RemoteAccessRules, testing::ValuesIn(RuleCases),
                         [](const testing::TestParamInfo<RuleCase>& info) { return info.param.Name; });

// Remote and panel access each force the GSM acknowledgement to "none" and lock the list. The lock
// ends when both boxes are clear, not when the first one is.
TEST_F(RemoteAccessPage, GsmRemoteAndPanelForceNoAcknowledgement) {
    Configuration configuration = RemoteConfiguration(10);
    configuration.Image.GsmRemoteTable[0].Kind = 1;
    Open(configuration);
    auto* list = Control<ComboBox>("CBoxGsmRufQuitt0");
    EXPECT_EQ(list->ItemIndex(), 1);
    gui::Click(Box("ChBoxFernGsmHlpDsk0"));
    gui::Click(Box("ChBoxFernGsmGMA0"));
    EXPECT_EQ(list->ItemIndex(), 0);
    // Clearing one of the two boxes neither unlocks the list nor brings back the former choice,
    // index 1.
    gui::Click(Box("ChBoxFernGsmHlpDsk0"));
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_FALSE(list->isEnabled()) << "the panel box stays checked";
    gui::Click(Box("ChBoxFernGsmGMA0"));
    EXPECT_TRUE(list->isEnabled());
}

// A call back depends on an acknowledgement in both directions: the box cannot be checked without
// one, and the acknowledgement cannot be removed while the box is checked.
TEST_F(RemoteAccessPage, CallBackNeedsAnAcknowledgement) {
    for (const char* row : {"ISDN", "GSM"}) {
        const bool isdn = std::strcmp(row, "ISDN") == 0;
        Open(RemoteConfiguration(isdn ? 0 : 10));
        CheckBox* callBack = Box(isdn ? "ChBoxRR2" : "ChBoxFernGsmRR2");
        auto* list = Control<ComboBox>(isdn ? "CBoxRufQuitt2" : "CBoxGsmRufQuitt2");
        ASSERT_EQ(list->ItemIndex(), 0);
        gui::Click(callBack);
        EXPECT_FALSE(callBack->Checked()) << row;
        EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgRRufError")}) << row;

        gui::Choose(list, 1);
        gui::Click(callBack);
        EXPECT_TRUE(callBack->Checked()) << row;
        // Drops the message of the refused click, so the next comparison sees only what the change
        // of the list reports.
        dialogs.Clear();
        gui::Choose(list, 0);
        EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgRRufFlagDel")}) << row;
        EXPECT_EQ(list->ItemIndex(), 1) << row << ": back to the stored announcement or tone";
        EXPECT_TRUE(callBack->Checked()) << row;
        // Empties the list for the next row, whose first comparison expects exactly one message.
        dialogs.Clear();
    }
}

TEST_F(RemoteAccessPage, ChosenAnnouncementMustConvert) {
    MakeAnnouncement("Hallo");
    // Has the opening of a sound file but no usable sound. It is still offered in the list by
    // name, and fails when chosen.
    TempDir::WriteFile(Folder() / "Kaputt.wav", "RIFF\x10\0\0\0WAVEdata");
    Open(RemoteConfiguration(1));
    for (const char* name : {"CBoxRufQuitt0", "CBoxGsmRufQuitt3"}) {
        auto* list = Control<ComboBox>(name);
        // The first two items are fixed, none and tone, so the files start at index 2: "Hallo" is
        // 2 and "Kaputt" is 3.
        const QStringList items{Text("Fernzu", "OhneQuitt"), Text("Fernzu", "TonQuitt"), "Hallo", "Kaputt"};
        ASSERT_EQ(gui::Items(list), items);
        gui::Choose(list, 2);
        EXPECT_EQ(list->Text(), "Hallo") << name;
        EXPECT_EQ(Messages(), QStringList{}) << name;
        gui::Choose(list, 3);
        EXPECT_EQ(list->ItemIndex(), 0) << name << ": a refused announcement gives none";
        ASSERT_FALSE(Messages().isEmpty()) << name;
        EXPECT_TRUE(Messages()[0].startsWith("Kaputt")) << Messages().join("|").toStdString();
        dialogs.Clear();
    }
    // "Hallo" was accepted before "Kaputt" was refused. The store must write the resulting "none",
    // not fall back on the earlier choice.
    Store();
    EXPECT_EQ(Image().IsdnRemoteTable[0].Kind, 0);
    EXPECT_EQ(TextOf(Image().IsdnRemoteTable[0].Announcement), "-----");
}

TEST_F(RemoteAccessPage, AnnouncementMissingFromTheFilesIsKept) {
    // Puts a file at list index 2. If Kind 2 were taken for a list index, "Hallo" would replace
    // the stored name "Weg".
    MakeAnnouncement("Hallo");
    // One case for each table that has an acknowledgement. The ISDN and analogue cases use the
    // same list name, so Stored reads back from the table that belongs to the type.
    struct Case {
        int Type;
        const char* List;
        std::function<void(ConfigImage&)> SetUp;
        std::function<std::pair<int, std::string>(const ConfigImage&)> Stored;
    };
    const Case cases[] = {
        {0, "CBoxRufQuitt0",
         [](ConfigImage& i) {
             i.IsdnRemoteTable[0].Kind = 2;
             SetText(i.IsdnRemoteTable[0].Announcement, "Weg");
         },
         [](const ConfigImage& i) {
             return std::pair{i.IsdnRemoteTable[0].Kind, std::string(TextOf(i.IsdnRemoteTable[0].Announcement))};
         }},
        {6, "CBoxRufQuitt0",
         [](ConfigImage& i) {
             i.PstnRemoteTable[0].Kind = 2;
             SetText(i.PstnRemoteTable[0].Announcement, "Weg");
         },
         [](const ConfigImage& i) {
             return std::pair{i.PstnRemoteTable[0].Kind, std::string(TextOf(i.PstnRemoteTable[0].Announcement))};
         }},
        {10, "CBoxGsmRufQuitt1",
         [](ConfigImage& i) {
             i.GsmRemoteTable[1].Kind = 2;
             SetText(i.GsmRemoteTable[1].Announcement, "Weg");
         },
         [](const ConfigImage& i) {
             return std::pair{i.GsmRemoteTable[1].Kind, std::string(TextOf(i.GsmRemoteTable[1].Announcement))};
         }},
    };
    for (const Case& c : cases) {
        Configuration configuration = RemoteConfiguration(c.Type);
        c.SetUp(configuration.Image);
        Open(configuration);
        // "Weg" has no sound file, yet the list must show it. Otherwise merely opening and storing
        // the page would lose the setting.
        EXPECT_EQ(Control<ComboBox>(c.List)->Text(), "Weg") << c.Type;
        Store();
        EXPECT_EQ(c.Stored(Image()), (std::pair<int, std::string>{2, "Weg"})) << c.Type;
    }
}

// Input is checked twice, by a filter on each key and by a test when the field loses focus.
// TypeInto exercises the first; Retype with a focus change reaches the second.
TEST_F(RemoteAccessPage, KeyAndExitFilters) {
    Open(RemoteConfiguration(2));
    gui::TypeInto(Control("EditNr0"), "12a#3");
    EXPECT_EQ(Value("EditNr0"), "123");
    // The target field is disabled until the row has remote or panel access, so the box has to be
    // checked before typing.
    gui::Click(Box("ChBoxFern0"));
    gui::TypeInto(Control("RZiel0"), "0#*x9");
    EXPECT_EQ(Value("RZiel0"), "0#*9");
    gui::MoveFocus(Control("EditMsn0"));
    EXPECT_EQ(Messages(), QStringList{}) << "dial digits pass the remote target's exit check";

    Retype("EditMsn0", "12-3");
    // The focus has to enter the field and then leave it, because the exit check runs on leaving.
    // It empties the field instead of keeping the valid part of "12-3".
    gui::MoveFocus(Control("EditMsn0"));
    gui::MoveFocus(Control("EditNr0"));
    EXPECT_EQ(Value("EditMsn0"), "");
    EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgOnlyNumeric")});
    dialogs.Clear();
    Retype("RZiel0", "12+");
    gui::MoveFocus(Control("RZiel0"));
    gui::MoveFocus(Control("EditNr0"));
    EXPECT_EQ(Value("RZiel0"), "");
    EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgOnlyNumeric")});

    auto* list = Control<ComboBox>("CBoxRufQuitt0");
    gui::TypeInto(list, "T");
    EXPECT_EQ(list->ItemIndex(), 0) << "the lists take no typing";

    Retype("Edit1Adr0", "");
    // The dot moves the focus to the next octet and is not entered itself, so the field ends up
    // with "10".
    gui::TypeInto(Control("Edit1Adr0"), "10.");
    EXPECT_TRUE(Control("Edit1Adr1")->hasFocus());
    gui::TypeInto(Control("Edit1Adr1"), "1.");
    gui::TypeInto(Control("Edit1Adr2"), "2.");
    gui::TypeInto(Control("Edit1Adr3"), ".");
    EXPECT_TRUE(Control("Edit1Adr3")->hasFocus()) << "no jump after the last octet";
    EXPECT_EQ(Value("Edit1Adr0"), "10");
}

TEST_F(RemoteAccessPage, IpPathPortsOfZeroDisableTheUncheckedTcpBoxes) {
    Configuration configuration = RemoteConfiguration(9);
    // Only the panel port is 0. The remote and serial boxes of the same row stay enabled and show
    // that each port governs its own box.
    configuration.Image.IpPathBlock.TcpGmaRPort = 0;
    configuration.Image.IpRemoteTable[1].Address[0] = 1;
    configuration.Image.IpRemoteTable[1].FlagB = 1;
    Open(configuration);
    EXPECT_FALSE(Control("ChBoxFernTCPGMA0")->isEnabled());
    EXPECT_TRUE(Control("ChBoxFernTCPGMA1")->isEnabled()) << "a checked box can still be cleared";
    EXPECT_TRUE(Control("ChBoxFernTcp0")->isEnabled());
    EXPECT_TRUE(Control("ChBoxFernTCPSerial0")->isEnabled());
}

TEST_F(RemoteAccessPage, PppSelectorsOfSubTypeFour) {
    Configuration configuration = RemoteConfiguration(2, 4);
    SetText(configuration.Image.PppTargetTable[0].Name, "Einwahl");
    configuration.Image.PppTargetTable[0].PairSelect = 1;
    // Row 1 is loaded with a PPP target already chosen, while row 0 starts without one and is
    // later changed by hand.
    configuration.Image.IsdnRemoteTable[1].FlagG = 1;
    configuration.Image.IsdnRemoteTable[1].Value2 = 0;
    form->PppRemoteAccessAvailable = false;
    Open(configuration);
    // Uses findChild because the selector must not exist at all here, and findChild answers null
    // for an absent object.
    EXPECT_EQ(page_->findChild<QWidget*>("FramePPPZ1"), nullptr);

    form->PppRemoteAccessAvailable = true;
    Open(configuration);
    EXPECT_TRUE(Shown("LabelPPP"));
    for (int i = 0; i < 8; ++i) {
        // The frame names count from 1 and the rows from 0, so row 0 belongs to FramePPPZ1 and row
        // 7 to FramePPPZ8.
        EXPECT_TRUE(Shown(QString("FramePPPZ%1").arg(i + 1))) << i;
    }
    EXPECT_FALSE(Shown("PanelTCP")) << "sub-type 4 hides the TCP rows of type 2";
    EXPECT_FALSE(Control("CheckFernSerial1")->isEnabled()) << "a chosen PPP target";
    EXPECT_FALSE(Control("CheckFernGMA1")->isEnabled());

    // A PPP target and serial access exclude each other both ways. Item 1 of the selector locks
    // the serial box and item 0 frees it; a checked serial box locks the selector in turn.
    auto* selector = page_->PppSelectors[0];
    gui::Choose(selector->CoBoxZiel, 1);
    EXPECT_FALSE(Control("CheckFernSerial0")->isEnabled());
    gui::Choose(selector->CoBoxZiel, 0);
    EXPECT_TRUE(Control("CheckFernSerial0")->isEnabled());
    gui::Click(Box("CheckFernSerial0"));
    EXPECT_FALSE(selector->CoBoxZiel->isEnabled());
    gui::Click(Box("CheckFernSerial0"));
    EXPECT_TRUE(selector->CoBoxZiel->isEnabled());

    gui::Choose(Control<ComboBox>("CBoxFernZugang"), 0);
    EXPECT_FALSE(Shown("FramePPPZ1"));
    Store();
    EXPECT_EQ(Image().IsdnRemoteTable[1].FlagG, 0) << "mode never drops the PPP choice";
}

TEST_F(RemoteAccessPage, LockedPageIsDisabledAndStoresNothing) {
    Configuration configuration = RemoteConfiguration(1);
    configuration.Options.LockState = 1;
    Open(configuration);
    for (const char* name : {"PanelISDN", "PanelGSM", "CBoxFernZugang"}) {
        EXPECT_FALSE(Control(name)->isEnabled()) << name;
    }
    // Setting the text works on a disabled field too, so the store itself has to respect the lock;
    // the disabled panels alone would not prevent the write.
    Retype("EditNr0", "1");
    Store();
    EXPECT_EQ(TextOf(Image().IsdnRemoteTable[0].Number), "");
    page_->SetPageEnabled(true);
    // Asks whether the field is enabled relative to the page, which leaves the state of the
    // widgets around the page out of the result.
    EXPECT_TRUE(Control("EditNr0")->isEnabledTo(page_.get()));
}

// Going back discards unstored clicks. Checking the NSL box disables the panel box, so after the
// reload the exclusion rules must run again, or the panel box would stay disabled beside an
// unchecked NSL box.
TEST_F(RemoteAccessPage, BackReloadsAndReappliesTheEntryOptions) {
    Configuration configuration = RemoteConfiguration(0);
    Open(configuration);
    gui::Click(Box("ChBoxFernSchNsl3"));
    EXPECT_FALSE(Control("CheckFernGMA3")->isEnabled());
    page_->ReloadAfterBack();
    EXPECT_EQ(Value("ChBoxFernSchNsl3"), "0");
    EXPECT_TRUE(Control("CheckFernGMA3")->isEnabled());
}

TEST_F(RemoteAccessPage, SavedAndReopenedTablesReadBack) {
    struct Case {
        int Type;
        const char* Extension;
    };
    // The two types together cover the four remote tables: type 2 checks ISDN and IP, type 4
    // checks analogue and GSM.
    for (const Case c : {Case{2, "ISDNIP"}, Case{4, "PSTNGSM"}}) {
        Configuration configuration;
        NewConfigurationChoice choice;
        choice.ConfigType = c.Type;
        choice.IpType = c.Type == 2 ? 2 : 0;
        choice.SystemName = "Fern";
        ASSERT_TRUE(BuildNewConfiguration(configuration.Image, configuration.Options, choice));
        configuration.Options.RemoteAccessMode = 1;
        configuration.Image.SystemFlagsTail.PanelInterface = 1;
        configuration.Image.SystemSettings.Com2Function = 4;
        configuration.Image.IpPathBlock.TcpRPort = 5000;
        configuration.Image.IpPathBlock.TcpSerialRPort = 5002;
        // The folder is the same for both cases, and copy_file fails on an existing target, so the
        // copy is made once.
        if (!std::filesystem::exists(dir / "KorvelNG.fmt")) {
            std::filesystem::copy_file(ShippedLanguageFile().parent_path() / "KorvelNG.fmt", dir / "KorvelNG.fmt");
        }
        Open(configuration);
        Retype("EditNr0", "0301");
        if (c.Type == 2) {
            Retype("EditMsn0", "55");
            Retype("EditMsn1", "56");
            gui::Click(Box("ChBoxFern1"));
            gui::Click(Box("CheckFernGMA1"));
            // The tone has to be chosen before the call-back box is clicked, because the click is
            // refused while there is no acknowledgement.
            gui::Choose(Control<ComboBox>("CBoxRufQuitt1"), 1);
            gui::Click(Box("ChBoxRR1"));
            for (int k = 0; k < 4; ++k) {
                Retype(QString("Edit1Adr%1").arg(k), QString::number(10 + k));
            }
            gui::Click(Box("ChBoxFernTcp1"));
            gui::Click(Box("ChBoxFernTCPSerial1"));
        } else {
            gui::Click(Box("ChBoxFernSchDtmf0"));
            Retype("EditNrGsm2", "0172");
            gui::Click(Box("ChBoxFernGsmHlpDsk2"));
            gui::Click(Box("ChBoxFernGsmSerial2"));
        }
        Store();
        ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
        // From here on the page plays no part, so the values compared below come from the file and
        // not from its controls.
        page_.reset();
        const ConfigImage stored = form->WorkingImage;
        const QString path = QString::fromStdString((dir / ("Fern." + std::string(c.Extension))).string());
        ASSERT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, path)) << Messages().join("|").toStdString();
        // Overwrites the four tables with a filler. Without it, a reader that skipped a table
        // would pass on the values still in memory.
        std::memset(&form->WorkingImage.IsdnRemoteTable, 0x5A, sizeof form->WorkingImage.IsdnRemoteTable);
        std::memset(&form->WorkingImage.PstnRemoteTable, 0x5A, sizeof form->WorkingImage.PstnRemoteTable);
        std::memset(&form->WorkingImage.GsmRemoteTable, 0x5A, sizeof form->WorkingImage.GsmRemoteTable);
        std::memset(&form->WorkingImage.IpRemoteTable, 0x5A, sizeof form->WorkingImage.IpRemoteTable);
        ASSERT_EQ(form->OpenConfigurationFile(path), 0) << Messages().join("|").toStdString();
        const ConfigImage& read = form->WorkingImage;
        if (c.Type == 2) {
            const IsdnRemoteEntry& a = stored.IsdnRemoteTable[1];
            const IsdnRemoteEntry& b = read.IsdnRemoteTable[1];
            EXPECT_EQ(TextOf(b.Name), "56");
            EXPECT_EQ(TextOf(read.IsdnRemoteTable[0].Number), "0301");
            EXPECT_EQ(b.Kind, 1);
            EXPECT_EQ(b.FlagA, a.FlagA);
            EXPECT_EQ(b.FlagD, 1);
            EXPECT_EQ(b.FlagF, 1);
            const IpRemoteEntry& ip = read.IpRemoteTable[1];
            EXPECT_EQ(std::vector<int>(ip.Address, ip.Address + 4), (std::vector<int>{10, 11, 12, 13}));
            EXPECT_EQ(ip.FlagA, 1);
            EXPECT_EQ(ip.FlagB, 0);
            EXPECT_EQ(ip.FlagC, 1);
        } else {
            EXPECT_EQ(TextOf(read.PstnRemoteTable[0].Number), "0301");
            EXPECT_EQ(read.PstnRemoteTable[0].FlagB, 1);
            const GsmRemoteEntry& gsm = read.GsmRemoteTable[2];
            EXPECT_EQ(TextOf(gsm.Number), "0172");
            EXPECT_EQ(gsm.FlagC, 1);
            EXPECT_EQ(gsm.FlagE, 1);
            EXPECT_EQ(gsm.FlagA, 0);
        }
    }
}

// A missing text is noticed only when the page asks for it. The test therefore opens the page
// under several settings and provokes its messages, then expects the list of missing keys to be
// empty.
TEST_F(RemoteAccessPage, ShippedLanguageFileHasEveryKeyThePageReads) {
    // Each variant changes settings the page may choose its texts by. The last one switches the
    // type itself from 2 to 5, which brings in the analogue layout.
    const std::function<void(Configuration&)> variants[] = {
        [](Configuration&) {},
        [](Configuration& c) {
            c.Image.SystemFlagsTail.PanelInterface = 0;
            c.Image.SystemTypeWords.GmaVariant = 1;
        },
        [](Configuration& c) {
            c.Image.SystemFlagsTail.PanelInterface = 0;
            c.Image.SystemTypeWords.PanelVariant = 2;
            c.Image.LineTable[4].Kind = 1;
        },
        [](Configuration& c) {
            c.Image.SystemFlagsTail.PanelInterface = 0;
            c.Image.SystemTypeWords.PanelVariant = 1;
            c.Image.IsdnPathBlock.Protokoll = 1;
        },
        [](Configuration& c) { c.Image.SystemTypeWords.ConfigType = 5; },
    };
    for (const auto& variant : variants) {
        Configuration configuration = RemoteConfiguration(2);
        variant(configuration);
        Open(configuration);
        // Every refusal and notice of the page.
        Retype("Edit0Adr0", "300");
        Store();
        // The octet has to be valid again, since a bad one ends the store before the duplicate
        // check that the two equal numbers are meant to trigger.
        Retype("Edit0Adr0", "0");
        Retype("EditNr0", "1");
        Retype("EditNr1", "1");
        Store();
        // Row 0 has no acknowledgement, so this click asks for the call-back refusal.
        gui::Click(Box("ChBoxRR0"));
    }
    // Checked once after the loop, so the result covers the variants together.
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

} // namespace
