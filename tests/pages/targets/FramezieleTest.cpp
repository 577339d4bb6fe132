/*
 * Tests the targets page with its NSL, SMS and voice tabs against the configuration image. A test
 * builds a Configuration, changes entries in its tables, hands it to Load, opens the page, works
 * its controls by name and then compares the image, the messages or the controls. Load comes
 * before Open because the page fills itself from the working image. A store writes the tab in
 * front, so a test that edits several tabs stores once for each. The four NSL rows show targets 1
 * to 4 until Button2 pages on to 5 to 8, while table indexes count from 0.
 */
#include "model/FieldText.h"
#include "model/ImageDefaults.h"
#include "model/NewConfiguration.h"
#include "model/OptionFlags.h"
#include "pages/targets/Frameziele.h"
#include "pages/targets/TargetPages.h"
#include "shell/Globalfkt.h"
#include "tests/support/PageHarness.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/MaskEdit.h"
#include "widgets/PageControl.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

QString Ziele(const char* key) {
    return QString("Ziele.") + key;
}

class FramezieleTest : public PageHarness {
protected:
    // The server names that the SMS combos must show. ServTxt1 belongs to code 3 and ServTxt2 to
    // code 2, so the number in the key is not the stored code. The PSTN section names ServTxt4
    // alone.
    std::string SettingsText() const override {
        return "[Log]\r\nAktiv=0\r\n"
               "[Server]\r\nNone=Kein Server\r\nServTxt1=Erster\r\nServTxt2=Zweiter\r\n"
               "[ServerPstn]\r\nServTxt4=Festnetz\r\n";
    }

    // Builds the page directly, without the tree or the page registration, and leaves it to the
    // caller. It has to be shown, because Qt's isVisible answers false for controls on a hidden
    // page.
    std::unique_ptr<TFrame_Ziele> Open() {
        auto page = std::make_unique<TFrame_Ziele>(form.get());
        page->setGeometry(130, 60, 890, 615);
        page->show();
        return page;
    }
    template <typename T> static T* Find(const TFrame_Ziele& page, const QString& name) {
        return gui::Find<T>(&page, name);
    }
    // Takes the index in the table, not the row: on the second half, row 2 with EditNslBez2 is
    // Nsl(5).
    NslTargetEntry& Nsl(int index) { return form->WorkingImage.NslTargetTable[index]; }
    // Clears the recorded dialogs first, so Messages() afterwards holds what this store reported
    // and nothing from earlier steps.
    void Store(TFrame_Ziele& page) {
        dialogs.Clear();
        page.TransferData(1);
    }
    // Types like a user, so masks, key filters and the handlers for entering and leaving a field
    // run, which a plain setText would not bring about. The focus stays in the edit; its own leave
    // handler has not run when this returns.
    static void Retype(QLineEdit* edit, const QString& text) {
        gui::MoveFocus(edit);
        edit->selectAll();
        gui::Key(edit, Qt::Key_Backspace);
        if (!text.isEmpty()) {
            QTest::keyClicks(edit, text);
        }
    }
    // A configuration of the type with named NSL targets on the given path entries (-1: no name).
    static Configuration Named(int type, std::initializer_list<int> paths, int subType = 0) {
        Configuration configuration = ConfigurationOfType(type, subType);
        SetTargetDefaults(configuration.Image, configuration.Options);
        int index = 0;
        for (int path : paths) {
            if (path >= 0) {
                NslTargetEntry& target = configuration.Image.NslTargetTable[index];
                SetText(target.Name, "Ziel" + std::to_string(index + 1));
                target.PathSelect = path;
            }
            ++index;
        }
        return configuration;
    }
};

// ---- Shape by configuration type ----

struct ShapeCase {
    int type;
    int subType;
    bool alarmBox;
    QStringList nslEntries;
    // Row 3 is looked at because sub-type 3 gives targets 1 and 2 fixed settings, which would hide
    // the general default.
    int defaultNsl;   // selected in an unnamed row 3
    int defaultVoice; // selected in an unnamed voice row
    // Whether the path combo is disabled. This is so for types with a single path, but also for
    // sub-types 3 and 4 of type 2 and for type 3 in alarm box mode.
    bool nslLocked;
    bool smsLocked;
    bool voiceLocked;
    QString svcCaption; // empty: hidden
};

// Googletest prints parameters through this operator; without it a failed case would show up as
// raw bytes. It has to stay in the namespace of ShapeCase to be found.
std::ostream& operator<<(std::ostream& os, const ShapeCase& c) {
    return os << "type " << c.type << "/" << c.subType << (c.alarmBox ? " alarm box" : "");
}

// The caption names the paths the box applies to, followed by the box's own text. Type 7 has two
// such paths and joins them with a slash before this is called.
QString Svc(const QString& path) {
    return path + " " + Ziele("ChBox_SvcDontWaitFF");
}

// Entry positions matter as much as names, because the image stores the index. In type 3 GSM is
// entry 1, but sub-type 5 splits IP into two WAN entries, so GSM and with it the NSL default move
// to 2. Alarm box mode turns the NSL default of type 3 back to entry 0 and locks it. SMS paths are
// locked for types 3, 7, 10 and 11, and voice paths are free for types 1 and 4 alone.
std::vector<ShapeCase> ShapeCases() {
    const QString isdn = "MainForm.QXTYP_ISDN", x31 = "MainForm.QXTYP_X31", gsm = "MainForm.QXTYP_GSM",
                  ip = "MainForm.QXTYP_IP", pstn = "MainForm.QXTYP_PSTN", gprs = "MainForm.QXTYP_GPRS",
                  umts = "MainForm.QXTYP_UMTS";
    return {
        {0, 0, false, {isdn, x31}, 0, 0, false, false, true, {}},
        {1, 0, false, {isdn, gsm}, 0, 0, false, false, false, {}},
        {2, 0, false, {isdn, ip}, 0, 0, false, false, true, Svc(ip)},
        {2, 3, false, {isdn, ip}, 0, 0, true, false, true, {}},
        {2, 4, false, {isdn, ip}, 0, 0, true, false, true, Svc(ip)},
        {3, 0, false, {ip, gsm}, 1, 1, false, true, true, Svc(ip)},
        {3, 5, false, {"FrameWeg.IpWAN1", "FrameWeg.IpWAN2", gsm}, 2, 1, false, true, true, Svc(ip)},
        {3, 0, true, {ip, gsm}, 0, 1, true, true, true, Svc(ip)},
        {4, 0, false, {pstn, gsm}, 0, 0, false, false, false, {}},
        {5, 0, false, {pstn, ip}, 0, 0, false, false, true, Svc(ip)},
        {6, 0, false, {pstn}, 0, 0, true, false, true, {}},
        {7, 0, false, {ip, gprs}, 0, 1, false, true, true, Svc(ip + "/" + gprs)},
        {8, 0, false, {isdn, gprs}, 0, 0, false, false, true, Svc(gprs)},
        {9, 0, false, {ip}, 0, 0, true, false, true, Svc(ip)},
        {10, 0, false, {gsm}, 0, 0, true, true, true, {}},
        {11, 0, false, {umts, gsm}, 0, 1, false, true, true, Svc(umts)},
    };
}

class ZieleShapeTest : public FramezieleTest, public testing::WithParamInterface<ShapeCase> {};

TEST_P(ZieleShapeTest, PathsDefaultsLocksAndSvcBox) {
    const ShapeCase& c = GetParam();
    // Set on the form and not in the configuration, so Load does not bring it; it has to be in
    // place before the page is built.
    form->Settings.AlarmBoxMode = c.alarmBox ? 1 : 0;
    Load(ConfigurationOfType(c.type, c.subType));
    auto page = Open();
    auto* path = Find<ComboBox>(*page, "CBoxWeg3");
    EXPECT_EQ(gui::Items(path), c.nslEntries);
    EXPECT_EQ(path->ItemIndex(), c.defaultNsl);
    EXPECT_EQ(Find<ComboBox>(*page, "CBoxWegVoice1")->ItemIndex(), c.defaultVoice);
    EXPECT_EQ(!path->isEnabled(), c.nslLocked);
    EXPECT_EQ(!Find<ComboBox>(*page, "CBoxWegSMS1")->isEnabled(), c.smsLocked);
    EXPECT_EQ(!Find<ComboBox>(*page, "CBoxWegVoice8")->isEnabled(), c.voiceLocked);
    auto* svc = Find<CheckBox>(*page, "ChBoxSvcDontWaitFF");
    EXPECT_EQ(svc->isVisible(), !c.svcCaption.isEmpty());
    if (!c.svcCaption.isEmpty()) {
        EXPECT_EQ(svc->text(), c.svcCaption);
    }
    // Type 7 hides both paging buttons, so its targets 5 to 8 stay out of sight although they are
    // still in the table.
    const bool paging = c.type != 7;
    EXPECT_EQ(Find<QPushButton>(*page, "Button1")->isVisible(), paging);
    EXPECT_EQ(Find<QPushButton>(*page, "Button2")->isVisible(), paging);
    EXPECT_EQ(gui::ValueOf(page.get(), "LabelRufNr"), Ziele(c.type == 9 ? "LabelIPAdr" : "LabelRufNr"));
    // Filling in defaults and locks while opening must not count as an edit by the user.
    EXPECT_FALSE(form->Modified);
    EXPECT_TRUE(MissingKeys().empty()) << testing::PrintToString(MissingKeys());
}

INSTANTIATE_TEST_SUITE_P(Types, ZieleShapeTest, testing::ValuesIn(ShapeCases()));

// In sub-type 3 of type 2 the first two targets form a fixed pair: target 1 on entry 1 (IP),
// target 2 on entry 0 (ISDN), both of kind QJW, with target 2 standing in for target 1.
TEST_F(FramezieleTest, SubTypeThreeFixesTargetsOneAndTwo) {
    Load(ConfigurationOfType(2, 3));
    auto page = Open();
    EXPECT_EQ(Find<ComboBox>(*page, "CBoxWeg1")->ItemIndex(), 1);
    EXPECT_EQ(Find<ComboBox>(*page, "CBoxTyp1")->Text(), Ziele("Typ_QJW"));
    EXPECT_EQ(Find<ComboBox>(*page, "CBoxWeg2")->ItemIndex(), 0);
    EXPECT_EQ(Find<ComboBox>(*page, "CBoxTyp2")->Text(), Ziele("Typ_QJW"));
    auto* substitute = Find<ComboBox>(*page, "CBoxEr2");
    EXPECT_EQ(substitute->Text(), "1");
    EXPECT_FALSE(substitute->isEnabled());
    // The relation is in the image before any store. SubstituteTarget holds a target number
    // counted from 1, and 0 means none.
    EXPECT_EQ(Nsl(1).SubstituteTarget, 1);
    Retype(Find<Edit>(*page, "EditNslBez2"), "Ersatz");
    Store(*page);
    EXPECT_EQ(Nsl(1).SubstituteTarget, 1) << "the store keeps target 2 the substitute of target 1";
    EXPECT_EQ(Nsl(0).SubstituteTarget, 0);
    EXPECT_EQ(Nsl(1).TargetKind, NslKindQjw);
}

// Goes the way of the running program: the registration lets the tree node create the page, and
// the form then owns it. The page must take itself out of TargetsPage when destroyed, or the form
// would keep a dangling pointer.
TEST_F(FramezieleTest, TreeNodeOpensThePageAndTheDestructorClearsIt) {
    RegisterTargetPages();
    form->TreeView->clear();
    auto* root = new QTreeWidgetItem(form->TreeView, QStringList{"Konfiguration"});
    new QTreeWidgetItem(root, QStringList{form->Texts.TreeTexts[16]}); // 16_Ziele
    form->TreeView->expandAll();
    // Node 0 is the root, so the targets node is 1.
    form->SelectTreeNode(1);
    ASSERT_NE(form->TargetsPage, nullptr);
    EXPECT_EQ(static_cast<PageFrame*>(form->TargetsPage), form->ActiveFrame());
    EXPECT_EQ(form->HelpContext, 5);
    EXPECT_EQ(gui::ValueOf(form->ActiveFrame(), "LabelZiele"), Ziele("LabelZiele"));
    EXPECT_FALSE(form->Modified);
    form->DestroyAllFrames();
    EXPECT_EQ(form->TargetsPage, nullptr);
    EXPECT_EQ(form->HelpContext, 1);
}

// ---- Type lists and the KWOD box ----

struct TypeListCase {
    int type;
    int subType;
    int target; // 0-based, shown in rows 1-4
    int path;
    bool gof;
    // Kind put into the image before loading. In the table below 0 goes with VDS, 1 with WOPAN, 2
    // with ZUM, 3 with QJW and 4 with AES. A kind the row's list does not offer falls back to the
    // single entry of that list, as kind 1 does for type 10.
    std::int32_t storedKind;
    QStringList types; // keys of [Ziele]
    QString selected;
    bool kwod;
};

// The list depends on the path as well as on the type: type 3 offers VDS_IP and QJW on IP, but
// just VDS_STD on GSM. A GOF device offers ZUM alone, whatever the type. The KWOD box follows the
// path and not the GOF setting: type 2 on IP shows it in both cases.
TEST_F(FramezieleTest, TypeListsAndKwodBoxByTypePathAndGof) {
    const TypeListCase cases[] = {
        {0, 0, 0, 0, false, 0, {"Typ_VDS_STD", "Typ_WOPAN"}, "Typ_VDS_STD", false},
        {0, 0, 0, 1, false, 0, {"Typ_VDS_STD"}, "Typ_VDS_STD", true},
        {1, 0, 0, 0, false, 1, {"Typ_VDS_STD", "Typ_WOPAN"}, "Typ_WOPAN", false},
        {2, 0, 0, 1, false, 0, {"Typ_VDS_IP", "Typ_QJW"}, "Typ_VDS_IP", true},
        {2, 1, 0, 1, false, 4, {"Typ_VDS_IP", "Typ_AES", "Typ_QJW"}, "Typ_AES", true},
        {2, 3, 2, 1, false, 3, {"Typ_VDS_IP", "Typ_QJW"}, "Typ_QJW", false},
        {5, 3, 1, 0, false, 3, {"Typ_VDS_STD", "Typ_WOPAN", "Typ_QJW"}, "Typ_QJW", false},
        {3, 0, 0, 0, false, 3, {"Typ_VDS_IP", "Typ_QJW"}, "Typ_QJW", true},
        {3, 5, 0, 1, false, 4, {"Typ_VDS_IP", "Typ_AES", "Typ_QJW"}, "Typ_AES", true},
        {3, 0, 0, 1, false, 3, {"Typ_VDS_STD"}, "Typ_VDS_STD", false},
        {7, 0, 0, 1, false, 0, {"Typ_VDS_IP", "Typ_QJW"}, "Typ_VDS_IP", true},
        {8, 0, 0, 1, false, 4, {"Typ_VDS_IP", "Typ_AES", "Typ_QJW"}, "Typ_AES", true},
        {10, 0, 0, 0, false, 1, {"Typ_VDS_STD"}, "Typ_VDS_STD", false},
        {11, 0, 0, 0, false, 0, {"Typ_VDS_IP", "Typ_AES", "Typ_QJW"}, "Typ_VDS_IP", true},
        {11, 0, 0, 1, false, 0, {"Typ_VDS_STD"}, "Typ_VDS_STD", false},
        {1, 0, 0, 0, true, 2, {"Typ_ZUM"}, "Typ_ZUM", false},
        {2, 0, 0, 1, true, 2, {"Typ_ZUM"}, "Typ_ZUM", true},
        {3, 0, 0, 1, true, 2, {"Typ_ZUM"}, "Typ_ZUM", false},
        {9, 0, 0, 0, true, 0, {"Typ_ZUM"}, "Typ_ZUM", true},
    };
    for (const TypeListCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << "/" << c.subType << " target " << c.target + 1
                                        << " path " << c.path << (c.gof ? " GOF" : ""));
        // Belongs to the form and outlives each round, so every case sets it anew, false included.
        form->GofDevice = c.gof;
        Configuration configuration = Named(c.type, {}, c.subType);
        NslTargetEntry& target = configuration.Image.NslTargetTable[c.target];
        SetText(target.Name, "Zentrale");
        target.PathSelect = c.path;
        target.TargetKind = c.storedKind;
        // Clears the flag that the defaults may have set, so that the check below can tell a box
        // that keeps the stored value from one that is ticked on appearing.
        target.LinkOption = 0;
        Load(configuration);
        auto page = Open();
        const QString row = QString::number(c.target + 1);
        auto* types = Find<ComboBox>(*page, "CBoxTyp" + row);
        QStringList expected;
        for (const QString& key : c.types) {
            expected << "Ziele." + key;
        }
        EXPECT_EQ(gui::Items(types), expected);
        EXPECT_EQ(types->Text(), "Ziele." + c.selected);
        auto* kwod = Find<CheckBox>(*page, "ChBoxKwod" + row);
        EXPECT_EQ(kwod->isVisible(), c.kwod);
        EXPECT_FALSE(kwod->Checked()) << "a box shown while loading keeps the stored flag";
        if (c.kwod) {
            EXPECT_TRUE(Find<QLabel>(*page, "LabelKwod")->isVisible());
        }
    }
}

// While loading, a KWOD box shows the stored flag, but one that appears through a path change
// starts ticked. Going back to ISDN hides and unticks it again, so the store writes 0.
TEST_F(FramezieleTest, KwodBoxThatAppearsWhileEditingStartsSet) {
    Configuration configuration = Named(2, {0});
    configuration.Image.NslTargetTable[0].LinkOption = 0;
    Load(configuration);
    auto page = Open();
    auto* kwod = Find<CheckBox>(*page, "ChBoxKwod1");
    ASSERT_FALSE(kwod->isVisible());
    gui::Choose(Find<ComboBox>(*page, "CBoxWeg1"), 1);
    EXPECT_TRUE(kwod->isVisible());
    EXPECT_TRUE(kwod->Checked());
    gui::Choose(Find<ComboBox>(*page, "CBoxWeg1"), 0);
    EXPECT_FALSE(kwod->isVisible());
    EXPECT_FALSE(kwod->Checked());
    Store(*page);
    EXPECT_EQ(Nsl(0).LinkOption, 0);
    EXPECT_EQ(Nsl(0).PathSelect, 0);
}

TEST_F(FramezieleTest, FamilyThreeHidesEveryKwodBoxAndStoresZero) {
    Configuration configuration = Named(7, {0, 1});
    // Changed after Named has filled in the defaults, so those did not take the family into
    // account.
    configuration.Options.DeviceFamily = VqxFamily;
    Load(configuration);
    auto page = Open();
    EXPECT_FALSE(Find<QLabel>(*page, "LabelKwod")->isVisible());
    EXPECT_FALSE(Find<CheckBox>(*page, "ChBoxKwod1")->isVisible());
    Store(*page);
    EXPECT_EQ(Nsl(0).LinkOption, 0);
    EXPECT_EQ(Nsl(1).LinkOption, 0);
}

TEST_F(FramezieleTest, NewConfigurationHasTheKwodFlagExceptInFamilyThree) {
    for (const std::int32_t family : {1, 2, VqxFamily}) {
        SCOPED_TRACE(family);
        Configuration configuration = ConfigurationOfType(7);
        configuration.Options.DeviceFamily = family;
        SetTargetDefaults(configuration.Image, configuration.Options);
        // Each target in the table gets the flag, not just the four shown: 1 in families 1 and 2,
        // 0 in VqxFamily.
        const std::int32_t expected = family == VqxFamily ? 0 : 1;
        for (const NslTargetEntry& target : configuration.Image.NslTargetTable) {
            EXPECT_EQ(target.LinkOption, expected);
        }
        SetText(configuration.Image.NslTargetTable[0].Name, "Neu");
        Load(configuration);
        auto page = Open();
        EXPECT_EQ(Find<CheckBox>(*page, "ChBoxKwod1")->Checked(), expected == 1);
        Store(*page);
        EXPECT_EQ(Nsl(0).LinkOption, expected);
    }
}

// As long as a row has no name, a path change picks the type for it. In type 4, PSTN goes with the
// second type, WOPAN, and GSM with the first; changing the path back brings WOPAN back too.
TEST_F(FramezieleTest, PathChangeOfAnUnnamedRowInTypeFourPicksTheType) {
    Load(ConfigurationOfType(4));
    auto page = Open();
    auto* types = Find<ComboBox>(*page, "CBoxTyp1");
    EXPECT_EQ(types->ItemIndex(), 1) << "an unnamed row of types 4-6 defaults to the second type";
    gui::Choose(Find<ComboBox>(*page, "CBoxWeg1"), 1);
    EXPECT_EQ(types->ItemIndex(), 0);
    gui::Choose(Find<ComboBox>(*page, "CBoxWeg1"), 0);
    EXPECT_EQ(types->Text(), Ziele("Typ_WOPAN"));
    EXPECT_TRUE(form->Modified);
}

// A box that is not shown stores its empty value. With the feature bit off, FlagB = 1 and the
// 16-bit event number are therefore gone after one store, and for the WOPAN row FlagB is dropped
// even with the bit on.
TEST_F(FramezieleTest, ExtendedOptionBoxesFollowTheFeatureBitAndTheType) {
    for (const bool feature : {false, true}) {
        SCOPED_TRACE(feature);
        Configuration configuration = Named(1, {0, 0});
        configuration.Options.FeatureBits = feature ? FeatureFlag::BlockStatus : 0;
        configuration.Image.NslTargetTable[0].FlagB = 1;
        configuration.Image.NslTargetTable[0].TwoBitCode = EventNumber16Bit;
        configuration.Image.NslTargetTable[1].TargetKind = NslKindWopan;
        configuration.Image.NslTargetTable[1].FlagB = 1;
        Load(configuration);
        auto page = Open();
        EXPECT_EQ(Find<CheckBox>(*page, "ChBoxZ1BlockSts")->isVisible(), feature);
        EXPECT_EQ(Find<ComboBox>(*page, "CoBoxEvNb1")->isVisible(), feature);
        EXPECT_EQ(Find<CheckBox>(*page, "ChBoxPortInv1")->isVisible(), feature);
        EXPECT_EQ(Find<CheckBox>(*page, "ChBoxWayChange1")->isVisible(), feature);
        EXPECT_FALSE(Find<CheckBox>(*page, "ChBoxZ2BlockSts")->isVisible()) << "never for a WOPAN row";
        Store(*page);
        EXPECT_EQ(Nsl(0).FlagB, feature ? 1 : 0);
        EXPECT_EQ(Nsl(0).TwoBitCode, feature ? EventNumber16Bit : EventNumberNone);
        EXPECT_EQ(Nsl(1).FlagB, 0);
    }
}

// Dialled paths (ISDN, GSM) take 20 characters, IP and GPRS paths 255. The host name bit is set so
// that the IP rows use the call number edits instead of the address panels.
TEST_F(FramezieleTest, CallNumberLengthByPathKind) {
    struct Case {
        int type;
        int path;
        int length;
    };
    const Case cases[] = {{1, 1, 20}, {2, 0, 20}, {2, 1, 255}, {3, 0, 255}, {3, 1, 20}, {7, 1, 255}, {9, 0, 255},
                          {11, 1, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " path " << c.path);
        Configuration configuration = Named(c.type, {c.path});
        configuration.Options.FeatureBits = FeatureFlag::DnsNames;
        Load(configuration);
        auto page = Open();
        auto* number = Find<MaskEdit>(*page, "EditNslZ1RNr3");
        gui::MoveFocus(number);
        EXPECT_EQ(number->maxLength(), c.length);
        // The focus went to number 3, but the limit has to hold for the other numbers of the row
        // as well.
        EXPECT_EQ(Find<MaskEdit>(*page, "EditNslZ1RNr1")->maxLength(), c.length);
    }
}

// ---- Load and store ----

TEST_F(FramezieleTest, MaximumConnectionTimeShowsAsDaysAndHours) {
    struct Case {
        std::int32_t minutes;
        QString shown;
        QString typed; // empty: stored unchanged
        std::int32_t stored;
    };
    const Case cases[] = {
        {64800, "45,00", {}, 64800},   {1500, "01,01", {}, 1500},        {90, "00,01", {}, 60},
        {64800, "45,00", "0203", 2 * 1440 + 3 * 60}, {64800, "45,00", "02", 2 * 1440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        Configuration configuration = Named(7, {0, 1});
        NslTargetEntry& substitute = configuration.Image.NslTargetTable[1];
        // Makes target 2 the substitute of target 1. Its poll field then stands for IpTiming4 (25)
        // instead of TransferValue1, which keeps its 8 through the store.
        substitute.SubstituteTarget = 1;
        substitute.IpTiming3 = c.minutes;
        substitute.IpTiming4 = 25;
        Load(configuration);
        auto page = Open();
        auto* time = Find<MaskEdit>(*page, "MaskEditMaxVbTime2");
        EXPECT_EQ(time->Text(), c.shown);
        EXPECT_EQ(gui::ValueOf(page.get(), "EditPollfre2"), "25") << "a substitute shows its own poll time";
        if (!c.typed.isEmpty()) {
            Retype(time, c.typed);
        }
        Store(*page);
        EXPECT_EQ(Nsl(1).IpTiming3, c.stored);
        EXPECT_EQ(Nsl(1).IpTiming4, 25);
        EXPECT_EQ(Nsl(1).TransferValue1, 8);
    }
}

// Shown in minutes and stored in seconds: 300 shows as 5, and typing 7 stores 7 * 60 = 420.
TEST_F(FramezieleTest, RerouteTimeShowsInMinutesAndStoresSeconds) {
    Configuration configuration = Named(2, {1});
    configuration.Image.NslTargetTable[0].IpTiming1 = 300;
    Load(configuration);
    auto page = Open();
    // The edit lies on this panel, and Qt gives no keyboard focus to a hidden control, so Retype
    // would not reach it.
    page->PanelIpPara->show();
    EXPECT_EQ(gui::ValueOf(page.get(), "EditRouteTime1"), "5");
    Retype(Find<Edit>(*page, "EditRouteTime1"), "7");
    // Set directly to get a letter into the field without typing it.
    Find<Edit>(*page, "EditToleranz1")->setText("x");
    Store(*page);
    EXPECT_EQ(Nsl(0).IpTiming1, 420);
    EXPECT_EQ(Nsl(0).TransferValue2, 0) << "a text that is no number stores 0";
}

TEST_F(FramezieleTest, StoringTheSmsTabLeavesNslAndVoiceUntouched) {
    Configuration configuration = Named(1, {0});
    SetText(configuration.Image.VoiceTargetTable[0].Name, "Wache");
    // Code 3 must show as Erster. The combo goes by the code list and not by position, where index
    // 3 would be Zweiter.
    configuration.Image.SmsTargetTable[0].Option = 3;
    SetText(configuration.Image.SmsTargetTable[0].Name, "Eins");
    SetText(configuration.Image.SmsTargetTable[0].Number, "0170");
    Load(configuration);
    auto page = Open();
    EXPECT_EQ(Find<ComboBox>(*page, "CBoxWegSMS1")->Text(), "Erster");
    Retype(Find<Edit>(*page, "EditNslBez1"), "Anders");
    Retype(Find<Edit>(*page, "EditVoiceBez1"), "Anders");
    // Copied after the NSL and voice edits but before the tab changes, so the comparison also
    // fails if changing the tab were to store them.
    const ConfigImage before = form->WorkingImage;
    page->PageControlZiele->SetActivePage(1);
    Retype(Find<Edit>(*page, "EditSmsBez2"), "Handy");
    Retype(Find<Edit>(*page, "EditSmsRufNr2"), "0171234");
    gui::Choose(Find<ComboBox>(*page, "CBoxWegSMS2"), 3);
    Retype(Find<Edit>(*page, "EditSMSDeviceText"), "Objekt 7");
    Store(*page);
    ASSERT_FALSE(form->StoreError);
    const ConfigImage& after = form->WorkingImage;
    for (std::size_t t = 0; t < NslTargetCount; ++t) {
        EXPECT_EQ(TextOf(after.NslTargetTable[t].Name), TextOf(before.NslTargetTable[t].Name));
        EXPECT_EQ(after.NslTargetTable[t].PathSelect, before.NslTargetTable[t].PathSelect);
    }
    // Compares the voice table byte by byte, so a change in a field that has no check of its own
    // is noticed too.
    EXPECT_EQ(std::memcmp(after.VoiceTargetTable, before.VoiceTargetTable, sizeof after.VoiceTargetTable), 0);
    EXPECT_EQ(TextOf(after.SmsTargetTable[1].Name), "Handy");
    EXPECT_EQ(TextOf(after.SmsTargetTable[1].Number), "0171234");
    EXPECT_EQ(after.SmsTargetTable[1].Option, 2) << "entry 3 (after the GSM modem) is ServTxt2";
    EXPECT_EQ(after.SmsTargetTable[0].Option, 3);
    EXPECT_EQ(TextOf(after.SystemWordsB.SmsDeviceText), "Objekt 7");
}

// SmsServerCodes runs parallel to the combo entries and turns the chosen index into the stored
// code: for type 1, entry 2 is Erster and stores 3. Code 0 selects the entry for no server. Where
// that is not offered, as for types 3 and 5, the first entry is selected.
TEST_F(FramezieleTest, SmsServerEntriesByTypeWithTheirCodes) {
    struct Case {
        int type;
        QStringList entries;
        std::vector<std::int32_t> codes;
        int selected; // an unnamed target's code 0 selects "None" where it is offered
    };
    const Case cases[] = {
        {1, {"MainForm.QXTYP_GSM", "Kein Server", "Erster", "Zweiter", "Anyway"}, {1, 0, 3, 2, 6}, 1},
        {0, {"Kein Server", "Erster", "Zweiter", "Anyway"}, {0, 3, 2, 6}, 0},
        {3, {"MainForm.QXTYP_GSM"}, {1}, 0},
        {5, {"Vodafone", "T-COM", "Festnetz", "Anyway"}, {3, 2, 5, 6}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Load(ConfigurationOfType(c.type));
        auto page = Open();
        auto* server = Find<ComboBox>(*page, "CBoxWegSMS8");
        EXPECT_EQ(gui::Items(server), c.entries);
        EXPECT_EQ(page->SmsServerCodes, c.codes);
        EXPECT_EQ(server->ItemIndex(), c.selected);
    }
}

// Storing an emptied name clears all call numbers of the target but leaves its ID and timings in
// the image. The trust centre entry goes back to an empty number and 10 because the target is not
// encrypted, not because the name is gone.
TEST_F(FramezieleTest, EmptiedNameStoresEmptyNumbersAndKeepsTheRest) {
    Configuration configuration = Named(1, {0});
    NslTargetEntry& target = configuration.Image.NslTargetTable[0];
    SetText(target.CallNumber[0], "0301111");
    SetText(target.CallNumber[3], "0304444");
    SetText(target.Identifier[0], "123456");
    target.TransferValue1 = 30;
    target.TimingByte1 = 4;
    SetText(target.TrustCentre[2].TcId, "0800123");
    target.TrustCentre[2].TcValue1 = 11;
    Load(configuration);
    auto page = Open();
    EXPECT_EQ(Find<MaskEdit>(*page, "EditNslZ1RNr4")->Text(), "0304444");
    // The focus stays in the name, so the reset that leaving the field would cause does not run
    // and the store alone is responsible for the result.
    Retype(Find<Edit>(*page, "EditNslBez1"), "");
    Store(*page);
    ASSERT_FALSE(form->StoreError);
    EXPECT_EQ(TextOf(Nsl(0).Name), "");
    for (const auto& number : Nsl(0).CallNumber) {
        EXPECT_EQ(TextOf(number), "");
    }
    EXPECT_EQ(Find<MaskEdit>(*page, "EditNslZ1RNr1")->Text(), "");
    EXPECT_EQ(TextOf(Nsl(0).Identifier[0]), "123456");
    // The field is emptied although the image still holds 123456; the two differ here.
    EXPECT_EQ(gui::ValueOf(page.get(), "EditNslZ1ID1"), "");
    EXPECT_EQ(Nsl(0).TransferValue1, 30);
    EXPECT_EQ(Nsl(0).TimingByte1, 4);
    EXPECT_EQ(TextOf(Nsl(0).TrustCentre[2].TcId), "") << "a target without encryption keeps no trust centre";
    EXPECT_EQ(Nsl(0).TrustCentre[2].TcValue1, 10);
}

TEST_F(FramezieleTest, SvcBoxSetsAllEightTargets) {
    Configuration configuration = Named(2, {1});
    // Target 7 lies in the half that is not shown, and it alone is enough to tick the box.
    configuration.Image.NslTargetTable[6].FlagA = 1;
    Load(configuration);
    auto page = Open();
    auto* svc = Find<CheckBox>(*page, "ChBoxSvcDontWaitFF");
    EXPECT_TRUE(svc->Checked()) << "any of the eight, the hidden half too";
    // The box stands for all targets at once: unticking it clears the flag of target 7 along with
    // the others, and ticking it again sets all eight and not just the one that had it.
    gui::Click(svc);
    Store(*page);
    for (const NslTargetEntry& target : form->WorkingImage.NslTargetTable) {
        EXPECT_EQ(target.FlagA, 0);
    }
    gui::Click(svc);
    EXPECT_TRUE(form->Modified);
    Store(*page);
    for (const NslTargetEntry& target : form->WorkingImage.NslTargetTable) {
        EXPECT_EQ(target.FlagA, 1);
    }
}

// Four IDs are stored for a WOPAN target, but just the first one for another kind. Target 1
// therefore keeps 111110 and loses the rest, while target 2 keeps its fourth, 111113.
TEST_F(FramezieleTest, IdsBeyondTheFirstAreStoredForWopanOnly) {
    Configuration configuration = Named(1, {0, 0});
    for (int t : {0, 1}) {
        for (int k = 0; k < 4; ++k) {
            SetText(configuration.Image.NslTargetTable[t].Identifier[k], "11111" + std::to_string(k));
        }
    }
    configuration.Image.NslTargetTable[1].TargetKind = NslKindWopan;
    configuration.Image.SystemSettings.MeldgartLock = 1; // virtual lines: all four IDs shown
    Load(configuration);
    auto page = Open();
    Store(*page);
    EXPECT_EQ(TextOf(Nsl(0).Identifier[0]), "111110");
    EXPECT_EQ(TextOf(Nsl(0).Identifier[1]), "");
    EXPECT_EQ(TextOf(Nsl(0).Identifier[3]), "");
    EXPECT_EQ(TextOf(Nsl(1).Identifier[3]), "111113");
    EXPECT_EQ(Nsl(1).TargetKind, NslKindWopan);
}

TEST_F(FramezieleTest, VoiceTabStoresItsRowsAndAnnouncements) {
    Configuration configuration = Named(1, {});
    SetText(configuration.Image.AnnouncementNames[1], "Hallo");
    Load(configuration);
    // The files have to exist before the page opens, because its combos list the announcements
    // found in this directory. Two files and the ----- entry make three.
    std::filesystem::create_directories(dir / "Ansagen");
    for (const char* name : {"Hallo.wav", "Ende.wav"}) {
        TempDir::WriteFile(dir / "Ansagen" / name, "RIFF");
    }
    auto page = Open();
    auto* closing = Find<ComboBox>(*page, "CBoxCloseVoice");
    EXPECT_EQ(closing->count(), 3);
    EXPECT_EQ(closing->itemText(0), "-----");
    EXPECT_EQ(closing->Text(), "-----");
    EXPECT_EQ(Find<ComboBox>(*page, "CBoxOpenVoice")->Text(), "Hallo");
    EXPECT_EQ(gui::ValueOf(page.get(), "EditRufzeit1"), "30");
    EXPECT_EQ(gui::ValueOf(page.get(), "ChBoxQuitt1"), "1");
    page->PageControlZiele->SetActivePage(2);
    Retype(Find<Edit>(*page, "EditVoiceBez3"), "Wache");
    Retype(Find<Edit>(*page, "EditVoiceRufNr3"), "0301234");
    // Emptied on purpose: an empty repeat count must be stored as 0.
    Retype(Find<Edit>(*page, "EditVoiceVbTry3"), "");
    // Entry 1 of type 1 is GSM and is stored as ViaGsm = 1.
    gui::Choose(Find<ComboBox>(*page, "CBoxWegVoice3"), 1);
    closing->SetText("Ende");
    Store(*page);
    const VoiceTargetEntry& voice = form->WorkingImage.VoiceTargetTable[2];
    EXPECT_EQ(TextOf(voice.Name), "Wache");
    EXPECT_EQ(TextOf(voice.Number1), "0301234");
    EXPECT_EQ(voice.Byte9, 0) << "an emptied repeat count becomes 0";
    EXPECT_EQ(voice.ViaGsm, 1);
    // Index 1 of AnnouncementNames is the opening text and index 2 the closing one. An entry left
    // without a choice is stored as -----, not as an empty name.
    EXPECT_EQ(TextOf(form->WorkingImage.AnnouncementNames[2]), "Ende");
    EXPECT_EQ(TextOf(form->WorkingImage.AnnouncementNames[0]), "-----");
}

TEST_F(FramezieleTest, LockedCustomerDisablesTheTabsAndStoresNothing) {
    Load(Named(1, {0}));
    LockCustomer();
    auto page = Open();
    EXPECT_FALSE(page->TabSheetNSL->isEnabled());
    EXPECT_FALSE(page->TabSheetVoice->isEnabled());
    // setText also works on a disabled tab, so the name reaches the field and the store itself has
    // to leave it out.
    Find<Edit>(*page, "EditNslBez1")->setText("Anders");
    Store(*page);
    EXPECT_EQ(TextOf(Nsl(0).Name), "Ziel1");
}

// ---- Address panels ----

class ZieleAddressTest : public FramezieleTest {
protected:
    // Row, address and block count from 1, unlike the tables: row 3, address 3 is
    // Nsl(2).CallNumber[2]. Blocks 1 to 4 are the octets and block 5 is the port.
    static Edit* Block(const TFrame_Ziele& page, int row, int address, int block) {
        return Find<Edit>(page, QString("EditZ%1Adr%2Blk%3").arg(row).arg(address).arg(block));
    }
    // Needs exactly five texts, because it fills every block, with an empty text clearing one.
    static void Enter(const TFrame_Ziele& page, int row, int address, const QStringList& blocks) {
        for (int b = 0; b < 5; ++b) {
            Retype(Block(page, row, address, b + 1), blocks[b]);
        }
    }
};

TEST_F(ZieleAddressTest, EditsJoinIntoTheCallNumberOrMarkAnInvalidAddress) {
    struct Case {
        QStringList blocks;
        std::string stored;
        bool marked;
    };
    const Case cases[] = {
        {{"192", "168", "1", "10", "5000"}, "192.168.1.10:5000", false},
        {{"", "", "", "", ""}, "", false},
        {{"256", "168", "1", "10", "5000"}, "10.0.0.1:80", true},
        {{"192", "168", "1", "10", "0"}, "10.0.0.1:80", true},
        {{"192", "168", "1", "", "5000"}, "10.0.0.1:80", true},
        {{"192", "168", "1", "10", ""}, "10.0.0.1:80", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks.join(",").toStdString());
        Configuration configuration = Named(9, {0, 0, 0});
        for (int t = 0; t < 3; ++t) {
            // Gives each target a first number, since the store refuses a named target on an IP
            // path that has none.
            SetText(configuration.Image.NslTargetTable[t].CallNumber[0], "10.0.0.9:80");
        }
        SetText(configuration.Image.NslTargetTable[2].CallNumber[2], "10.0.0.1:80");
        Load(configuration);
        auto page = Open();
        ASSERT_TRUE(Find<QFrame>(*page, "PanelTcpZ3")->isVisible());
        EXPECT_EQ(Block(*page, 3, 3, 4)->text(), "1");
        Enter(*page, 3, 3, c.blocks);
        Store(*page);
        EXPECT_EQ(TextOf(Nsl(2).CallNumber[2]), c.stored);
        EXPECT_EQ(page->AddressMarked, c.marked);
        EXPECT_EQ(form->StoreError, c.marked);
        EXPECT_EQ(Messages(), c.marked ? QStringList{"11 Allg.MsgIpError"} : QStringList{});
    }
}

// What follows the colon is the port, and a text without a colon such as 5000 goes there as a
// whole. The last part before the colon goes to block 4 and the others fill up from the left, so
// 1.2.3:4 becomes 1, 2, empty, 3 and 4. Host names are split in the same way.
TEST_F(ZieleAddressTest, CallNumbersSplitIntoTheAddressEdits) {
    struct Case {
        const char* number;
        QStringList blocks;
    };
    const Case cases[] = {
        {"192.168.1.10:5000", {"192", "168", "1", "10", "5000"}},
        {"5000", {"", "", "", "", "5000"}},
        {"zentrale.example:7000", {"zentrale", "", "", "example", "7000"}},
        {"1.2.3:4", {"1", "2", "", "3", "4"}},
        {"", {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Configuration configuration = Named(2, {1});
        SetText(configuration.Image.NslTargetTable[0].CallNumber[1], c.number);
        Load(configuration);
        auto page = Open();
        QStringList blocks;
        for (int b = 1; b <= 5; ++b) {
            blocks << Block(*page, 1, 2, b)->text();
        }
        EXPECT_EQ(blocks, c.blocks);
    }
}

// With the host name option, IP rows use the plain call number edit as well, so that a name can be
// typed. Without it, only the IP row gets a panel; the ISDN row never has one here.
TEST_F(ZieleAddressTest, DialledRowsAndTheHostNameOptionShowNoPanel) {
    Configuration configuration = Named(2, {0, 1});
    SetText(configuration.Image.NslTargetTable[1].CallNumber[0], "10.1.1.1:80");
    configuration.Options.FeatureBits = FeatureFlag::DnsNames;
    Load(configuration);
    auto page = Open();
    EXPECT_FALSE(Find<QFrame>(*page, "PanelTcpZ1")->isVisible());
    EXPECT_FALSE(Find<QFrame>(*page, "PanelTcpZ2")->isVisible());
    auto* number = Find<MaskEdit>(*page, "EditNslZ2RNr1");
    EXPECT_EQ(number->Text(), "10.1.1.1:80");
    Retype(number, "alarm.example:9000");
    Store(*page);
    EXPECT_EQ(TextOf(Nsl(1).CallNumber[0]), "alarm.example:9000");

    // The local configuration still has the old address, so loading it again drops the host name
    // that was stored above.
    configuration.Options.FeatureBits = 0;
    Load(configuration);
    page = Open();
    EXPECT_FALSE(Find<QFrame>(*page, "PanelTcpZ1")->isVisible()) << "ISDN row";
    EXPECT_TRUE(Find<QFrame>(*page, "PanelTcpZ2")->isVisible()) << "IP row";
}

// The full stop works as a jump key and is not written into the block, where the number stays 10.
// The keypad's decimal key does not jump.
TEST_F(ZieleAddressTest, MainKeyboardFullStopJumpsToTheNextBlock) {
    Load(Named(9, {0}));
    auto page = Open();
    Edit* first = Block(*page, 1, 2, 1);
    gui::TypeInto(first, "10");
    gui::Key(first, Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_TRUE(first->hasFocus()) << "the keypad's decimal key stays";
    gui::Key(first, Qt::Key_Period);
    EXPECT_TRUE(Block(*page, 1, 2, 2)->hasFocus());
    EXPECT_EQ(first->text(), "10");
    // The blocks are still empty, so the jump does not depend on there being a number in them.
    for (int b = 2; b <= 4; ++b) {
        gui::Key(Block(*page, 1, 2, b), Qt::Key_Period);
    }
    Edit* port = Block(*page, 1, 2, 5);
    EXPECT_TRUE(port->hasFocus());
    gui::Key(port, Qt::Key_Period);
    EXPECT_TRUE(port->hasFocus()) << "nothing after the port";
    EXPECT_EQ(port->text(), "");
}

// ---- Substitute targets ----

class ZieleSubstituteTest : public FramezieleTest {
protected:
    // Takes the Ziele texts as shipped instead of as keys. The tests here need real texts, since
    // the page fills in a %1 and cuts a caption at its slash.
    std::set<std::string> VerbatimSections() const override { return {"Ziele"}; }
    static QString Shipped(const char* key) {
        return QString::fromStdString(LanguageTexts(ShippedLanguageFile()).Text("Ziele", key));
    }
    // Targets 1 and 2 on IP with the KWOD flag, 3 and 4 on GPRS, each with an address.
    static Configuration Substitutes() {
        Configuration configuration = Named(7, {0, 0, 1, 1});
        int host = 0;
        for (NslTargetEntry& target : configuration.Image.NslTargetTable) {
            target.LinkOption = 1;
            if (!TextOf(target.Name).empty()) {
                SetText(target.CallNumber[0], "10.0.0." + std::to_string(++host) + ":9000");
            }
        }
        return configuration;
    }
};

TEST_F(ZieleSubstituteTest, HiddenSubstituteLocksItsTarget) {
    Configuration configuration = Substitutes();
    NslTargetEntry& fifth = configuration.Image.NslTargetTable[4];
    SetText(fifth.Name, "GPRS5");
    fifth.PathSelect = 1;
    // Target 5 stands in for target 2 but lies in the half that type 7 cannot page to. The
    // relation must still count for the visible row.
    fifth.SubstituteTarget = 2;
    // Stored as off, yet the box must show ticked and disabled: a target that has a substitute
    // needs the flag.
    configuration.Image.NslTargetTable[1].LinkOption = 0;
    Load(configuration);
    auto page = Open();
    EXPECT_FALSE(Find<ComboBox>(*page, "CBoxWeg2")->isEnabled());
    auto* kwod = Find<CheckBox>(*page, "ChBoxKwod2");
    EXPECT_TRUE(kwod->Checked());
    EXPECT_FALSE(kwod->isEnabled());
    EXPECT_TRUE(Find<ComboBox>(*page, "CBoxWeg1")->isEnabled());
    EXPECT_FALSE(Find<ComboBox>(*page, "CBoxEr1")->isVisible()) << "IP rows have no substitute combo";
    EXPECT_TRUE(Find<ComboBox>(*page, "CBoxEr3")->isVisible());
}

// A target can have one substitute at most. Target 4 already stands in for target 2, so the list
// of target 3 loses the 2 when its combo is entered. Both partners have their path locked, and the
// label of the substitute names the target it replaces.
TEST_F(ZieleSubstituteTest, ChosenRelationShowsInTheLabelAndNarrowsOtherLists) {
    Configuration configuration = Substitutes();
    configuration.Image.NslTargetTable[3].SubstituteTarget = 2;
    Load(configuration);
    auto page = Open();
    auto* fourth = Find<ComboBox>(*page, "CBoxEr4");
    EXPECT_EQ(fourth->Text(), "2");
    EXPECT_EQ(gui::ValueOf(page.get(), "LabelRedund4"), Shipped("LabelRedundanz1").replace("%1", "2"));
    EXPECT_EQ(gui::ValueOf(page.get(), "LabelRedund3"), Shipped("LabelRedundanz"));
    EXPECT_FALSE(Find<ComboBox>(*page, "CBoxWeg2")->isEnabled());
    EXPECT_FALSE(Find<ComboBox>(*page, "CBoxWeg4")->isEnabled());

    auto* third = Find<ComboBox>(*page, "CBoxEr3");
    EXPECT_EQ(gui::Items(third), (QStringList{"-", "1", "2"})) << "the load offers every candidate";
    gui::MoveFocus(third);
    EXPECT_EQ(gui::Items(third), (QStringList{"-", "1"})) << "entering drops the target another one stands in for";
    // Entry 0 is the dash for none and entry 1 is target 1. Choosing it locks target 1 and ticks
    // its KWOD box at once, before any store.
    gui::Choose(third, 1);
    EXPECT_FALSE(Find<ComboBox>(*page, "CBoxWeg1")->isEnabled());
    EXPECT_TRUE(Find<CheckBox>(*page, "ChBoxKwod1")->Checked());
    EXPECT_EQ(gui::ValueOf(page.get(), "LabelRedund3"), Shipped("LabelRedundanz1").replace("%1", "1"));
    Store(*page);
    EXPECT_EQ(Nsl(2).SubstituteTarget, 1);
    EXPECT_EQ(Nsl(3).SubstituteTarget, 2);
    EXPECT_EQ(Nsl(0).SubstituteTarget, 0);
}

// Entering the substitute combo first checks that its row has a name and then stores the page. If
// either step fails, the message appears, the focus returns to the row's name and the list stays
// as it was.
TEST_F(ZieleSubstituteTest, EnteringAChoiceNeedsANamedTargetAndAStoredPage) {
    struct Case {
        const char* name;
        std::function<void(Configuration&)> setUp;
        int row; // its path is set to GPRS before its combo is entered
        QString message;
        bool stored; // the page was stored on entering
    };
    const Case cases[] = {
        {"UnnamedRow",
         [](Configuration& c) {
             SetText(c.Image.NslTargetTable[3].Name, "");
             c.Image.NslTargetTable[2].SubstituteTarget = 2;
         },
         4, " " + Shipped("MsgZielAnlegen"), false},
        {"StoreFails",
         [](Configuration& c) {
             // Target 1 without an address makes the store fail in its final checks. By then the
             // fields are already in the image, which is why the name Neu is found there.
             SetText(c.Image.NslTargetTable[0].CallNumber[0], "");
             c.Image.NslTargetTable[3].SubstituteTarget = 2;
         },
         3, "1Allg.MsgIPNr", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configuration configuration = Substitutes();
        c.setUp(configuration);
        Load(configuration);
        auto page = Open();
        // A marker in another row: whether it reaches the image tells whether a store was tried.
        Retype(Find<Edit>(*page, "EditNslBez2"), "Neu");
        const QString n = QString::number(c.row);
        gui::Choose(Find<ComboBox>(*page, "CBoxWeg" + n), 1);
        auto* combo = Find<ComboBox>(*page, "CBoxEr" + n);
        ASSERT_TRUE(combo->isVisible());
        const QStringList loaded = gui::Items(combo);
        dialogs.Clear();
        // Switched off so that the check below can see the failed store switch it on; without a
        // store it must stay off.
        form->ChangeTracking = false;
        gui::MoveFocus(combo);
        EXPECT_EQ(Messages(), QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget(), Find<Edit>(*page, "EditNslBez" + n));
        EXPECT_EQ(gui::Items(combo), loaded) << "the choices are not rebuilt";
        EXPECT_EQ(TextOf(Nsl(1).Name), c.stored ? "Neu" : "Ziel2");
        EXPECT_EQ(form->ChangeTracking, c.stored) << "a failed store switches change tracking on";
    }
}

TEST_F(ZieleSubstituteTest, ShippedNumberCaptionIsCutByType) {
    const QString caption = Shipped("LabelRufNr");
    // The cases cut the caption at its slash, so without one their expected texts would mean
    // nothing.
    ASSERT_TRUE(caption.contains('/'));
    // Type 7 shows the part after the slash, type 1 the part before it. Type 2 has a dialled path
    // and an IP path and keeps the whole caption.
    const std::pair<int, QString> cases[] = {
        {7, caption.mid(caption.indexOf('/') + 1)}, {1, caption.left(caption.indexOf('/'))}, {2, caption}};
    for (const auto& [type, shown] : cases) {
        SCOPED_TRACE(type);
        Load(ConfigurationOfType(type));
        auto page = Open();
        EXPECT_EQ(gui::ValueOf(page.get(), "LabelRufNr"), shown);
    }
}

// ---- Saved and reopened ----

TEST_F(FramezieleTest, TablesReadBackAfterSaveAndOpen) {
    Configuration configuration;
    NewConfigurationChoice choice;
    choice.ConfigType = 2;
    choice.IpType = 2;
    choice.SystemName = "Kunde";
    BuildNewConfiguration(configuration.Image, configuration.Options, choice);
    // Switches on all three channels, since the test fills in all three tabs.
    configuration.Options.NslChannelOn = configuration.Options.SmsChannelOn = configuration.Options.VoiceChannelOn = 1;
    Load(configuration);
    {
        auto page = Open();
        Retype(Find<Edit>(*page, "EditNslBez1"), "Zentrale");
        Retype(Find<MaskEdit>(*page, "EditNslZ1RNr1"), "0301234");
        Retype(Find<Edit>(*page, "EditNslZ1ID1"), "4711");
        Retype(Find<Edit>(*page, "EditNslBez2"), "Leitstelle");
        gui::Choose(Find<ComboBox>(*page, "CBoxWeg2"), 1);
        for (int b = 1; b <= 5; ++b) {
            Retype(Find<Edit>(*page, QString("EditZ2Adr1Blk%1").arg(b)), QStringList{"10", "1", "2", "3", "9000"}[b - 1]);
        }
        // Each tab is stored before the next one comes to the front, because the store writes just
        // the active tab.
        Store(*page);
        ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
        page->PageControlZiele->SetActivePage(1);
        Retype(Find<Edit>(*page, "EditSmsBez1"), "Handy");
        Retype(Find<Edit>(*page, "EditSmsRufNr1"), "01701234");
        Store(*page);
        page->PageControlZiele->SetActivePage(2);
        Retype(Find<Edit>(*page, "EditVoiceBez1"), "Wache");
        Retype(Find<Edit>(*page, "EditVoiceRufNr1"), "0309876");
        Store(*page);
        ASSERT_FALSE(form->StoreError);
    }
    // Kept for the values that come from the defaults and were not typed here.
    const ConfigImage saved = form->WorkingImage;
    std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "KorvelNG.fmt",
                               dir / "KorvelNG.fmt");
    const QString path = QString::fromStdString((dir / "Kunde.ISDNIP").string());
    ASSERT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, path)) << Messages().join("|").toStdString();
    // Overwrites the table with a pattern, so that matching values afterwards can only come from
    // the file.
    std::memset(form->WorkingImage.NslTargetTable, 0x5A, sizeof form->WorkingImage.NslTargetTable);
    ASSERT_EQ(form->OpenConfigurationFile(path), 0) << Messages().join("|").toStdString();
    const ConfigImage& opened = form->WorkingImage;
    EXPECT_EQ(TextOf(opened.NslTargetTable[0].Name), "Zentrale");
    EXPECT_EQ(TextOf(opened.NslTargetTable[0].CallNumber[0]), "0301234");
    EXPECT_EQ(TextOf(opened.NslTargetTable[0].Identifier[0]), "4711");
    EXPECT_EQ(TextOf(opened.NslTargetTable[1].CallNumber[0]), "10.1.2.3:9000");
    EXPECT_EQ(opened.NslTargetTable[1].PathSelect, 1);
    EXPECT_EQ(opened.NslTargetTable[1].LinkOption, saved.NslTargetTable[1].LinkOption);
    // The default of 45 days, 45 * 1440 minutes, must survive the file as well.
    EXPECT_EQ(opened.NslTargetTable[1].IpTiming3, 64800);
    EXPECT_EQ(TextOf(opened.SmsTargetTable[0].Name), "Handy");
    EXPECT_EQ(TextOf(opened.SmsTargetTable[0].Number), "01701234");
    EXPECT_EQ(TextOf(opened.VoiceTargetTable[0].Name), "Wache");
    EXPECT_EQ(TextOf(opened.VoiceTargetTable[0].Number1), "0309876");
    EXPECT_EQ(opened.VoiceTargetTable[0].Repeat, saved.VoiceTargetTable[0].Repeat);
    auto page = Open();
    EXPECT_EQ(gui::ValueOf(page.get(), "EditZ2Adr1Blk5"), "9000");
}

// ---- Final checks of the store ----

struct LimitCase {
    std::string name;
    int type;
    // Changes the one-target configuration of the test, or replaces it altogether where a case
    // needs more targets or another type.
    std::function<void(Configuration&)> setUp;
    QString message; // empty: the store passes
};

std::ostream& operator<<(std::ostream& os, const LimitCase& c) {
    return os << c.name;
}

// Named targets on the given entries, each with one call number, with host names typed as they are.
Configuration WithNumbers(int type, std::initializer_list<int> paths, const char* number, int subType = 0) {
    Configuration configuration = ConfigurationOfType(type, subType);
    SetTargetDefaults(configuration.Image, configuration.Options);
    configuration.Options.FeatureBits |= FeatureFlag::DnsNames;
    int index = 0;
    for (int path : paths) {
        NslTargetEntry& target = configuration.Image.NslTargetTable[index];
        // target was bound before the increment, so entry 0 gets the name Ziel1.
        SetText(target.Name, "Ziel" + std::to_string(++index));
        SetText(target.CallNumber[0], number);
        target.PathSelect = path;
        target.TransferValue1 = 8;
        target.TransferValue2 = 20;
    }
    return configuration;
}

class ZieleLimitTest : public FramezieleTest, public testing::WithParamInterface<LimitCase> {};

// The base is a single target on entry 1, which is IP for type 2. Type 9 has one path only and
// takes entry 0.
TEST_P(ZieleLimitTest, FirstViolationBecomesTheMessage) {
    const LimitCase& c = GetParam();
    Configuration configuration = WithNumbers(c.type, {c.type == 9 ? 0 : 1}, "host:8080");
    c.setUp(configuration);
    Load(configuration);
    auto page = Open();
    Store(*page);
    EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    EXPECT_EQ(form->StoreError, !c.message.isEmpty());
}

// Targets 1-4 AES with four call numbers and four trust-centre numbers each (16 of each), target 5
// plain with one call number.
Configuration Encrypted() {
    Configuration c = WithNumbers(2, {1, 1, 1, 1, 1}, "h:1", 1);
    for (int t = 0; t < 5; ++t) {
        NslTargetEntry& target = c.Image.NslTargetTable[t];
        // Keeps the KWOD limits out of play, so that five IP targets fail for no other reason than
        // their numbers.
        target.LinkOption = 0;
        target.TargetKind = t < 4 ? NslKindAes : NslKindVds;
        // Four targets with four numbers each give 16, exactly the limit. Target 5 keeps the one
        // call number from WithNumbers, which does not count as long as it is not encrypted.
        for (int k = 0; k < (t < 4 ? 4 : 0); ++k) {
            SetText(target.CallNumber[k], "h:" + std::to_string(k + 1));
            SetText(target.TrustCentre[k].TcId, "0800");
        }
    }
    return c;
}

// Type 7, sub-type 3 (one KWOD target per path): targets on IP, then on GPRS, each with its KWOD flag.
Configuration IpAndGprs(std::initializer_list<int> ip, std::initializer_list<int> gprs) {
    Configuration c = WithNumbers(7, {}, "h:1", 3);
    // Runs on across both paths, so the GPRS targets follow the IP targets without a gap.
    int t = 0;
    for (const auto& [path, flags] : {std::pair{0, ip}, std::pair{1, gprs}}) {
        for (int kwod : flags) {
            NslTargetEntry& target = c.Image.NslTargetTable[t];
            SetText(target.Name, "Ziel" + std::to_string(++t));
            SetText(target.CallNumber[0], "h:1");
            target.PathSelect = path;
            target.LinkOption = kwod;
            target.TransferValue1 = 8;
            target.TransferValue2 = 20;
        }
    }
    return c;
}

// The limits of sub-type 3: one KWOD target on the path if it is alone, none beside another
// target.
QString KwodText(const char* path) {
    return QString("MainForm.QXTYP_%1 Ziele.Msg2Weg, max.: 1 KWOD, 0 KWOD + SVC").arg(path);
}

void SetNumber(Configuration& c, int target, const char* number) {
    SetText(c.Image.NslTargetTable[target].CallNumber[0], number);
}

// An address typed as text may have port 0 here, which the address panel refuses; a host with port
// 70000 fails. In 1.2: the first number is the target and the second its address. Two broken path
// counts are joined by a carriage return into one message. GPRS with flags 1 and 0 is reported
// when the IP count is in order, but not beside a broken IP count.
const LimitCase LimitCases[] = {
    {"HostWithPortPasses", 2, [](Configuration&) {}, ""},
    {"NoNumberOnIpPath", 9, [](Configuration& c) { SetNumber(c, 0, ""); }, "1Allg.MsgIPNr"},
    {"NoNumberOnIsdnPath", 2,
     [](Configuration& c) {
         // The same gap as in the case before gets another message, because entry 0 of type 2 is
         // ISDN.
         SetNumber(c, 0, "");
         c.Image.NslTargetTable[0].PathSelect = 0;
     },
     "1Allg.MsgRufNr"},
    {"AddressWithPortZeroPasses", 9, [](Configuration& c) { SetNumber(c, 0, "10.0.0.1:0"); }, ""},
    {"AddressWithoutColon", 9, [](Configuration& c) { SetNumber(c, 0, "10.0.0.1"); }, "1.1: Allg.MsgHostPortError"},
    {"HostPortTooLarge", 2, [](Configuration& c) { SetNumber(c, 0, "host:70000"); }, "1.1: Allg.MsgHostPortError"},
    {"BadSecondAddress", 9,
     [](Configuration& c) { SetText(c.Image.NslTargetTable[0].CallNumber[1], "300.0.0.1:80"); },
     "1.2: Allg.MsgIpError"},
    {"PollEqualToTolerance", 2, [](Configuration& c) { c.Image.NslTargetTable[0].TransferValue1 = 20; },
     "Allg.MsgPollTimeFehler 1"},
    {"FourKwodAlonePass", 2,
     [](Configuration& c) {
         // Four KWOD targets are allowed as long as they are the only IP targets. The fifth target
         // in the next case lowers the limit to three and makes the same four too many.
         c = WithNumbers(2, {1, 1, 1, 1}, "h:1");
         for (int t = 0; t < 4; ++t) {
             c.Image.NslTargetTable[t].LinkOption = 1;
         }
     },
     ""},
    {"FourKwodAndOneMoreIpTarget", 2,
     [](Configuration& c) {
         c = WithNumbers(2, {1, 1, 1, 1, 1}, "h:1");
         for (int t = 0; t < 4; ++t) {
             c.Image.NslTargetTable[t].LinkOption = 1;
         }
     },
     "MainForm.QXTYP_IP Ziele.Msg2Weg, max.: 4 KWOD, 3 KWOD + SVC"},
    {"DuplicateNamesOnTheTab", 2,
     [](Configuration& c) {
         c = WithNumbers(2, {1, 1}, "h:1");
         SetText(c.Image.NslTargetTable[1].Name, "Ziel1");
     },
     "1Allg.MsgDoppelteNamen"},
    {"NameOfAHiddenTarget", 2,
     [](Configuration& c) {
         // Names are compared across all targets, so one that is not shown counts too. It gets a
         // number so that the missing number is not what gets reported.
         SetText(c.Image.NslTargetTable[4].Name, "Ziel1");
         SetNumber(c, 4, "h:2");
     },
     "1Allg.MsgDoppelteNamen"},
    {"WopanWithoutId", 1,
     [](Configuration& c) {
         c = WithNumbers(1, {0}, "0301");
         c.Image.NslTargetTable[0].TargetKind = NslKindWopan;
     },
     "1Allg.MsgDeviceID"},
    {"WopanIdTooShort", 1,
     [](Configuration& c) {
         c = WithNumbers(1, {0}, "0301");
         c.Image.NslTargetTable[0].TargetKind = NslKindWopan;
         // Five digits, one short of the six a WOPAN ID needs.
         SetText(c.Image.NslTargetTable[0].Identifier[0], "12345");
     },
     "1Allg.MsgWopanID6st"},
    {"SixteenEncryptedAndTrustCentreNumbersPass", 2, [](Configuration& c) { c = Encrypted(); }, ""},
    {"SeventeenthEncryptedCallNumber", 2,
     [](Configuration& c) {
         c = Encrypted();
         // Turns the fifth target's single number into an encrypted one: 4 * 4 + 1 = 17.
         c.Image.NslTargetTable[4].TargetKind = NslKindAes;
     },
     "Nur maximal 16 Rufnummer zu verschlüsselten Zielen zugelassen"},
    {"SeventeenthTrustCentreNumber", 2,
     [](Configuration& c) {
         c = Encrypted();
         // The 17th number sits on target 5, which is not encrypted, and is counted all the same.
         SetText(c.Image.NslTargetTable[4].TrustCentre[0].TcId, "0800");
     },
     "Zu viele Rufnummer Anzahl: 17 bei der Autom. Schl-Verw. max. zugelassen 16"},
    {"IpAndGprsCountsBothBroken", 7, [](Configuration& c) { c = IpAndGprs({1, 1}, {1, 1}); },
     KwodText("IP") + "\r" + KwodText("GPRS")},
    {"IpCountBrokenGprsOnlyFull", 7, [](Configuration& c) { c = IpAndGprs({1, 1}, {1, 0}); }, KwodText("IP")},
    {"GprsCountAloneBroken", 7, [](Configuration& c) { c = IpAndGprs({1}, {1, 0}); }, KwodText("GPRS")},
};

// Googletest allows letters, digits and underscores in these names and wants each to be unique, so
// a new case needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Families, ZieleLimitTest, testing::ValuesIn(LimitCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(FramezieleTest, ClearingAUsedTargetPutsItsNameBack) {
    struct Case {
        std::function<void(ConfigImage&)> use;
        QString message;
    };
    const Case cases[] = {
        {[](ConfigImage& i) { i.LineNslTable[16].Target[0] = 6; }, " Ziele.MsgZiel6 Ziele.MsgWirdVerwendet17"},
        {[](ConfigImage& i) { i.SysMsgNslTable[0].TargetNo[2] = 6; }, " Ziele.MsgZiel6Allg.MsgSysMeld"},
        {[](ConfigImage& i) { i.FaultCallTable[1].KwodTarget = 6; }, " Ziele.MsgZiel6Allg.MsgStoerKWOD"},
        {[](ConfigImage& i) { i.SingleDetectorBlock.Destination[0] = 6; }, " Ziele.MsgZiel6 TreeView.36_GMAABIEINZEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        dialogs.Clear();
        Configuration configuration = WithNumbers(1, {0, 0, 0, 0, 0, 0}, "0301");
        c.use(configuration.Image);
        Load(configuration);
        auto page = Open();
        // Shows targets 5 to 8, so target 6 is in row 2.
        gui::Click(page->Button2);
        ASSERT_EQ(page->NslRows[1].LabelNr->text(), "6");
        auto* name = Find<Edit>(*page, "EditNslBez2");
        Retype(name, "");
        gui::MoveFocus(Find<Edit>(*page, "EditNslBez3"));
        EXPECT_EQ(Messages(), QStringList{c.message});
        EXPECT_EQ(name->text(), "Ziel6");
        // Emptied again without leaving the field, so this time the store has to find the use and
        // keep the name in the image.
        name->clear();
        Store(*page);
        EXPECT_TRUE(form->StoreError);
        EXPECT_EQ(TextOf(Nsl(5).Name), "Ziel6");
    }
}

// Nothing refers to the target, so leaving the emptied name resets the row on the page without a
// message. No store is involved.
TEST_F(FramezieleTest, ClearingAnUnusedTargetResetsTheRow) {
    Configuration configuration = WithNumbers(2, {1}, "host:1");
    configuration.Image.NslTargetTable[0].TargetKind = NslKindQjw;
    Load(configuration);
    auto page = Open();
    Retype(Find<Edit>(*page, "EditNslBez1"), "");
    gui::MoveFocus(Find<Edit>(*page, "EditNslBez2"));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Find<ComboBox>(*page, "CBoxWeg1")->ItemIndex(), 0);
    EXPECT_EQ(Find<MaskEdit>(*page, "EditNslZ1RNr1")->Text(), "");
    EXPECT_EQ(gui::ValueOf(page.get(), "EditPollfre1"), "8");
}

// Target 1 is in use by the routine message, which ties it to one path: entry 1 in types 3, 7 and
// 11, entry 0 in type 2. Moving it off that path is refused and the combo returns to the old
// entry.
TEST_F(FramezieleTest, PathChangeGuardWatchesThePathOfThePathFaultCall) {
    struct Case {
        int type;
        int watched;
    };
    for (const Case& c : {Case{3, 1}, Case{7, 1}, Case{11, 1}, Case{2, 0}}) {
        SCOPED_TRACE(c.type);
        dialogs.Clear();
        Configuration configuration = WithNumbers(c.type, {c.watched}, "h:1");
        configuration.Image.RoutineTwoWayRecord.Targets[0] = 1;
        Load(configuration);
        auto page = Open();
        auto* path = Find<ComboBox>(*page, "CBoxWeg1");
        gui::MoveFocus(path);
        // These types have two paths here, so 1 - watched is the other one.
        gui::Choose(path, 1 - c.watched);
        EXPECT_EQ(Messages(), QStringList{" Ziele.MsgZiel1Allg.MsgRoutineMld"});
        EXPECT_EQ(path->ItemIndex(), c.watched);
    }
}

// ---- Row handlers ----

TEST_F(FramezieleTest, WopanIsRefusedForLinesWhoseCodeItCannotReport) {
    struct Case {
        std::int32_t code;
        bool allowed;
    };
    for (const Case& c : {Case{0x41, false}, Case{0x7F, false}, Case{255, false}, Case{0x40, true}, Case{0x78, true}}) {
        SCOPED_TRACE(c.code);
        dialogs.Clear();
        Configuration configuration = WithNumbers(1, {0}, "0301");
        configuration.Image.LineNslTable[4].Mode = c.code;
        configuration.Image.LineNslTable[4].Target[2] = 1;
        Load(configuration);
        auto page = Open();
        auto* type = Find<ComboBox>(*page, "CBoxTyp1");
        gui::MoveFocus(type);
        // Looked up by text, because the position of WOPAN depends on the type and the path.
        gui::Choose(type, type->findText(Ziele("Typ_WOPAN")));
        EXPECT_EQ(type->Text(), Ziele(c.allowed ? "Typ_WOPAN" : "Typ_VDS_STD"));
        EXPECT_EQ(Messages(), c.allowed ? QStringList{}
                                        : QStringList{" Ziele.MsgWopanNotAllow Ziele.MsgZiel1 Ziele.MsgWirdVerwendet5"});
    }
}

// Each box is tied to its own event switch: path trouble to 1, voltage trouble to 4. Unticking is
// undone when a system message with that event goes to this very target, number 6 here. Another
// event or another destination lets the box go.
TEST_F(FramezieleTest, WopanFaultBoxStaysSetWhileASystemMessageNeedsIt) {
    struct Case {
        const char* box;
        int event;  // the system message's event switch that is on
        int target; // the system message's NSL destination
        bool kept;
    };
    const Case cases[] = {
        {"ChBoxShowWayTrbl2", 1, 6, true},   {"ChBoxShowWayTrbl2", 3, 6, false},
        {"ChBoxShowVoltTrbl2", 4, 6, true},  {"ChBoxShowVoltTrbl2", 1, 6, false},
        {"ChBoxShowWayTrbl2", 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << " event " << c.event << " target " << c.target);
        Configuration configuration = WithNumbers(1, {0, 0, 0, 0, 0, 0}, "0301");
        NslTargetEntry& wopan = configuration.Image.NslTargetTable[5];
        wopan.TargetKind = NslKindWopan;
        // Paging stores the page, and the store refuses a WOPAN target without a six-digit ID.
        SetText(wopan.Identifier[0], "123456");
        wopan.KindOneFlags[KindOneShowPathFault] = wopan.KindOneFlags[KindOneShowVoltageFault] = 1;
        SysMsgNsl& message = configuration.Image.SysMsgNslTable[2];
        message.EventEnabled[c.event] = 1;
        // The last of the destinations set in these tests, so the check has to look beyond the
        // first one.
        message.TargetNo[3] = c.target;
        Load(configuration);
        auto page = Open();
        gui::Click(page->Button2);
        dialogs.Clear();
        auto* box = Find<CheckBox>(*page, c.box);
        ASSERT_TRUE(box->isVisible());
        gui::Click(box);
        EXPECT_EQ(box->Checked(), c.kept);
        EXPECT_EQ(Messages(), c.kept ? QStringList{" Ziele.MsgWopanSysMeld"} : QStringList{});
    }
}

// Paging stores the visible half first. The empty call number makes that fail, so the rows stay on
// targets 1 to 4 and nothing typed is lost.
TEST_F(FramezieleTest, PagingIsRefusedWhenTheStoreFails) {
    Configuration configuration = WithNumbers(1, {0}, "");
    Load(configuration);
    auto page = Open();
    gui::Click(page->Button2);
    EXPECT_EQ(Messages(), QStringList{"1Allg.MsgRufNr"});
    EXPECT_EQ(page->NslRows[0].LabelNr->text(), "1");
    EXPECT_EQ(page->FirstVisibleNslTarget, 0);
    EXPECT_TRUE(form->ChangeTracking);
}

// What a key may enter depends on the path of the row: the ISDN row takes digits, # and * but no
// letter, and the IP row takes letters, full stop and colon but no #.
TEST_F(FramezieleTest, CallNumberKeysByPath) {
    Configuration configuration = WithNumbers(2, {0, 1}, "");
    Load(configuration);
    auto page = Open();
    auto* isdn = Find<MaskEdit>(*page, "EditNslZ1RNr2");
    auto* ip = Find<MaskEdit>(*page, "EditNslZ2RNr2");
    gui::MoveFocus(isdn);
    QTest::keyClicks(isdn, "1#*a");
    EXPECT_EQ(isdn->Text(), "1#*");
    gui::MoveFocus(ip);
    QTest::keyClicks(ip, "h#.x:8");
    EXPECT_EQ(ip->Text(), "h.x:8");
}

TEST_F(FramezieleTest, LeavingByTheTreeChecksTheFocusedIdOnce) {
    Load(WithNumbers(1, {0}, "0301"));
    RegisterTargetPages();
    form->TreeView->clear();
    auto* root = new QTreeWidgetItem(form->TreeView, QStringList{"Konfiguration"});
    new QTreeWidgetItem(root, QStringList{form->Texts.TreeTexts[16]}); // 16_Ziele
    form->TreeView->expandAll();
    form->SelectTreeNode(1);
    ASSERT_NE(form->TargetsPage, nullptr);
    auto* id = gui::Find<Edit>(form->ActiveFrame(), "EditNslZ1ID1");
    gui::MoveFocus(id);
    id->setText("12a");
    // Moving the mouse onto the tree already checks the field in focus. The message must come
    // once, not again when the field is really left.
    form->TreeViewMouseEnter();
    EXPECT_EQ(Messages(), QStringList{"Allg.MsgOnlyNumeric"});
    EXPECT_EQ(id->text(), "");
}

TEST_F(FramezieleTest, MaximumConnectionTimeIsRebuiltOnLeaving) {
    struct Case {
        QString typed;
        QString shown;
        bool message;
    };
    Load(WithNumbers(2, {1}, "h:1"));
    auto page = Open();
    auto* time = Find<MaskEdit>(*page, "MaskEditMaxVbTime1");
    // Blanks are filled with zeros, 47,10 goes back to the maximum of 45,00, and 12,30 keeps its
    // text but brings the message, as the hours end at 23.
    for (const Case& c : {Case{"5    ", "50,00", false}, Case{"47,10", "45,00", false}, Case{"12,30", "12,30", true},
                          Case{"44,23", "44,23", false}}) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs.Clear();
        time->SetText(c.typed);
        // Called directly, so the result does not depend on the focus or on the panel being open.
        page->MaskEditMaxVbTime1Exit(0);
        EXPECT_EQ(time->Text(), c.shown);
        EXPECT_EQ(Messages(), c.message ? QStringList{"Allg.MsgVerbTime"} : QStringList{});
    }
}

TEST_F(FramezieleTest, ConnectionHoursAboveTwentyThreeAreNotStored) {
    Configuration configuration = WithNumbers(2, {1, 0}, "h:1", 3);
    configuration.Image.NslTargetTable[1].IpTiming3 = 600;
    Load(configuration);
    auto page = Open();
    // Set without leaving the field, so the store has to notice the 99 hours itself. It keeps the
    // 600 minutes in the image.
    Find<MaskEdit>(*page, "MaskEditMaxVbTime2")->SetText("44,99");
    Store(*page);
    EXPECT_TRUE(form->StoreError);
    EXPECT_EQ(Messages(), QStringList{"Allg.MsgVerbTime"});
    EXPECT_EQ(Nsl(1).IpTiming3, 600);
}

TEST_F(FramezieleTest, IpParametersTakeTheirDefaultsOnLeaving) {
    Load(WithNumbers(2, {1}, "h:1"));
    auto page = Open();
    auto* poll = Find<Edit>(*page, "EditPollfre1");
    Find<Edit>(*page, "EditRouteTime1")->setText("5");
    poll->clear();
    // The leave handler of the ID fields serves the poll time as well and gets the field as its
    // argument. An empty poll time becomes 8, and the reroute time of the row goes from 5 to 0
    // with it.
    page->EditNslZ1ID1Exit(poll);
    EXPECT_EQ(poll->text(), "8");
    EXPECT_EQ(gui::ValueOf(page.get(), "EditRouteTime1"), "0");
    auto* pause = Find<Edit>(*page, "EditTestDelay1");
    // Above 255, the highest value the field keeps; leaving it cuts 300 down to that.
    pause->setText("300");
    page->EditTestDelay1Exit(0);
    EXPECT_EQ(pause->text(), "255");
}

TEST_F(FramezieleTest, AnnouncementThatCannotBeConvertedFallsBackToNone) {
    Load(WithNumbers(1, {}, ""));
    std::filesystem::create_directories(dir / "Ansagen");
    // The name is enough to be listed, but after the header there is no sound data to convert.
    // Choosing the file must therefore bring a message and return to the entry for none.
    TempDir::WriteFile(dir / "Ansagen" / "Kaputt.wav", "RIFF0000WAVEnothing");
    auto page = Open();
    page->PageControlZiele->SetActivePage(2);
    auto* combo = Find<ComboBox>(*page, "CBoxZVoice");
    ASSERT_EQ(combo->count(), 2);
    gui::Choose(combo, 1);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_FALSE(Messages().isEmpty());
}

TEST_F(FramezieleTest, AcknowledgeOptionOffSetsEveryVoiceTarget) {
    Configuration configuration = WithNumbers(1, {}, "");
    configuration.Options.NakPort = 0;
    Load(configuration);
    auto page = Open();
    EXPECT_FALSE(Find<CheckBox>(*page, "ChBoxQuitt1")->isVisible());
    // With the option off, opening the page is enough to set the acknowledgement for each voice
    // target; no store is needed.
    for (const VoiceTargetEntry& target : form->WorkingImage.VoiceTargetTable) {
        EXPECT_EQ(target.NakOption, 1);
    }
    // Written straight into the option block, so the open page has to be told through
    // UpdateAckColumn.
    form->WorkingOptionBlock.NakPort = 1;
    page->UpdateAckColumn();
    // Controls on a tab that is not in front count as invisible in Qt.
    page->PageControlZiele->SetActivePage(2);
    EXPECT_TRUE(Find<CheckBox>(*page, "ChBoxQuitt1")->isVisible());
}

TEST_F(FramezieleTest, IpButtonsAndPanelsFollowTheRowTypes) {
    Load(WithNumbers(1, {0}, "0301"));
    auto page = Open();
    EXPECT_FALSE(page->ButtonIpPara->isVisible());
    EXPECT_FALSE(page->ButtonIpTestPara->isVisible()) << "no QJW or ZUM row";

    // Sub-type 3 pairs an IP target with an ISDN substitute: the reroute time belongs to row 1 and
    // the maximum connection time to row 2.
    Load(WithNumbers(2, {1, 0}, "h:1", 3));
    page = Open();
    ASSERT_TRUE(page->ButtonIpTestPara->isVisible());
    gui::Click(page->ButtonIpPara);
    ASSERT_TRUE(page->PanelIpPara->isVisible());
    EXPECT_TRUE(Find<Edit>(*page, "EditRouteTime1")->isVisible());
    EXPECT_TRUE(Find<MaskEdit>(*page, "MaskEditMaxVbTime2")->isVisible());
    EXPECT_FALSE(Find<MaskEdit>(*page, "MaskEditMaxVbTime1")->isVisible());
    EXPECT_EQ(gui::ValueOf(page.get(), "LabelPollfre2"), Ziele("CDM_Verzögerung"));
    // An open panel leaves the names and the IDs of the rows in sight; the narrow IP parameter
    // panel also the addresses.
    const auto covers = [&page](const QWidget* panel, std::initializer_list<const char*> names) {
        for (int row = 1; row <= 4; ++row) {
            for (int k = 1; k <= 4; ++k) {
                for (const char* name : names) {
                    const QString pattern(name);
                    const QWidget* edit = page->findChild<QWidget*>(
                        pattern.contains("%2") ? pattern.arg(row).arg(k) : pattern.arg(row));
                    if (edit && !edit->isHidden() && panel->geometry().intersects(edit->geometry())) {
                        return true;
                    }
                }
            }
        }
        return false;
    };
    ASSERT_EQ(page->PanelIpPara->width(), 200) << "the narrow panel: no trust-centre row";
    EXPECT_FALSE(covers(page->PanelIpPara, {"EditNslBez%1", "EditNslZ%1ID%2", "EditNslZ%1RNr%2"}));
    gui::Click(page->ButtonIpTestPara);
    // The call numbers are missing from this list, since the test panel may cover them.
    EXPECT_FALSE(covers(page->PanelIpTestPara, {"EditNslBez%1", "EditNslZ%1ID%2"}));
    EXPECT_FALSE(page->PanelIpPara->isVisible()) << "the panels never show together";
    ASSERT_TRUE(page->PanelIpTestPara->isVisible());
    EXPECT_TRUE(Find<Edit>(*page, "EditTestDelay1")->isVisible());
    gui::Click(Find<QLabel>(*page, "Label35"));
    EXPECT_FALSE(page->PanelIpTestPara->isVisible()) << "the test panel's close mark closes it";
    EXPECT_TRUE(MissingKeys().empty()) << testing::PrintToString(MissingKeys());
}

// A new type puts the trust centre entries of the row back to an empty number, 10 and 15, so the
// stored 0800 and 3 must not carry over. Entry 1 in the table is number 2 in the control names.
TEST_F(FramezieleTest, TypeChangeResetsTheTrustCentreEntries) {
    Configuration configuration = WithNumbers(1, {0}, "0301");
    SetText(configuration.Image.NslTargetTable[0].TrustCentre[1].TcId, "0800");
    configuration.Image.NslTargetTable[0].TrustCentre[1].TcValue1 = 3;
    Load(configuration);
    auto page = Open();
    auto* type = Find<ComboBox>(*page, "CBoxTyp1");
    gui::MoveFocus(type);
    gui::Choose(type, type->findText(Ziele("Typ_WOPAN")));
    EXPECT_EQ(gui::ValueOf(page.get(), "EditZ1RufNr2"), "");
    EXPECT_EQ(gui::ValueOf(page.get(), "EditZ1TryTime2"), "10");
    EXPECT_EQ(gui::ValueOf(page.get(), "EditZ1TryDelay2"), "15");
}

} // namespace
