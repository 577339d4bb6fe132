// The service view on the real main window: construction, LEDs and legends, signal bars, the node
// panel of each node kind, command enabling, the remote-configuration LED and the alarm-box layout.
#include "service/Framehlpdsk.h"
#include "link/ManualSessionClock.h"
#include "service/LedImages.h"
#include "service/SignalBar.h"
#include "tests/service/ServiceViewFixture.h"
#include "tests/support/PageHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Adds helpers for reading widget state and for selecting a node to the fixture. The tests build
// the frame with Open, mostly after preparing settings, configuration or form flags, then read the
// widgets back by object name.
class ServiceView : public ServiceViewFixture {
protected:
    // Asks whether the widget would appear if the frame were on screen, so it works while the main
    // window is never shown. A hidden parent between widget and frame also makes this false, which
    // is why a button inside a hidden panel counts as not shown.
    bool Shown(const char* name) const { return Find(name)->isVisibleTo(frame); }
    // A disabled parent disables its children too, so false may come from the group box or panel
    // around the widget.
    bool Enabled(const char* name) const { return Find(name)->isEnabled(); }

    // A service tree of a root and one node, the node selected, as the main window shows it.
    void SelectNode(const QString& caption) {
        QTreeWidget* tree = form->TreeViewHlpdsk;
        tree->clear();
        auto* root = new QTreeWidgetItem(tree, {"Root"});
        auto* node = new QTreeWidgetItem(root, {caption});
        tree->setCurrentItem(node);
    }
    // Puts the board number in the caption, so kind 26 on board 1 becomes "(1) " plus its tree
    // text. The node is selected before ShowNodePanel runs because the panel code takes the board
    // from the selected caption, while the kind comes from the name passed in.
    void ShowNode(int kind, int board = 1) {
        const QString name = form->Texts.TreeTexts[kind];
        SelectNode(QString("(%1) %2").arg(board).arg(name));
        frame->SetControlsEnabled(true);
        frame->ShowNodePanel(name, 1);
    }
    // Rewrites the whole settings file with a fixed log section and the given lines under [GSM].
    // Each line passed in brings its own CR LF. Call it before Open, since the signal bars take
    // their limits and backgrounds from it when the frame is built.
    void WriteSettings(const std::string& gsm) {
        TempDir::WriteFile(dir / "KorvelNG.ini", "[Log]\r\nAktiv=0\r\n[GSM]\r\n" + gsm);
    }
};

TEST_F(ServiceView, NewFrameShowsEveryLedGreyTheLegendsInTheirColoursAndTheConnectButton) {
    // No link exists yet and no node is selected, so what follows is the state left by
    // construction alone.
    Open();
    const QStringList leds = {"ImageLEDLine1",    "ImageLEDLine16", "ImageLEDPort1",    "ImageLEDPort10",
                              "ImageLedAlWartes", "ImageLedClock",  "ImageLEDKeyAvail", "ImageZiel1R4",
                              "ImageIpNTP",       "ImageLedKey1",   "ImageStsVbCheck",  "ImageBer0",
                              "ImageBer15",       "ImageSaboAktiv", "ImageGate5",       "ImageLEDALarmBox",
                              "ImageLedWeg2",     "ImageRemoteCfg"};
    for (const QString& name : leds) {
        EXPECT_EQ(ColourOf(Find<QLabel>(qPrintable(name))), "grey") << name.toStdString();
    }
    // Legend pictures explain the colours and therefore carry a fixed colour from the start,
    // unlike the status LEDs above, which start grey until a state arrives.
    const std::vector<std::pair<const char*, const char*>> legends = {
        {"ImageLedRuhe", "green"},
        {"ImageLedOffen", "green"},
        {"ImageLedOk", "green"},
        {"ImageLedAusgeloest", "red"},
        {"ImageLedGeschlossen", "red"},
        {"ImageLedStoerung", "red"},
        {"ImageLedInaktiv", "grey"},
        {"ImageLedSim", "blue"},
        {"ImageTreeOK", "green"},
        {"ImageTreeStoe", "yellow"},
        {"ImageTreeInaktiv", "grey"},
        {"ImageTreeAusge", "red"},
        {"ImageLedLineTrouble", "yellow"},
        {"ImageMitDhcp", "green"},
        {"ImageOhneDhcp", "blue"},
        {"ImageSysCheckaktiv", "blue"},
        {"ImageSysCheckOK", "green"},
        {"ImageSysCheckError", "red"},
        {"ImageSysCheckNotAvail", "yellow"},
        {"ImageInbaktiv", "blue"},
        {"ImageInbOk", "green"},
        {"ImageInbError", "red"},
        {"ImageInbNotAvail", "yellow"},
        {"ImageMitDhcp1", "green"},
        {"ImageOhneDhcp1", "blue"},
        {"ImageLEDAufbau", "yellow"},
        {"ImageLedInaktiv1", "grey"},
        {"ImageSysCheckDefault", "grey"},
        {"ImageSysCheckDefault1", "grey"},
        {"ImageLEDUnscharf", "red"},
        {"ImageSBereit", "yellow"},
        {"ImageLEDScharf", "green"},
        {"ImageMitDhcp2", "green"},
        {"ImageOhneDhcp2", "blue"},
        {"ImageOKWeg", "green"},
        {"ImageGestoertWeg", "red"},
        {"ImageInaktivWeg", "grey"},
        {"ImageAufbauWeg", "yellow"},
        {"ImageLedInaktiv2", "grey"},
    };
    for (const auto& [name, colour] : legends) {
        EXPECT_EQ(ColourOf(Find<QLabel>(name)), colour) << name;
    }
    // One button serves for connecting and disconnecting. It starts with the connect caption and
    // stays disabled until EnableCommands releases it.
    EXPECT_EQ(Find<QPushButton>("ButtonTrennen")->text(), Text("HlpDsk", "ButtonVerb"));
    EXPECT_FALSE(Enabled("ButtonTrennen"));
    EXPECT_FALSE(Find<QTabWidget>("PageControl1")->isTabVisible(1));
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 0);
    EXPECT_EQ(Find<QLabel>("LabelTreeStoe")->text(), Text("HlpDsk", "LabelStoerung"));
    EXPECT_EQ(Find<QLabel>("LabelPortInv7")->text(), Text("HlpDsk", "LabelInvert"));
    EXPECT_EQ(Find<QPushButton>("ButBlockAufh3")->text(), Text("HlpDsk", "BBlockAufheben"));
    EXPECT_EQ(Find<QPushButton>("Button2WegStoer")->text(), Text("HlpDsk", "ButtonTxtStoe"));
    EXPECT_EQ(Find<QCheckBox>("CheckBox1")->text(), Text("FormTerm", "StopRefresh"));
    EXPECT_EQ(Find<QLabel>("LabelWeg1")->text(), "---");
    // The customer name's second row takes the hidden serial-number line; the configuration line
    // stays below it.
    EXPECT_GT(Find("LabelKonfiguriertWert")->y(), Find("LabelKundeWert")->geometry().bottom());
    EXPECT_EQ(Find("LabelKonfiguriert")->y(), Find("LabelKonfiguriertWert")->y());
    EXPECT_EQ(Find("ScrollBoxDetailWeg")->pos(), Find("PageControl1")->pos() + QPoint(6, 26)) << "the path details";
    EXPECT_EQ(Find("PanelSysCheck")->pos(), QPoint(3, 28));
    EXPECT_EQ(frame->VersionThreshold, 431);
    EXPECT_EQ(frame->VirtualHalf, 1);
    EXPECT_EQ(frame->IoLineTable[15], 255);
    EXPECT_EQ(form->HelpContext, 11);
    // Two timers are enabled from the start, but the one for the display has no interval yet and
    // so does not fire. The traffic timer waits for StartTrafficTimer.
    EXPECT_TRUE(frame->TimerWartung->Enabled());
    EXPECT_TRUE(frame->TimerHlpDskTerm->Enabled());
    EXPECT_FALSE(frame->TimerHlpDskTraffic->Enabled());
    // A lookup of an unknown text key is recorded, so an empty list means the fixture's language
    // file covers what construction reads.
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

TEST_F(ServiceView, TimersRunOnTheClockAndTheDisplayTimerFiresOnlyWithAnInterval) {
    Open();
    // The cast to a reference throws if the frame took its timer from anywhere but the manual
    // clock, so the test cannot pass by waiting on real time.
    auto& term = dynamic_cast<ManualSessionClock::Timer&>(*frame->TimerHlpDskTerm);
    auto& maintenance = dynamic_cast<ManualSessionClock::Timer&>(*frame->TimerWartung);
    // The maintenance timer has a period of 60000 ms: nothing at 59999, one shot at 60000.
    clock.Advance(59999);
    EXPECT_EQ(term.Fired(), 0); // enabled with interval 0
    EXPECT_EQ(maintenance.Fired(), 0);
    clock.Advance(1);
    EXPECT_EQ(maintenance.Fired(), 1);
    frame->SetDisplayTimer(500);
    clock.Advance(500);
    EXPECT_EQ(term.Fired(), 1);
    // Interval 0 silences the display timer again. The 5000 ms that follow would have held ten
    // shots at the old 500 ms.
    frame->SetDisplayTimer(0);
    clock.Advance(5000);
    EXPECT_EQ(term.Fired(), 1);
    frame->StartTrafficTimer();
    clock.Advance(4000);
    // A second start must not restart the period. If it did, the timer would be due 5000 ms from
    // here and would not have fired after the next 1000 ms.
    frame->StartTrafficTimer(); // keeps running: fires at 5000 after the first start
    clock.Advance(1000);
    EXPECT_EQ(dynamic_cast<ManualSessionClock::Timer&>(*frame->TimerHlpDskTraffic).Fired(), 1);
    frame->StopTrafficTimer();
    EXPECT_FALSE(frame->TimerHlpDskTraffic->Enabled());
}

// Text is joined to the last line until a newline opens a new one. "Hallo" plus " Welt\nzweite"
// gives two lines; replacing "zweite" by "zweite Zeile\ndritte" then gives three, and LastLogLine
// returns only the part after the final newline.
TEST_F(ServiceView, TextLogContinuesItsLastLine) {
    Open();
    EXPECT_EQ(frame->LastLogLine(), "");
    frame->ReplaceLastLogLine("Hallo");
    frame->AppendLogText(" Welt\nzweite");
    EXPECT_EQ(frame->LastLogLine(), "zweite");
    frame->ReplaceLastLogLine(frame->LastLogLine() + " Zeile\ndritte");
    EXPECT_EQ(frame->RichEditHlpDsk->toPlainText(), "Hallo Welt\nzweite Zeile\ndritte");
    EXPECT_EQ(frame->LastLogLine(), "dritte");
}

TEST_F(ServiceView, TreeNodesShowTheSharedTreeImages) {
    Open();
    QTreeWidgetItem node;
    // Index 5 is the last of the six tree images. SetTreeImage stores the index under its own role
    // as well as setting the icon, so code can read the state back without comparing pictures.
    LedImages::SetTreeImage(node, 5);
    EXPECT_EQ(node.data(0, LedImages::TreeImageRole).toInt(), 5);
    const QImage picture = node.icon(0).pixmap(16, 16).toImage();
    // The middle of the 16 by 16 picture lies inside the coloured area, away from its border.
    EXPECT_EQ(picture.pixelColor(8, 8), QColor(255, 255, 0));
    EXPECT_EQ(LedImages::Tree().size(), 6u);
    EXPECT_EQ(LedImages::Led().size(), 11u);
}

// While it is open the frame hides the main picture and sets help context 11. Its destructor must
// undo both and clear the form's two pointers to it, otherwise the form would keep dangling
// pointers.
TEST_F(ServiceView, DestroyingTheFrameGivesTheMainWindowItsPictureAndHelpContextBack) {
    form->ImageMain->setVisible(true);
    Open();
    EXPECT_FALSE(form->ImageMain->isVisibleTo(form.get()));
    delete frame;
    EXPECT_TRUE(form->ImageMain->isVisibleTo(form.get()));
    EXPECT_EQ(form->HelpdeskFrame, nullptr);
    EXPECT_EQ(form->ServiceViewWindow, nullptr);
    EXPECT_EQ(form->HelpContext, 1);

    // The second round starts with the picture hidden. The frame has to restore the visibility it
    // found, not simply show the picture.
    form->ImageMain->setVisible(false);
    Open();
    delete frame;
    EXPECT_FALSE(form->ImageMain->isVisibleTo(form.get())); // it was hidden before
}

TEST_F(ServiceView, TheDispatcherClosesTheRealFrameThroughTheViewInterface) {
    // QPointer turns null when the object is destroyed, so the test can ask about the frame after
    // its deletion without touching freed memory.
    QPointer<TFrame_HlpDsk> view = &Open();
    form->SessionCommand(7);
    // No event loop runs here, so a deletion posted with deleteLater would stay in the queue.
    // Sending the DeferredDelete events by hand carries it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(form->HelpdeskFrame, nullptr);
    EXPECT_EQ(form->ServiceViewWindow, nullptr);
}

// Lines for the [GSM] section and the pixel widths expected for both groups of bars.
struct BarCase {
    std::string settings;
    int red, yellow, green;
};

TEST_F(ServiceView, SignalBarSegmentsStartAtOneEdgeWithTheWidthsOfTheirLimits) {
    // The widths come to 1.5 pixels per unit: 30 gives 45, 38 gives 57 and 100 gives 150. A limit
    // that is not a number falls back to the same width as a missing one, 30 for red, and leaves
    // the other two limits alone. The bytes C3 BC are the UTF-8 form of the umlaut in the key.
    const BarCase cases[] = {
        {"Rot=30\r\nGelb=38\r\nGr\xC3\xBCn=100\r\n", 45, 57, 150},
        {"Rot=abc\r\nGelb=38\r\nGr\xC3\xBCn=100\r\n", 30, 57, 150},
        {"", 30, 60, 150},
    };
    for (const BarCase& c : cases) {
        WriteSettings(c.settings);
        Open();
        for (const auto& [red, yellow, green] :
             {std::tuple{"PanelRed", "PanelYellow", "PanelGreen"},
              std::tuple{"PanelUmtsRed", "PanelUmtsYellow", "PanelUmtsGreen"}}) {
            const QWidget* r = Find(red);
            EXPECT_EQ(r->width(), c.red) << c.settings;
            EXPECT_EQ(Find(yellow)->width(), c.yellow) << c.settings;
            EXPECT_EQ(Find(green)->width(), c.green) << c.settings;
            // The segments share their left edge and each width counts from there, so they
            // overlap. In the first case yellow shows only from 45 to 57 and green from 57 to 150.
            EXPECT_EQ(Find(yellow)->x(), r->x());
            EXPECT_EQ(Find(green)->x(), r->x());
            // Red lies in front of yellow, yellow in front of green.
            const QObjectList& order = r->parentWidget()->children();
            EXPECT_LT(order.indexOf(Find(yellow)), order.indexOf(r));
            EXPECT_LT(order.indexOf(Find(green)), order.indexOf(Find(yellow)));
        }
        // Deleting the frame lets the next Open build a new one that reads the settings just
        // written.
        delete frame;
    }
}

// Modes 0, 1 and 2 give red a dark red, a grey and a cream background, on both groups of bars.
// Yellow keeps mode 1 throughout, and green has no key here, which gives it the dark shade of its
// own colour.
TEST_F(ServiceView, SegmentBackgroundsFollowTheirModes) {
    const std::vector<std::pair<std::string, QColor>> cases = {
        {"0", QColor(128, 0, 0)}, {"1", QColor(128, 128, 128)}, {"2", QColor(255, 251, 240)}};
    for (const auto& [mode, colour] : cases) {
        WriteSettings("RotHinterg=" + mode + "\r\nGelbHinterg=1\r\n");
        Open();
        EXPECT_EQ(Find<SignalBar>("PanelRed")->Background(), colour) << mode;
        EXPECT_EQ(Find<SignalBar>("PanelUmtsRed")->Background(), colour) << mode;
        EXPECT_EQ(Find<SignalBar>("PanelYellow")->Background(), QColor(128, 128, 128));
        EXPECT_EQ(Find<SignalBar>("PanelGreen")->Background(), QColor(0, 128, 0));
        delete frame;
    }
}

// What a node kind shows: the eight panels of the panel mask, port buttons 1-4, port LEDs 1-2 and the
// extra controls.
struct NodeCase {
    int kind;
    int panelVariant;
    int sixteenLines;
    int remote;
    int panels;
    int portButtons;
    int portLeds;
    std::vector<const char*> extras;
    int boardCode;
};

// The position in this array is the bit number in NodeCase::panels, so reordering the names
// changes the meaning of the masks in the table.
constexpr const char* PanelBits[] = {"PanelPortLed5_8",  "PanelPortLed4",   "PanelPortLed3",
                                     "PanelLineLed9_15", "PanelLineLed2_8", "PanelLineBu9_15",
                                     "PanelLineBu3_8",   "PanelLineBu1_2"};
// Each name here is checked for each row, which also catches an extra that shows where it should
// not.
constexpr const char* Extras[] = {"PanelLineLed16",  "PanelPort9_10", "ButtonSim",
                                  "ButtonZAJUpload", "ButtonVirt1",   "ButtonVirt2"};

TEST_F(ServiceView, EachNodeKindShowsItsPanelsPortButtonsAndLeds) {
    // Some kinds need more than their number. Kind 26 shows its two extras only with both the
    // sixteen-line option and the board's option bit; the bit alone changes nothing. Kinds 33 and
    // 35 choose their mask by PanelVariant: for 35, variant 1 gives 22, variant 2 gives 254 and
    // variant 0 shows none of the eight panels.
    const NodeCase cases[] = {
        {25, 0, 0, 0, 214, 3, 3, {}, 0},
        {26, 0, 0, 0, 255, 15, 3, {}, 0},
        {26, 0, 1, 1, 255, 15, 3, {"PanelLineLed16", "PanelPort9_10"}, 0},
        {26, 0, 0, 1, 255, 15, 3, {}, 0},
        {27, 0, 0, 0, 4, 7, 3, {"ButtonSim"}, 2},
        {28, 0, 0, 0, 208, 3, 3, {}, 0},
        {29, 0, 0, 0, 208, 3, 3, {}, 0},
        {30, 0, 0, 0, 208, 0, 1, {"ButtonSim"}, 3},
        {31, 0, 0, 0, 252, 0, 3, {"ButtonSim"}, 9},
        {33, 1, 0, 0, 208, 0, 0, {}, 0},
        {33, 2, 0, 0, 248, 0, 0, {"PanelLineLed16"}, 0},
        {34, 0, 0, 0, 24, 0, 0, {"PanelLineLed16", "ButtonVirt1", "ButtonVirt2"}, 0},
        {35, 1, 0, 0, 22, 15, 3, {}, 0},
        {35, 2, 0, 0, 254, 15, 3, {"PanelLineLed16"}, 0},
        {35, 0, 0, 0, 0, 15, 3, {}, 0},
        {37, 0, 0, 0, 255, 15, 3, {}, 0},
        {38, 0, 0, 0, 255, 15, 3, {"PanelLineLed16"}, 0},
        {39, 0, 0, 0, 6, 15, 3, {"ButtonSim", "ButtonZAJUpload"}, 2},
        {13, 0, 0, 0, 0, 15, 3, {}, 0},
    };
    Open();
    // One frame serves the whole table, so each row also checks that the controls shown by the row
    // before are hidden again.
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " variant " << c.panelVariant << " sixteen "
                                        << c.sixteenLines << " remote " << c.remote);
        // These inputs must be in place before ShowNode, which picks the panels from them. Setting
        // NodeBoardCode to 0 keeps the code of the previous row from passing for this row's
        // result.
        frame->PanelVariant = c.panelVariant;
        frame->SixteenLineOption = c.sixteenLines;
        frame->NodeBoardCode = 0;
        // Slot 1 matches the "(1)" that ShowNode writes into the caption by default.
        form->WorkingImage.BoardSlotTable[1].OptionBit = c.remote;
        ShowNode(c.kind);
        for (int bit = 0; bit < 8; ++bit) {
            EXPECT_EQ(Shown(PanelBits[bit]), ((c.panels >> bit) & 1) != 0) << PanelBits[bit];
        }
        for (int button = 0; button < 4; ++button) {
            // isHidden reads the button's own flag only, so the result does not depend on whether
            // a parent is shown.
            EXPECT_EQ(!frame->PortButtons[button]->isHidden(), ((c.portButtons >> button) & 1) != 0)
                << "port button " << button + 1;
        }
        EXPECT_EQ(Shown("ImageLEDPort1"), (c.portLeds & 1) != 0);
        EXPECT_EQ(Shown("ImageLEDPort2"), (c.portLeds & 2) != 0);
        for (const char* extra : Extras) {
            // The names are compared as strings because comparing two const char pointers would
            // compare addresses.
            const bool expected = std::find_if(c.extras.begin(), c.extras.end(), [&](const char* e) {
                                      return std::string(e) == extra;
                                  }) != c.extras.end();
            EXPECT_EQ(Shown(extra), expected) << extra;
        }
        // The simulation button appears for some kinds but stays disabled directly after the node
        // is selected.
        if (Shown("ButtonSim")) {
            EXPECT_FALSE(Enabled("ButtonSim"));
        }
        EXPECT_EQ(frame->SelectedNodeKind, c.kind);
        EXPECT_EQ(frame->NodeBoardCode, c.boardCode);
    }
}

// The order of kinds matters: each one changes heights, labels or positions that the next has to
// set again. PanelLineLed2_8 grows from 20 to 122 between kinds 30 and 31, and PanelLineLed9_15
// shrinks to 20 for kind 31 and returns to 143 for kind 34.
TEST_F(ServiceView, NodeKindLayoutsMoveAndResizeTheirRows) {
    Open();
    ShowNode(30);
    EXPECT_EQ(Find("PanelLineLed2_8")->height(), 20);
    EXPECT_FALSE(Shown("LabelPortTxt2"));
    EXPECT_EQ(Find("ButtonSim")->y(), 120);
    ShowNode(31);
    EXPECT_EQ(Find("PanelLineLed2_8")->height(), 122);
    EXPECT_EQ(Find("PanelLineLed9_15")->height(), 20);
    EXPECT_TRUE(Shown("LabelPortTxt2"));
    EXPECT_EQ(Find("ButtonSim")->y(), 230);
    ShowNode(34);
    EXPECT_FALSE(Shown("LabelBlocken"));
    EXPECT_EQ(Find("PanelLineLed9_15")->height(), 143); // lines 10-15 show again after a MIW3 board
    // The unchanged row keeps the node kind shown before and shows the default masks.
    ShowNode(36);
    // Kind 34 has panel mask 24, which includes PanelLineLed2_8. Its absence now shows that the
    // panels were set anew although SelectedNodeKind did not move.
    EXPECT_EQ(frame->SelectedNodeKind, 34);
    EXPECT_FALSE(Shown("PanelLineLed2_8"));
    EXPECT_TRUE(NotHidden("ButtonPort4"));
    EXPECT_TRUE(form->TreeViewHlpdsk->topLevelItem(0)->isExpanded());
}

TEST_F(ServiceView, ControlsDisabledTurnTheLineAndPortLedsGrey) {
    Open();
    // The LEDs get a state first, so that grey afterwards is a real change. Sixteen line LEDs and
    // port LEDs 1 to 8 make up the 24 that are reset; port LED 9 keeps its red.
    frame->SetLed(frame->LineLedImages[15], 2);
    frame->SetLed(Find<QLabel>("ImageLEDPort8"), 3);
    frame->SetLed(Find<QLabel>("ImageLEDPort9"), 3);
    frame->SetControlsEnabled(false);
    EXPECT_EQ(ColourOf(frame->LineLedImages[15]), "grey");
    EXPECT_EQ(ColourOf(Find<QLabel>("ImageLEDPort8")), "grey");
    EXPECT_EQ(ColourOf(Find<QLabel>("ImageLEDPort9")), "red"); // beyond the first 24
    EXPECT_FALSE(Enabled("GroupBoxPorts"));
    EXPECT_FALSE(frame->LineButtons[0]->isEnabled());
    // Enabling reaches the group box and the line buttons again. The LED colours are not checked
    // here.
    frame->SetControlsEnabled(true);
    EXPECT_TRUE(Enabled("GroupBoxPorts"));
    EXPECT_TRUE(frame->LineButtons[14]->isEnabled());
}

// The version appears only for a board with type code 16 whose number can be read from the
// caption. Major 2 and minor 5 give "2.05", minor 15 gives "2.15": the minor part is padded to two
// digits and the middle value 7 is left out. Type code 9, the caption "(x)" and board 16 give
// dashes.
TEST_F(ServiceView, ZajUploadCaptionCarriesTheBoardVersion) {
    Open();
    struct Case {
        QString caption;
        int code;
        std::uint16_t major, minor;
        QString version;
    };
    const Case cases[] = {
        {"(3) ", 16, 2, 5, "2.05"}, {"(3) ", 16, 2, 15, "2.15"}, {"(3) ", 9, 2, 5, "---"},
        {"(x) ", 16, 2, 5, "---"},  {"(16) ", 16, 2, 5, "---"},
    };
    const QString name = form->Texts.TreeTexts[39];
    for (const Case& c : cases) {
        // Only the entries of board 3 are filled, so a version in the caption proves that the
        // board number was taken from "(3)".
        frame->BoardTypeCodes[3] = static_cast<std::uint16_t>(c.code);
        frame->BoardVersions[3] = {c.major, 7, c.minor};
        // The placeholder stands in the middle of the text, so the check also covers the words on
        // both sides of it.
        frame->Texts.ButtonZAJUpload = "Laden %1 jetzt";
        SelectNode(c.caption + name);
        // SelectNode is called directly instead of ShowNode because the caption prefix itself is
        // under test.
        frame->ShowNodePanel(name, 1);
        EXPECT_EQ(Find<QPushButton>("ButtonZAJUpload")->text(), "Laden " + c.version + " jetzt")
            << c.caption.toStdString();
    }
}

// EnableCommands decides from several states at once: its argument, the kind of link, the kinds of
// the two paths, the configuration and the service centre flags. The test changes these step by
// step on one frame and calls it again after each change.
TEST_F(ServiceView, CommandsFollowTheLocalLinkAndTheServiceCentreMode) {
    Open();
    frame->EnableCommands(true);
    EXPECT_TRUE(Enabled("ButtonHistorie"));
    EXPECT_TRUE(Enabled("ButtonDebug"));
    EXPECT_TRUE(frame->PortButtons[9]->isEnabled());
    EXPECT_TRUE(frame->UnblockButtons[15]->isEnabled());
    EXPECT_FALSE(Enabled("ButtonSaboRueck")); // over TCP
    EXPECT_TRUE(Enabled("ButtonTrennen"));
    EXPECT_FALSE(Enabled("ButtonAbbruch"));
    EXPECT_FALSE(Enabled("ButtonBL16")); // no panel interface in the configuration
    // Over a local link the sabotage reset becomes available; the rule is applied by the
    // EnableCommands call that follows.
    frame->SetLocalLink(true);
    frame->EnableCommands(true);
    EXPECT_TRUE(Enabled("ButtonSaboRueck"));

    // Path 1 ISDN keeps its detail button as it was; a GSM path 2 follows.
    frame->Path1Kind = 1;
    frame->Path2Kind = 3;
    // Both buttons start enabled, so the false below can only alter the one that follows the
    // commands.
    Find("ButtonDetails1Weg")->setEnabled(true);
    Find("ButtonDetails2Weg")->setEnabled(true);
    frame->EnableCommands(false);
    EXPECT_TRUE(Enabled("ButtonDetails1Weg"));
    EXPECT_FALSE(Enabled("ButtonDetails2Weg"));
    EXPECT_FALSE(Enabled("ButtonHistorie"));
    // Disabling the commands leaves disconnecting possible and also releases the abort button.
    EXPECT_TRUE(Enabled("ButtonTrennen"));
    EXPECT_TRUE(Enabled("ButtonAbbruch"));

    // A panel interface in the configuration is what lets ButtonBL16 follow the commands; without
    // it the button stayed disabled above.
    form->WorkingImage.SystemFlagsTail.PanelInterface = 2;
    form->ServiceCenterMode = true;
    // With both form flags set, the two buttons end up the other way round from the first call
    // although the argument is again true: disconnecting is disabled, aborting is enabled, and the
    // terminal is withheld.
    form->GofDevice = true;
    frame->EnableCommands(true);
    EXPECT_FALSE(Enabled("ButtonTrennen"));
    EXPECT_TRUE(Enabled("ButtonAbbruch"));
    EXPECT_FALSE(Enabled("ButtonTerminal"));
    EXPECT_TRUE(Enabled("ButtonBL16"));
    form->ServiceCenterMode = false;
}

// One configuration type and access mode with a single right in one table, and the colour the LED
// must take.
struct RemoteCase {
    int configType;
    int mode;
    const char* table; // the table that holds one access right
    const char* colour;
};

// The LED is green only if the mode is on and the right sits in a table that counts for the type.
// Type 1 looks at ISDN and GSM but not at IP, so the same single right gives green or grey
// depending on its table; with mode 0 it is grey in any case.
TEST_F(ServiceView, RemoteConfigurationLedFollowsTheTypesTablesAndTheChoice) {
    const RemoteCase cases[] = {
        {1, 1, "Isdn", "green"}, {1, 1, "Gsm", "green"}, {1, 1, "Ip", "grey"},    {1, 0, "Isdn", "grey"},
        {4, 1, "Pstn", "green"}, {6, 1, "Gsm", "grey"},  {9, 1, "Ip", "green"},   {10, 1, "Gsm", "green"},
        {2, 1, "Ip", "green"},   {0, 1, "Pstn", "grey"}, {11, 1, "Isdn", "grey"},
    };
    for (const RemoteCase& c : cases) {
        // Each row starts from a new configuration, so the right set by the row before does not
        // carry over.
        Configuration configuration = ConfigurationOfType(c.configType);
        configuration.Options.RemoteAccessMode = c.mode;
        const std::string table = c.table;
        if (table == "Isdn") {
            // The rights sit at different entries and in different flags, so code that read only
            // the first entry or only one flag would fail.
            configuration.Image.IsdnRemoteTable[7].FlagC = 1;
        } else if (table == "Gsm") {
            configuration.Image.GsmRemoteTable[0].FlagB = 1;
        } else if (table == "Ip") {
            configuration.Image.IpRemoteTable[3].FlagA = 1;
        } else {
            configuration.Image.PstnRemoteTable[2].FlagA = 1;
        }
        // The LED takes its colour while the frame is built, so the configuration has to be loaded
        // before Open.
        Load(configuration);
        Open();
        EXPECT_EQ(ColourOf(frame->ImageRemoteCfg), c.colour)
            << c.configType << " " << c.table << " " << c.mode;
        delete frame;
    }
}

TEST_F(ServiceView, KeyTestIsOfferedOnlyWhenThePathCanCarryIt) {
    struct Case {
        int type, variant, path1Kind, path1State, path2Kind, path2State;
        bool allowed;
    };
    // With variant 2, type 2 needs path 1 in state 1, and type 3 needs its kind 3 path in state 3,
    // one more than the refused 2. Variant 1 refuses the test even with path 1 in state 1.
    const Case cases[] = {
        {2, 2, 1, 0, 4, 0, false}, {2, 2, 1, 1, 4, 0, true},  {5, 2, 1, 2, 0, 0, false},
        {2, 1, 1, 1, 4, 0, false}, {3, 2, 4, 0, 3, 2, false}, {3, 2, 4, 0, 3, 3, true},
    };
    Open();
    auto* key = Find<QCheckBox>("ChBoxKey");
    for (const Case& c : cases) {
        frame->DeviceConfigType = c.type;
        frame->DeviceVariant = c.variant;
        frame->Path1Kind = c.path1Kind;
        frame->Path1State = c.path1State;
        frame->Path2Kind = c.path2Kind;
        frame->Path2State = c.path2State;
        // Starting enabled and ticked makes both outcomes visible: a refused test must also clear
        // the tick, an allowed one must leave it.
        key->setEnabled(true);
        key->setChecked(true);
        frame->EnableCommissioningOptions();
        EXPECT_EQ(frame->KeyTestAllowed, c.allowed) << c.type << "/" << c.path1State;
        EXPECT_EQ(key->isEnabled(), c.allowed);
        EXPECT_EQ(key->isChecked(), c.allowed);
    }
    // Other types leave the key box alone; destinations need a named entry.
    frame->DeviceConfigType = 1;
    key->setEnabled(false);
    frame->EnableCommissioningOptions();
    EXPECT_FALSE(key->isEnabled());
    EXPECT_TRUE(Enabled("ChBoxRoutine"));
    EXPECT_FALSE(Enabled("ChBoxInBZiele"));
    auto* destinations = Find<QComboBox>("CBoxInbZiel1");
    destinations->addItems({"A", "B"});
    // Index 1 of the combo box picks DestinationList[1]. Choosing it is not enough: that entry
    // needs a name before the destination boxes are released.
    destinations->setCurrentIndex(1);
    frame->DestinationList[1].Texts[0] = "Leitstelle";
    frame->EnableCommissioningOptions();
    EXPECT_TRUE(Enabled("ChBoxInBZiele"));
    EXPECT_TRUE(Enabled("ChBoxInBAlleZiele"));
}

TEST_F(ServiceView, AreaRowsShowAndHideTogether) {
    Open();
    // One widget from each of three groups, with numbers from 0 to 15, stands for the whole set of
    // rows.
    frame->ShowAreaRows(true);
    EXPECT_TRUE(NotHidden("LabelBerLi4"));
    EXPECT_TRUE(NotHidden("LabelGerAdr15"));
    EXPECT_TRUE(NotHidden("ButBlockAufh0"));
    frame->ShowAreaRows(false);
    EXPECT_FALSE(NotHidden("LabelBerLi4"));
    EXPECT_FALSE(NotHidden("LabelGerAdr15"));
    EXPECT_FALSE(NotHidden("ButBlockAufh0"));
}

TEST_F(ServiceView, AlarmBoxLayoutHidesItsControlsAndStaysAfterANodeChange) {
    // The mode has to be set before Open because the frame arranges its controls while it is
    // built.
    form->Settings.AlarmBoxMode = 1;
    Open();
    EXPECT_EQ(Find<QGroupBox>("GroupBoxLine")->title(), Text("HlpDsk", "LabelGrpAlarmBox"));
    EXPECT_EQ(Find<QLabel>("LabelLineTxt1")->text(), Text("HlpDsk", "LabelAlarmBox"));
    // The remaining buttons close up into a column with a step of 26 pixels, measured from the
    // first row so that the test does not depend on its absolute position.
    const int top = Find("ButtonAsInBTest")->y();
    EXPECT_EQ(Find("ButtonHistorie")->y(), top);
    EXPECT_EQ(Find("ButtonTerminal")->y(), top + 26);
    EXPECT_EQ(Find("ButtonTrennen")->y(), top + 52);
    EXPECT_EQ(Find("ButtonAbbruch")->y(), top + 78);
    EXPECT_EQ(Find("ButtonClockSet")->y(), Find("ButtonNetzSpgStoer")->y());
    EXPECT_EQ(Find("ImageLedCfg")->y(), Find("ImageLedNetzSpg")->y() + 20);
    EXPECT_EQ(Find("ButtonHistWaySts")->pos(), Find("ButtonEreignisSp")->pos());
    EXPECT_EQ(Find("PanelHistButton")->height(), 100);
    EXPECT_EQ(Find("ImageLedAusgeloest")->x(), Find("ImageLedLineTrouble")->x());
    // Kind 26 normally shows all eight panels, so it is the hardest check that the alarm-box
    // layout wins over the node's own masks.
    ShowNode(26);
    for (const char* name : {"Label1", "ButtonBL1", "PanelLineLed2_8", "PanelPortLed3", "ImageLedNetzSpg",
                             "ButtonDebug", "ImageLedWeg1", "LabelALWarte"}) {
        EXPECT_FALSE(Shown(name)) << name;
    }
    form->Settings.AlarmBoxMode = 0;
}

TEST_F(ServiceView, SpecialFunctionModeNeverShowsTheSabotageReset) {
    // As with the alarm box, the mode must be set before the frame is built.
    form->Settings.SpecialMode = 1;
    Open();
    for (const char* name : {"ButtonSaboRueck", "ImageSaboAktiv", "LabelSaboaktiv"}) {
        EXPECT_FALSE(Shown(name)) << name;
    }
    form->Settings.SpecialMode = 0;
}

TEST_F(ServiceView, CheckBox1MovesTheFocus) {
    Open();
    // A widget has keyboard focus only in the active window, so the form must be shown and
    // activated first; the other tests can do without that.
    gui::ShowActive(form.get());
    auto* box = Find<QCheckBox>("CheckBox1");
    box->show();
    // click() does not move the focus by itself, so both focus changes come from the frame's
    // handler: ticking keeps it on the box, unticking hands it to the text log.
    box->click();
    EXPECT_TRUE(box->hasFocus());
    box->click();
    EXPECT_TRUE(frame->RichEditHlpDsk->hasFocus());
}

// Each open message window locks the two panels, but there is no counting: closing one releases
// them while the other is still visible.
TEST_F(ServiceView, ClosingOneOfTwoMessageWindowsEnablesThePanels) {
    Open();
    frame->ShowMessageWindow("erste");
    frame->ShowMessageWindow("zweite");
    ASSERT_EQ(frame->MessageWindows.size(), 2u);
    EXPECT_FALSE(Enabled("PanelSysCheck"));
    EXPECT_FALSE(Enabled("PanelInbetrieb"));
    EXPECT_TRUE(frame->MessageWindows[1]->RichEditMsg->toPlainText().contains("zweite"));
    // Closing hides the window and leaves it in the list, which is why the same entry can still be
    // read below.
    frame->MessageWindows[1]->Button1->click();
    EXPECT_TRUE(Enabled("PanelSysCheck"));
    EXPECT_TRUE(Enabled("PanelInbetrieb"));
    EXPECT_TRUE(frame->MessageWindows[0]->isVisible());
    EXPECT_FALSE(frame->MessageWindows[1]->isVisible());
}

// A shipped language file: the frame finds every key it reads.
class ServiceViewShippedTexts : public ServiceView {
protected:
    void SetUp() override {
        // The base setup comes first because it prepares the directory and the form; the shipped
        // texts then replace the language file there.
        ServiceView::SetUp();
        std::ifstream in(ShippedLanguageFile(), std::ios::binary);
        // Binary mode on both sides copies the bytes unchanged, including line ends and encoding.
        const std::string shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a test opens the frame.
        std::ofstream(dir / "KorvelNG.txt", std::ios::binary) << shipped;
        // Misses recorded up to here belong to the previous texts and would otherwise count
        // against the shipped file.
        LanguageTexts::ClearMissingKeys();
    }
};

TEST_F(ServiceViewShippedTexts, ReadsNoMissingKey) {
    Open();
    // The message window is opened as well, so that the texts it reads are part of the check.
    frame->ShowMessageWindow("x");
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
    // ShowNodePanel puts the board version in place of %1; a translation without it would drop the
    // version unnoticed.
    EXPECT_TRUE(frame->Texts.ButtonZAJUpload.contains("%1"));
}

} // namespace
