/*
 * Exercises the GSM, GPRS and UMTS path pages through the navigation tree, using the providers of
 * the fixture's settings text. A test opens a page on a prepared configuration, works its controls
 * by keyboard, and usually leaves for the system page, which makes the mobile page store its block
 * into the working image or refuse and stay. Checks before leaving concern the controls; checks
 * after it concern the stored block. Open destroys the previous frames first, so the cases within
 * a loop do not share a page.
 */
#include "pages/paths/Frame_PPP.h"
#include "pages/system/Framesystem.h"
#include "tests/pages/paths/mobile/MobilePageFixture.h"

#include <cstring>

namespace {

using MobilePathPages = MobilePageTest;

// Opening must show the right panels and texts without marking the configuration as modified. The
// PPP frame exists only on the pages with packet data, where it sits inside the page's main panel
// and the operator mode is fixed to manual.
TEST_F(MobilePathPages, OpenWithTheirPanelsUnmodifiedAndWithEveryText) {
    struct Case {
        const char* name;
        int type;
        int node;
        const char* panel;
        const char* apnPanel;
        QString title;
        bool ppp;
    };
    // Type 0 has no GSM path: its page still opens, but with the bare title and the main panel
    // hidden.
    const Case cases[] = {
        {"GSM", 1, NodeGsm, "PanelGSM", "PanelGprs",
         Text("FrameWeg", "WegCfg") + Text("MainForm", "QXTYP_GSM"), false},
        {"GPRS", 8, NodeGprs, "PanelGSM", "PanelGprs",
         Text("FrameWeg", "WegCfg") + Text("MainForm", "QXTYP_GPRS"), true},
        {"UMTS", 11, NodeUmts, "PanelUmts", "PanelAPN", Text("TreeView", "12_UMTS"), true},
        {"GSM page of a type without one", 0, NodeGsm, "PanelGSM", "PanelGprs", Text("FrameWeg", "WegCfg"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MobilePathPage* page = Open(MobileConfiguration(c.type, c.node, true), c.node);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Value("LabelWeg"), c.title);
        EXPECT_EQ(Find<QWidget>(c.panel)->isVisible(), c.type != 0);
        EXPECT_EQ(Find<QWidget>(c.apnPanel)->isVisible(), c.ppp);
        EXPECT_EQ(page->PppFrame != nullptr, c.ppp);
        if (c.ppp) {
            EXPECT_EQ(page->PppFrame->parentWidget(), Find<QWidget>(c.panel));
            EXPECT_FALSE(Find<QWidget>("LabelPPP")->isVisible());
            EXPECT_EQ(Value("CBoxOpMode"), Text("FrameWeg", "OpModeManu"));
            EXPECT_FALSE(Find<QWidget>("CBoxOpMode")->isEnabled());
        }
        EXPECT_EQ(Find<QLineEdit>(c.node == NodeUmts ? "EditUmtsPin" : "EditGSMPin")->echoMode(),
                  QLineEdit::Password);
        EXPECT_EQ(form->HelpContext, 4);
        EXPECT_FALSE(form->Modified);
        EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
    }
    // Destroying the frames must also clear the form's page pointers, or they would dangle, and
    // must set the help context back from 4 to 1.
    form->DestroyAllFrames();
    EXPECT_EQ(form->UmtsPage, nullptr);
    EXPECT_EQ(form->GsmPage, nullptr);
    EXPECT_EQ(form->HelpContext, 1);
}

// Choosing a provider fills in the operator code and the access point name. List positions are not
// provider numbers: item 2 is Gamma, number 3 in the settings, and item 3 is number 6, whose entry
// holds a code but no name.
TEST_F(MobilePathPages, ProviderChoiceFromTheSettingsFile) {
    for (const PageCase& c : ApnPages) {
        SCOPED_TRACE(c.name);
        Open(MobileConfiguration(c.type, c.node, true), c.node);
        auto* providers = Find<ComboBox>("CBoxPovIni");
        QStringList items;
        for (int i = 0; i < providers->count(); ++i) {
            items.append(providers->itemText(i));
        }
        EXPECT_EQ(items, (QStringList{"----", "Alpha", "Gamma", ""})) << "no 2, no empty 5, 6 without a name";

        Choose(providers, 2);
        EXPECT_EQ(Value("EditOpCode"), "26203");
        EXPECT_EQ(Value("EditTxtApn"), "apn.gamma");
        EXPECT_TRUE(form->Modified);

        Choose(providers, 3);
        EXPECT_EQ(Value("EditOpCode"), "26206");
        EXPECT_EQ(Value("EditTxtApn"), "") << "number 6 has no access point name";

        // Alpha is chosen first so that both edits are filled and the placeholder has something to
        // empty.
        Choose(providers, 1);
        Choose(providers, 0);
        EXPECT_EQ(Value("EditOpCode"), "");
        EXPECT_EQ(Value("EditTxtApn"), "") << "the placeholder is no access point name";
    }
}

// The reverse direction: a typed code is looked up among the providers. A hit selects the provider
// and fills in its access point name; a miss, or 0, falls back to the placeholder and empties the
// name.
TEST_F(MobilePathPages, TypedOperatorCodeSelectsItsProvider) {
    struct Case {
        const char* name;
        int type;
        int node;
        QString code;
        QString provider;
        QString apn;
    };
    const Case cases[] = {
        {"GPRS known", 7, NodeGprs, "26201", "Alpha", "apn.alpha"},
        {"GPRS unknown", 7, NodeGprs, "26209", "----", ""},
        {"UMTS known", 11, NodeUmts, "26203", "Gamma", "apn.gamma"},
        {"UMTS unknown", 11, NodeUmts, "99", "----", ""},
        {"UMTS zero", 11, NodeUmts, "0", "----", ""},
        {"GSM only: the hidden name is never filled", 1, NodeGsm, "26201", "Alpha", ""},
        {"GSM only unknown", 1, NodeGsm, "777", "----", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(MobileConfiguration(c.type, c.node, true), c.node);
        // An old name makes the emptying visible. It must disappear on the GSM-only page too, even
        // for the known code 26201, since that page does not show the field.
        Find<Edit>("EditTxtApn")->setText("stale");
        Retype(Find<Edit>("EditOpCode"), c.code);
        EXPECT_EQ(Value("CBoxPovIni"), c.provider);
        EXPECT_EQ(Value("EditTxtApn"), c.apn);
    }
}

// 0 stands for no operator in the stored block and is shown as an empty edit, both when typed and
// when loaded.
TEST_F(MobilePathPages, OperatorCodeZeroShowsEmptyAndEmptyStoresZero) {
    for (const PageCase& c : ApnPages) {
        SCOPED_TRACE(c.name);
        Configuration configuration = MobileConfiguration(c.type, c.node, true);
        Path(configuration.Image, c.node).OpCode = 26201;
        Open(configuration, c.node);
        EXPECT_EQ(Value("EditOpCode"), "26201");
        EXPECT_EQ(Value("CBoxPovIni"), "Alpha");

        Retype(Find<Edit>("EditOpCode"), "0");
        // The 0 is replaced only when the edit loses the focus, so the focus has to move before
        // the text is read.
        gui::MoveFocus(Find<QWidget>("EditTxtApn"));
        EXPECT_EQ(Value("EditOpCode"), "") << "0 becomes empty on exit";
        // Typing 0 also emptied the access point name. A name is put back so that the check for a
        // missing one cannot stop the store.
        Find<Edit>("EditTxtApn")->setText("apn");
        LeaveToSystemPage();
        EXPECT_EQ(Path(c.node).OpCode, 0u);

        Configuration zero = MobileConfiguration(c.type, c.node, true);
        Path(zero.Image, c.node).OpCode = 0;
        Open(zero, c.node);
        EXPECT_EQ(Value("EditOpCode"), "");
        EXPECT_EQ(Value("CBoxPovIni"), "----");
    }
}

// A page keeps only the modem code it offers besides automatic: 2 on the GSM page, 4 on the UMTS
// page. Other codes show as automatic and end up as 3, although no control is touched between
// opening and leaving. Code 4 on the GSM page, for example, is shown as automatic and stored as 3.
TEST_F(MobilePathPages, ModemTypeCodes) {
    struct Case {
        int node;
        int type;
        int loaded;
        const char* shown;
        int stored;
    };
    const Case cases[] = {
        {NodeGsm, 1, 0, "MTypAuto", 3},   {NodeGsm, 1, 2, "MTypMC55", 2},   {NodeGsm, 1, 3, "MTypAuto", 3},
        {NodeGsm, 1, 4, "MTypAuto", 3},   {NodeGprs, 7, 1, "MTypAuto", 3},  {NodeUmts, 11, 0, "MTypAuto", 3},
        {NodeUmts, 11, 1, "MTypAuto", 3}, {NodeUmts, 11, 2, "MTypAuto", 3}, {NodeUmts, 11, 4, "MTypHc25", 4},
        {NodeUmts, 11, 9, "MTypAuto", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "node " << c.node << " code " << c.loaded);
        Configuration configuration = MobileConfiguration(c.type, c.node, true);
        Path(configuration.Image, c.node).ModemType = c.loaded;
        // Supplies an access point name so the store is not refused for lack of one. The UMTS page
        // has its own field for it; the others use GprsText.
        SetText(c.node == NodeUmts ? configuration.Image.UmtsPathBlock.UmtsApn : configuration.Image.GprsText,
                "apn");
        Open(configuration, c.node);
        EXPECT_EQ(Value("CBoxModemTyp"), Text("FrameWeg", c.shown));
        LeaveToSystemPage();
        EXPECT_EQ(Path(c.node).ModemType, c.stored);
    }
}

// The store is refused only when three things meet: a page with an access point name, the path
// switched on and a PIN entered. The cases take away one of them at a time.
TEST_F(MobilePathPages, AccessPointNameRequiredOnlyWithPathOnAndPin) {
    struct Case {
        const char* name;
        int type;
        int node;
        bool on;
        const char* pin;
        bool refused;
    };
    const Case cases[] = {
        {"GPRS on, PIN", 7, NodeGprs, true, "1234", true},
        {"GPRS on, no PIN", 8, NodeGprs, true, "", false},
        {"GPRS off, PIN", 7, NodeGprs, false, "1234", false},
        {"UMTS on, PIN", 11, NodeUmts, true, "1234", true},
        {"UMTS on, no PIN", 11, NodeUmts, true, "", false},
        {"UMTS off, PIN", 11, NodeUmts, false, "1234", false},
        {"GSM only, on, PIN", 1, NodeGsm, true, "1234", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configuration configuration = MobileConfiguration(c.type, c.node, c.on);
        SetText(Path(configuration.Image, c.node).Pin, c.pin);
        // 26209 belongs to no provider in the settings, so the access point name is not filled in
        // from there and stays missing.
        Path(configuration.Image, c.node).OpCode = 26209;
        Open(configuration, c.node);
        dialogs.Clear();
        ASSERT_FALSE(form->Modified);
        // With the path on, item 1 changes the modem type, so a store that went through would show
        // in the block. With the path off the box is disabled, so item 0, which is already
        // selected, is asked for.
        Choose(Find<ComboBox>("CBoxModemTyp"), c.on ? 1 : 0);
        LeaveToSystemPage();
        EXPECT_EQ(form->StoreError, c.refused);
        if (c.refused) {
            EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgGPRS_APNError")});
            EXPECT_NE(dynamic_cast<MobilePathPage*>(form->ActiveFrame()), nullptr) << "the page stays";
            // Compares the whole block with the one that was loaded, which catches a partial
            // store: the modem type must still be 3 despite the new choice.
            EXPECT_EQ(std::memcmp(&Path(c.node), &Path(configuration.Image, c.node), sizeof(GsmPathBlock)), 0)
                << "nothing stored";
        } else {
            EXPECT_EQ(Messages(), QStringList{});
            EXPECT_EQ(FieldText(Path(c.node).Pin), c.pin);
            // Item 1 is code 4 on the UMTS page and code 2 on the other two; item 0 is automatic,
            // code 3.
            EXPECT_EQ(Path(c.node).ModemType, c.on ? (c.node == NodeUmts ? 4 : 2) : 3);
        }
    }
}

// Loaded and typed text are handled differently. A loaded PIN with a letter, such as 12a4, is
// emptied as a whole with one message, while the prefix 0 beside it is kept. In typing, only the
// offending key is dropped and no message appears.
TEST_F(MobilePathPages, NonDigitsInPinOrPrefixAreRefusedAndEmptied) {
    Configuration configuration = MobileConfiguration(11, NodeUmts, true);
    SetText(configuration.Image.UmtsPathBlock.Path.Pin, "12a4");
    SetText(configuration.Image.UmtsPathBlock.Path.AmtholGsm, "0");
    Open(configuration, NodeUmts);
    EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgOnlyNumeric")}) << "as loaded from a file";
    EXPECT_EQ(Value("EditUmtsPin"), "");
    EXPECT_EQ(Value("EditAmthUmts"), "0");
    dialogs.Clear();
    gui::TypeInto(Find<Edit>("EditUmtsPin"), "1x2");
    EXPECT_EQ(Value("EditUmtsPin"), "12") << "the key filter drops the letter";
    EXPECT_EQ(Messages(), QStringList{});
}

// Two switches act in turn: the path switch enables the controls, and the operator mode then
// decides whether those for choosing an operator stay enabled. Mode 0 is automatic, 1 manual; mode
// 2 allows an operator as well.
TEST_F(MobilePathPages, PathSwitchAndOperatorModeEnableTheirControls) {
    Open(MobileConfiguration(1, NodeGsm, false), NodeGsm);
    auto enabled = [this](const char* name) { return Find<QWidget>(name)->isEnabled(); };
    for (const char* name :
         {"EditGSMPin", "CBoxModemTyp", "CBoxOpMode", "EditOpCode", "CBoxPovIni", "ButtonFixProv"}) {
        EXPECT_FALSE(enabled(name)) << name;
    }
    Choose(Find<ComboBox>("CBoxGSMActiv"), 1);
    EXPECT_TRUE(enabled("EditGSMPin"));
    EXPECT_TRUE(enabled("CBoxModemTyp"));
    EXPECT_TRUE(enabled("CBoxOpMode"));
    EXPECT_TRUE(enabled("EditOpCode")) << "the loaded mode is manual";

    // A code is entered first, so that the emptying by automatic mode can be seen.
    Retype(Find<Edit>("EditOpCode"), "26201");
    Choose(Find<ComboBox>("CBoxOpMode"), 0);
    EXPECT_EQ(Value("EditOpCode"), "") << "automatic has no operator";
    for (const char* name : {"EditOpCode", "ButtonFixProv", "ListBoxProv", "ListBoxProv1", "CBoxPovIni"}) {
        EXPECT_FALSE(enabled(name)) << name;
    }
    Choose(Find<ComboBox>("CBoxOpMode"), 2);
    for (const char* name : {"EditOpCode", "ButtonFixProv", "ListBoxProv", "ListBoxProv1", "CBoxPovIni"}) {
        EXPECT_TRUE(enabled(name)) << name;
    }
    LeaveToSystemPage();
    EXPECT_EQ(Path(NodeGsm).Activ, 1);
    EXPECT_EQ(Path(NodeGsm).OpMode, 2);
}

// With LockState 1 the panel is disabled and a store leaves the block as it was loaded.
TEST_F(MobilePathPages, LockedCustomerSeesADisabledPageAndStoresNothing) {
    Configuration configuration = MobileConfiguration(11, NodeUmts, true);
    configuration.Options.LockState = 1;
    Open(configuration, NodeUmts);
    EXPECT_FALSE(Find<QWidget>("PanelUmts")->isEnabled());
    // Set from code because a disabled box takes no keys. TransferData is then called directly, so
    // the unchanged Activ of 1 shows that the store itself respects the lock, not just the
    // controls.
    Find<ComboBox>("CBoxUmtsActiv")->SetItemIndex(0);
    form->ActiveFrame()->TransferData(1);
    EXPECT_EQ(Path(NodeUmts).Activ, 1);
}

} // namespace
