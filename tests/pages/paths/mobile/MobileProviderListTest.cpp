/*
 * Drives the mobile path pages through their widgets and checks how the provider records of a path
 * block become two lists, and what the take-over, request and Back buttons then do with them. A
 * list test opens a page, writes records straight into the block that Path returns and then calls
 * ShowProviderList, because the records arrive after the page has opened. Selecting a line and
 * taking it over fills the operator code field. The test of the port words goes the other way: it
 * flips the path's switch, stores the page and reads the COM2 or COM3 words of the working image.
 */
#include "pages/paths/FramePPP_Ziel.h"
#include "pages/paths/Frame_PPP.h"
#include "pages/system/Framesystem.h"
#include "tests/pages/paths/mobile/MobilePageFixture.h"

#include <cstring>

namespace {

using MobileProviderList = MobilePageTest;

// Statuses 1 and 2 go to the current list, 0 and 3 to the further one, and the lines keep record
// order, slot 1 before slot 4. Slot 5 falls out by its status, slot 6 by its empty name although
// status 1 would list it.
TEST_F(MobileProviderList, CurrentProvidersAreListedAndTakenOver) {
    for (const PageCase& c : ApnPages) {
        SCOPED_TRACE(c.name);
        MobilePathPage* page = Open(MobileConfiguration(c.type, c.node, true), c.node);
        GsmPathBlock& block = Path(c.node);
        SetProvider(block, 0, 0, "Unbekannt", 26207);
        SetProvider(block, 1, 2, "Gamma-Netz", 26203);
        SetProvider(block, 2, 3, "Gesperrt", 26208);
        SetProvider(block, 4, 1, "Alpha-Netz", 26201);
        SetProvider(block, 5, 7, "Unsinn", 26209);
        SetProvider(block, 6, 1, "", 26206);
        page->ShowProviderList();

        auto* current = Find<QListWidget>("ListBoxProv");
        auto* further = Find<QListWidget>("ListBoxProv1");
        auto* takeOver = Find<QPushButton>("ButtonUeberneh");
        EXPECT_EQ(Lines(current), (QStringList{"Gamma-Netz", "Alpha-Netz"}));
        EXPECT_EQ(Lines(further), (QStringList{"Unbekannt", "Gesperrt"})) << "no status 7, no unnamed record";
        // Two lines need 2 * 16 = 32 in the further list, while the current list is 36 high for
        // the same count. The button follows the height of the current list with a gap of 10.
        EXPECT_EQ(current->height(), 36);
        EXPECT_EQ(further->height(), 32);
        EXPECT_EQ(takeOver->y(), current->y() + 36 + 10);
        ASSERT_TRUE(takeOver->isEnabled());

        // visualItemRect is in viewport coordinates, so the mouse events must go to the viewport
        // and not to the list itself. The double click takes the line over without the button, and
        // the code also brings the matching provider entry and its APN.
        const QPoint first = current->visualItemRect(current->item(0)).center();
        QTest::mouseClick(current->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(current->viewport(), Qt::LeftButton, {}, first);
        EXPECT_EQ(Value("EditOpCode"), "26203");
        EXPECT_EQ(Value("CBoxPovIni"), "Gamma");
        EXPECT_EQ(Value("EditTxtApn"), "apn.gamma");

        current->setCurrentRow(1);
        gui::Click(takeOver);
        EXPECT_EQ(Value("EditOpCode"), "26201");

        // The record changes behind the list, which is not filled again. Take-over therefore has
        // to look at the record's status at the moment of the click: with status 3 the typed 1
        // stays in the field.
        SetProvider(block, 4, 3, "Alpha-Netz", 26201);
        Retype(Find<Edit>("EditOpCode"), "1");
        gui::Click(takeOver);
        EXPECT_EQ(Value("EditOpCode"), "1") << "the record is forbidden now";

        gui::Click(Find<QPushButton>("ButtonFixProv"));
        EXPECT_EQ(current->count(), 0);
        EXPECT_EQ(further->count(), 0);
        EXPECT_FALSE(takeOver->isEnabled());
    }
}

TEST_F(MobileProviderList, OnlyForbiddenProvidersCannotBeTakenOver) {
    MobilePathPage* page = Open(MobileConfiguration(11, NodeUmts, true), NodeUmts);
    GsmPathBlock& block = Path(NodeUmts);
    // Six lines would need 6 * 16 = 96, which the cap cuts to 80. The codes run from 26200 to
    // 26205, so a forbidden record that slipped through would show in the code field.
    for (int i = 0; i < 6; ++i) {
        SetProvider(block, i, 3, "Gesperrt", 26200 + i);
    }
    page->ShowProviderList();
    auto* further = Find<QListWidget>("ListBoxProv1");
    EXPECT_EQ(further->count(), 6);
    EXPECT_EQ(further->height(), 80) << "16 per line, at most 80";
    EXPECT_EQ(Find<QListWidget>("ListBoxProv")->count(), 0);
    auto* takeOver = Find<QPushButton>("ButtonUeberneh");
    EXPECT_FALSE(takeOver->isEnabled());
    // The list needs the focus first, because the clearing checked at the end depends on losing
    // it.
    gui::MoveFocus(further);
    further->setCurrentRow(2);
    gui::Click(takeOver);
    EXPECT_EQ(Value("EditOpCode"), "");
    gui::MoveFocus(Find<QWidget>("EditOpCode"));
    EXPECT_TRUE(further->selectedItems().isEmpty()) << "leaving the list clears its selection";
}

// The name fills its 17 bytes with no terminating zero, so the reader must stop at the size of the
// field. The pad bytes X and the code 0x41414141, four letters A in memory, would show up in the
// line if it read on into them.
TEST_F(MobileProviderList, NameIsReadWithinItsSeventeenBytes) {
    MobilePathPage* page = Open(MobileConfiguration(7, NodeGprs, true), NodeGprs);
    ProviderEntry& entry = Path(NodeGprs).ProviderTable[0];
    entry.ProviderStatus = 2;
    std::memset(entry.ProviderName, 'N', sizeof entry.ProviderName);
    std::memset(entry.Pad, 'X', sizeof entry.Pad);
    entry.ProviderCode = 0x41414141;
    page->ShowProviderList();
    EXPECT_EQ(Lines(Find<QListWidget>("ListBoxProv")), QStringList{QString(17, 'N')});
}

// Back returns the switch to the state the page was opened with, and the lists follow that state.
// With the path off they are emptied and take-over is locked, with it on the one current and the
// one further line remain.
TEST_F(MobileProviderList, BackWithThePathOffClearsTheLists) {
    struct Case {
        const char* name;
        int type;
        int node;
        bool on;
    };
    const Case cases[] = {
        {"GPRS off", 7, NodeGprs, false},
        {"UMTS off", 11, NodeUmts, false},
        {"GPRS on", 7, NodeGprs, true},
        {"UMTS on", 11, NodeUmts, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MobilePathPage* page = Open(MobileConfiguration(c.type, c.node, c.on), c.node);
        SetProvider(Path(c.node), 0, 2, "Gamma-Netz", 26203);
        SetProvider(Path(c.node), 1, 0, "Unbekannt", 26207);
        page->ShowProviderList();
        // Index 0 is off and 1 is on, so this picks the opposite of the loaded state and gives
        // Back a change to undo.
        Choose(Find<ComboBox>(c.node == NodeUmts ? "CBoxUmtsActiv" : "CBoxGSMActiv"), c.on ? 0 : 1);
        form->BitBtnBackClick();
        EXPECT_EQ(Value(c.node == NodeUmts ? "CBoxUmtsActiv" : "CBoxGSMActiv"),
                  Text("FrameWeg", c.on ? "2WegEnabled" : "2WegDisabled"));
        EXPECT_EQ(Find<QListWidget>("ListBoxProv")->count(), c.on ? 1 : 0);
        EXPECT_EQ(Find<QListWidget>("ListBoxProv1")->count(), c.on ? 1 : 0);
        EXPECT_EQ(Find<QPushButton>("ButtonUeberneh")->isEnabled(), c.on);
    }
}

// The serial port words of the modem: written into a free port or one holding the modem, cleared only
// in a port holding it.
TEST_F(MobileProviderList, ModemSerialPortWords) {
    // The fields function and baud are the port words before the switch is used, storedFunction
    // and storedBaud those after storing. UMTS works on COM2, the other nodes here on COM3.
    struct Case {
        const char* name;
        int type;
        int node;
        int function;
        int baud;
        bool on;
        int storedFunction;
        int storedBaud;
    };
    // The modem's own words are 8 and 3 on COM2. On COM3 they are function 3 with baud 1 for type
    // 1, or baud 3 for types 7 and 8. The type 8 case is recognised by its function word alone, so
    // its baud goes from 2 to 3. Function 4 with baud 1 stays, although that baud equals the
    // modem's.
    const Case cases[] = {
        {"UMTS on, free COM2", 11, NodeUmts, 0, 0, true, 8, 3},
        {"UMTS off, COM2 holds it", 11, NodeUmts, 8, 3, false, 0, 0},
        {"UMTS on, COM2 holds the panel", 11, NodeUmts, 6, 2, true, 6, 2},
        {"UMTS off, COM2 holds the panel", 11, NodeUmts, 6, 2, false, 6, 2},
        {"GSM on, free COM3", 1, NodeGsm, 0, 0, true, 3, 1},
        {"GPRS on, free COM3", 7, NodeGprs, 0, 0, true, 3, 3},
        {"GPRS on, COM3 holds it with an old baud", 8, NodeGprs, 3, 2, true, 3, 3},
        {"GSM off, COM3 holds it", 1, NodeGsm, 3, 1, false, 0, 0},
        {"GSM off, COM3 serial interface", 1, NodeGsm, 4, 1, false, 4, 1},
        {"GSM on, COM3 serial interface", 1, NodeGsm, 4, 1, true, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened in the opposite state, so that choosing the wanted one is a real change. The port
        // words below are written through a reference into this configuration, which must happen
        // before Open takes it.
        Configuration configuration = MobileConfiguration(c.type, c.node, !c.on);
        SystemSettings& settings = configuration.Image.SystemSettings;
        (c.node == NodeUmts ? settings.Com2Function : settings.Com3Function) = c.function;
        (c.node == NodeUmts ? settings.Com2Baud : settings.Com3Baud) = c.baud;
        Open(configuration, c.node);
        Choose(Find<ComboBox>(c.node == NodeUmts ? "CBoxUmtsActiv" : "CBoxGSMActiv"), c.on ? 1 : 0);
        ASSERT_TRUE(form->StoreActiveFrame());
        const SystemSettings& stored = form->WorkingImage.SystemSettings;
        EXPECT_EQ(c.node == NodeUmts ? stored.Com2Function : stored.Com3Function, c.storedFunction);
        EXPECT_EQ(c.node == NodeUmts ? stored.Com2Baud : stored.Com3Baud, c.storedBaud);
    }
}

// Function 4 on COM3 is not the modem, so switching GSM off must leave both words alone. The
// system page opened afterwards reads them back and shows baud code 2 as 19200.
TEST_F(MobileProviderList, SerialInterfaceOnCom3SurvivesSwitchingGsmOff) {
    Configuration configuration = MobileConfiguration(1, NodeGsm, true);
    configuration.Image.SystemSettings.Com3Function = 4;
    configuration.Image.SystemSettings.Com3Baud = 2;
    Open(configuration, NodeGsm);
    Choose(Find<ComboBox>("CBoxGSMActiv"), 0);
    LeaveToSystemPage();
    auto* system = dynamic_cast<TFrame_System*>(form->ActiveFrame());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(Value("CBoxCom3"), Text("FrameSystem", "Com_Serial"));
    EXPECT_EQ(Value("CBoxbaudR3"), "19200");
}

// A last result of 5 stands for the cancelled window. The UMTS page then keeps its lists and sets
// the result back to 0, while the GPRS page empties the lists regardless and leaves the 5
// standing.
TEST_F(MobileProviderList, RequestEmptiesTheListsUnlessTheTransferWindowWasCancelled) {
    struct Case {
        const char* name;
        int type;
        int node;
        int lastResult;
        bool emptied;
        int lastResultAfter;
    };
    const Case cases[] = {
        {"GPRS", 7, NodeGprs, 0, true, 0},
        {"GPRS ignores a cancel", 7, NodeGprs, 5, true, 5},
        {"UMTS", 11, NodeUmts, 0, true, 0},
        {"UMTS cancelled", 11, NodeUmts, 5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MobilePathPage* page = Open(MobileConfiguration(c.type, c.node, true), c.node);
        SetProvider(Path(c.node), 0, 1, "Alpha-Netz", 26201);
        page->ShowProviderList();
        // Set before the click, because the button's handler acts on the value it finds.
        form->LastResult = c.lastResult;
        gui::Click(Find<QPushButton>("ButtonFixProv"));
        EXPECT_EQ(Find<QListWidget>("ListBoxProv")->count(), c.emptied ? 0 : 1);
        EXPECT_EQ(Find<QPushButton>("ButtonUeberneh")->isEnabled(), !c.emptied);
        EXPECT_EQ(form->LastResult, c.lastResultAfter);
    }
}

TEST_F(MobileProviderList, BackReloadsTheEmbeddedPppTargets) {
    for (const PageCase& c : ApnPages) {
        SCOPED_TRACE(c.name);
        Configuration configuration = MobileConfiguration(c.type, c.node, true);
        // Written before Open, so the name belongs to the state that Back returns to.
        SetText(configuration.Image.PppTargetTable[0].Name, "Provider");
        MobilePathPage* page = Open(configuration, c.node);
        // The pointer is used again after Back, so the reload has to refill the existing row and
        // must not replace its controls.
        Edit* name = page->PppFrame->PppTargetRows[0]->EditName1;
        EXPECT_EQ(name->text(), "Provider");
        Retype(name, "Anders");
        form->BitBtnBackClick();
        EXPECT_EQ(name->text(), "Provider");
    }
}

} // namespace
