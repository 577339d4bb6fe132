/*
 * Drives the main form's GlobalFkt object and checks what it does to the navigation tree, the main
 * buttons and menus, the customer lock display and the window title. A test writes settings
 * straight into the form's working structures, calls a GlobalFkt function and reads the widgets or
 * tables back. Whole trees are compared as flat lists of depth and text: Nodes flattens the real
 * tree and Expected composes the wanted one. Settings made early in a test stay in force for its
 * later steps, so the order of the steps matters.
 */
#include "shell/Globalfkt.h"

#include "common/LanguageTexts.h"
#include "shell/Main.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/GuiActions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Node kinds by their keys in the language file's [TreeView].
enum Kind {
    // The values index TreeTexts directly, so a changed number silently picks another text.
    Isdn = 1,
    Gsm = 2,
    X31 = 3,
    Tcp = 5,
    Analog = 8,
    Gprs = 11,
    Umts = 12,
    System = 13,
    Paths = 15,
    Targets = 16,
    Customer = 17,
    SysMsg = 18,
    Routine = 19,
    FaultCall = 20,
    Passwords = 21,
    RemoteAccess = 22,
    Lines = 23,
    Ports = 24,
    Owb = 25,
    Ruj = 26,
    Dav = 27,
    PanelUnit = 33,
    VirtualLines = 34,
    HagerDaitem = 35,
    SingleDetector = 36,
    Miw1 = 30,
    // Marks a configuration type without a second path. Expected tests for it before calling Text,
    // which would otherwise read TreeTexts at index -1.
    None = -1,
};

using NodeList = std::vector<std::pair<int, QString>>; // depth and text

class NavigationTreeTest : public ShellFixture {
protected:
    // Gives each test a form with its texts loaded, which Text depends on, and a baseline of one
    // board of type 1 in slot 0. That board is the "(0) " node expected under both the lines and
    // the ports.
    void SetUp() override {
        ShellFixture::SetUp();
        form = std::make_unique<TMainForm>(Directory(), QString());
        form->Texts.Load(LanguageTexts(form->LanguageFilePath()), 0);
        form->WorkingOptionBlock.NslChannelOn = 1;
        form->WorkingOptionBlock.RunningNumbering = 1;
        form->WorkingImage.BoardSlotTable[0].BoardType = 1;
    }

    QString Text(int kind) const { return form->Texts.TreeTexts[kind]; }
    // Board nodes start with their slot in brackets, so slot 3 with Ruj gives "(3) " followed by
    // the Ruj text.
    QString Board(int slot, int kind) const { return QString("(%1) ").arg(slot) + Text(kind); }

    // The iterator visits a parent before its children and siblings from top to bottom. Together
    // with the depth this makes the flat list describe the nesting unambiguously: a node belongs
    // to the nearest earlier entry that is one level higher.
    NodeList Nodes() const {
        NodeList nodes;
        for (QTreeWidgetItemIterator it(form->TreeView); *it != nullptr; ++it) {
            int depth = 0;
            // Counts the ancestors, so the root gets 0, a section such as the ports 1 and a board
            // 2.
            for (const QTreeWidgetItem* parent = (*it)->parent(); parent != nullptr;
                 parent = parent->parent()) {
                ++depth;
            }
            nodes.push_back({depth, (*it)->text(0)});
        }
        return nodes;
    }

    // The parent's text is needed because the same board label occurs under the lines and under
    // the ports. The first match in tree order is returned, a top-level node cannot match, and
    // nullptr means there is no such node.
    QTreeWidgetItem* Find(const QString& text, const QString& parentText) const {
        for (QTreeWidgetItemIterator it(form->TreeView); *it != nullptr; ++it) {
            if ((*it)->text(0) == text && (*it)->parent() != nullptr &&
                (*it)->parent()->text(0) == parentText) {
                return *it;
            }
        }
        return nullptr;
    }

    // Root, customer, system, paths and the paths of the type, then the given main nodes.
    NodeList Expected(int type, int first, int second, std::vector<std::pair<int, int>> rest) const {
        NodeList nodes{{0, form->Texts.ConfigTypeTexts[type]}, {1, Text(Customer)}};
        // The system node is expected only while AlarmBoxMode is 0, so a test must change the
        // setting before it calls Expected.
        if (form->Settings.AlarmBoxMode == 0) {
            nodes.push_back({1, Text(System)});
        }
        nodes.push_back({1, Text(Paths)});
        nodes.push_back({2, Text(first)});
        if (second != None) {
            nodes.push_back({2, Text(second)});
        }
        for (const auto& [depth, kind] : rest) {
            nodes.push_back({depth, Text(kind)});
        }
        return nodes;
    }

    // GoogleTest creates a new fixture object for each test, so changes to the form do not reach
    // the next test.
    std::unique_ptr<TMainForm> form;
};

// Runs the twelve types through one form with all other settings at the baseline. Only the root
// text and the path nodes differ between types. Because the same tree is rebuilt each time, nodes
// left over from the previous type would also fail the comparison.
TEST_F(NavigationTreeTest, NodesOfEveryConfigurationType) {
    // Indexed by ConfigType: type 3 expects Tcp and Gsm under the paths, type 6 only Analog.
    const std::pair<int, int> paths[12] = {{Isdn, X31},   {Isdn, Gsm},   {Isdn, Tcp},    {Tcp, Gsm},
                                           {Analog, Gsm}, {Analog, Tcp}, {Analog, None}, {Tcp, Gprs},
                                           {Isdn, Gprs},  {Tcp, None},   {Gsm, None},    {Umts, Gsm}};
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE(type);
        form->WorkingImage.SystemTypeWords.ConfigType = type;
        form->GlobalFkt->BuildNavigationTree();
        NodeList expected = Expected(type, paths[type].first, paths[type].second,
                                     {{1, Targets},
                                      {1, SysMsg},
                                      {1, Routine},
                                      {1, Passwords},
                                      {1, RemoteAccess},
                                      {1, Lines},
                                      {2, Owb},
                                      {1, Ports},
                                      {2, Owb}});
        // Expected writes plain kind texts, so the two Owb entries get their "(0) " prefix
        // afterwards.
        for (auto& node : expected) { // board nodes carry their slot
            if (node.first == 2 && node.second == Text(Owb)) {
                node.second = Board(0, Owb);
            }
        }
        EXPECT_EQ(Nodes(), expected);
        // isHidden reads the widget's own state, so the check does not need the window to be on
        // screen.
        EXPECT_FALSE(form->TreeView->isHidden());
    }
}

// The tree is laid out in pixels for the window font; no node text may be cut short.
TEST_F(NavigationTreeTest, NodeTextsFitTheTreeForEveryConfigurationType) {
    // Item rectangles are only meaningful once the view has been laid out, hence the shown window
    // here and the event processing after each rebuild.
    gui::ShowActive(form.get());
    QTreeWidget* tree = form->TreeView;
    // This is the margin Qt's styles leave on each side of an item's text. With a metric of 2 it
    // is 3, so a text 100 pixels wide needs an item at least 106 wide.
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    const QFontMetrics metrics(tree->font());
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE(type);
        form->WorkingImage.SystemTypeWords.ConfigType = type;
        form->GlobalFkt->BuildNavigationTree();
        QApplication::processEvents();
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            const QString text = (*it)->text(0);
            // An item under a collapsed parent has an empty rectangle of width 0, so this also
            // fails if a node is not expanded.
            EXPECT_LE(metrics.horizontalAdvance(text) + 2 * margin, tree->visualItemRect(*it).width())
                << text.toStdString();
        }
    }
}

// Three builds on one form, each starting from the settings the previous one left behind.
TEST_F(NavigationTreeTest, ChannelsOptionsAndAlarmBoxMode) {
    form->WorkingImage.SystemTypeWords.ConfigType = 3;
    form->WorkingOptionBlock.NslChannelOn = 0;
    form->GlobalFkt->BuildNavigationTree();
    // With NslChannelOn cleared, the targets, messages, lines and ports all drop out, although
    // slot 0 still holds its board.
    EXPECT_EQ(Nodes(), Expected(3, Tcp, Gsm, {{1, Passwords}, {1, RemoteAccess}}));

    // Turning on the voice channel brings the dropped sections back without NslChannelOn. The
    // three settings change together, so this step does not show which of them adds the single
    // detector or the fault call node.
    form->WorkingOptionBlock.VoiceChannelOn = 1;
    form->WorkingOptionBlock.FeatureBits = 0x20;
    form->WorkingImage.SystemFlagsTail.PanelInterface = 2;
    form->GlobalFkt->BuildNavigationTree();
    NodeList expected = Expected(3, Tcp, Gsm,
                                 {{1, Targets},
                                  {1, SingleDetector},
                                  {1, SysMsg},
                                  {1, Routine},
                                  {1, FaultCall},
                                  {1, Passwords},
                                  {1, RemoteAccess},
                                  {1, Lines}});
    expected.push_back({2, Board(0, Owb)});
    // No board type is set for slot 1 in this test; the node is expected from the panel interface
    // setting alone.
    expected.push_back({2, Board(1, PanelUnit)}); // the panel interface's unit in slot 1
    expected.push_back({1, Text(Ports)});
    expected.push_back({2, Board(0, Owb)}); // with a panel interface only the main board's ports
    EXPECT_EQ(Nodes(), expected);

    form->Settings.AlarmBoxMode = 1;
    form->WorkingImage.SystemFlagsTail.PanelInterface = 0;
    form->GlobalFkt->BuildNavigationTree();
    // The alarm box mode outweighs what is still set from the step before: the voice channel and
    // feature bits remain on, yet the Gsm path, the system node and most sections are gone.
    expected = Expected(3, Tcp, None, {{1, Passwords}, {1, Ports}});
    expected.push_back({2, Board(0, Owb)});
    EXPECT_EQ(Nodes(), expected);
}

TEST_F(NavigationTreeTest, BoardNodesByTheirSlotsAndThePanels) {
    ConfigImage& image = form->WorkingImage;
    image.SystemTypeWords.ConfigType = 9;
    image.SystemSettings.MeldgartLock = 1;
    // Board types map to node kinds here as 1 to Owb, 2 to Ruj, 3 to Dav and 11 to Miw1. Empty
    // slots between them give no node, and the labels keep the real slot numbers.
    image.BoardSlotTable[3].BoardType = 2;
    image.BoardSlotTable[7].BoardType = 2;
    image.BoardSlotTable[9].BoardType = 11;
    image.BoardSlotTable[12].BoardType = 3;
    form->GlobalFkt->BuildNavigationTree();
    // One list serves both sections, since without a panel the lines and the ports show the same
    // boards in slot order.
    const NodeList boards{
        {2, Board(0, Owb)}, {2, Board(3, Ruj)}, {2, Board(7, Ruj)}, {2, Board(9, Miw1)}, {2, Board(12, Dav)}};
    NodeList expected = Expected(9, Tcp, None,
                                 {{1, Targets},
                                  {1, SysMsg},
                                  {1, Routine},
                                  {1, Passwords},
                                  {1, RemoteAccess},
                                  {1, Lines},
                                  {2, VirtualLines}});
    expected.insert(expected.end(), boards.begin(), boards.end());
    expected.push_back({1, Text(Ports)});
    expected.insert(expected.end(), boards.begin(), boards.end());
    EXPECT_EQ(Nodes(), expected);
    EXPECT_TRUE(form->HasDavBoard);
    EXPECT_TRUE(form->HasMiwBoard);

    // A Hager panel on COM3: slot 1 shows the panel's name; only slots 0 and 1 under the ports.
    image.SystemSettings.MeldgartLock = 0;
    image.SystemTypeWords.PanelVariant = 1;
    image.SystemSettings.Com3Function = 6;
    // Removing these two boards lets the check at the end show that HasMiwBoard is worked out
    // again by a build and does not stay set.
    image.BoardSlotTable[12].BoardType = 0;
    image.BoardSlotTable[9].BoardType = 0;
    form->GlobalFkt->BuildNavigationTree();
    const QString hager = "(1) " + form->Texts.HagerBez;
    EXPECT_NE(Find(hager, Text(Lines)), nullptr);
    EXPECT_NE(Find(hager, Text(Ports)), nullptr);
    // Slot 3 still holds its board, so its absence here and its presence under the lines come from
    // the panel setting, not from the table.
    EXPECT_EQ(Find(Board(3, Ruj), Text(Ports)), nullptr);
    EXPECT_NE(Find(Board(3, Ruj), Text(Lines)), nullptr);
    EXPECT_FALSE(form->HasMiwBoard);
}

// The selected board's label exists in both sections, so finding the text again is not enough; the
// rebuild must also return to the right parent.
TEST_F(NavigationTreeTest, SelectionSurvivesARebuildInItsSection) {
    form->WorkingImage.SystemTypeWords.ConfigType = 9;
    form->WorkingImage.BoardSlotTable[3].BoardType = 2;
    form->GlobalFkt->BuildNavigationTree();
    for (const QString& section : {Text(Ports), Text(Lines)}) {
        SCOPED_TRACE(section.toStdString());
        QTreeWidgetItem* board = Find(Board(3, Ruj), section);
        ASSERT_NE(board, nullptr);
        form->TreeView->setCurrentItem(board);
        // In the pass for the ports, the new slot 5 node under the lines pushes the selected node
        // down by one, so restoring by position alone would miss it.
        form->WorkingImage.BoardSlotTable[5].BoardType = 3; // one more node before it
        form->GlobalFkt->BuildNavigationTree();
        ASSERT_NE(form->TreeView->currentItem(), nullptr);
        EXPECT_EQ(form->TreeView->currentItem()->text(0), Board(3, Ruj));
        EXPECT_EQ(form->TreeView->currentItem()->parent()->text(0), section);
        EXPECT_TRUE(form->ChangeTracking);
        // Only the table is reset; the tree keeps its slot 5 nodes until the next build.
        form->WorkingImage.BoardSlotTable[5].BoardType = 0;
    }
    // A node that is gone: the customer node (node 1) is selected.
    form->TreeView->setCurrentItem(Find(Board(3, Ruj), Text(Lines)));
    form->WorkingImage.BoardSlotTable[3].BoardType = 0;
    form->GlobalFkt->BuildNavigationTree();
    EXPECT_EQ(form->TreeView->currentItem()->text(0), Text(Customer));
}

// Building the tree has effects beyond the widget: it fills the range and count tables, indexed by
// slot, and clears line and port entries in the working image that lie past the last board.
TEST_F(NavigationTreeTest, RangesAndTheResetBeyondTheDevice) {
    ConfigImage& image = form->WorkingImage;
    image.BoardSlotTable[2].BoardType = 3;
    form->WorkingOptionBlock.RunningNumbering = 0;
    image.LineTable[5].Kind = 3;
    image.LineTable[60].Kind = 3;
    image.PortTable[40].Function = 7;
    form->GlobalFkt->BuildNavigationTree();
    const BoardRange& dav = form->BoardRangeTable[2];
    EXPECT_EQ(dav.BoardCode, 3);
    // For slot 2 the formula gives 15 * 2 - 6 = 24 and 15 * 2 + 8 = 38, which is 15 lines.
    EXPECT_EQ(dav.FirstLine, 24); // fixed ranges: 15k - 6 .. 15k + 8
    EXPECT_EQ(dav.LastLine, 38);
    EXPECT_EQ(dav.FirstPort, 10);
    EXPECT_EQ(dav.LastPort, 17);
    EXPECT_EQ(form->BoardLineCounts[2], 15);
    EXPECT_EQ(image.LineTable[5].Kind, 3);
    EXPECT_EQ(image.LineTable[60].Kind, 0); // beyond line 38
    EXPECT_EQ(image.PortTable[40].Function, 0);

    form->WorkingOptionBlock.LineFunctionOption = 1;
    form->GlobalFkt->BuildNavigationTree();
    // The option raises the slot's counts to 16 lines and 10 ports, against the 15 lines and the
    // span of 8 ports, 10 to 17, seen before.
    EXPECT_EQ(form->BoardLineCounts[2], 16);
    EXPECT_EQ(form->BoardPortCounts[2], 10);
}

TEST_F(NavigationTreeTest, MainCommandsFollowTheDocumentState) {
    // Save depends on Modified and back on BackPossible, so opposite values show that each button
    // follows its own flag.
    form->Modified = true;
    form->BackPossible = false;
    form->GlobalFkt->EnableMainCommands(true);
    EXPECT_TRUE(form->BitBtnNeu->isEnabled());
    EXPECT_TRUE(form->BitBtnSpeichern->isEnabled());
    EXPECT_FALSE(form->BitBtnBack->isEnabled());
    EXPECT_TRUE(form->MenuItem("MenuExtra")->isEnabled());

    // Modified is still true, so the save button must go off through the argument alone.
    form->GlobalFkt->EnableMainCommands(false);
    for (const char* name : {"BitBtnNeu", "BitBtnOeffnen", "BitBtnHlpDsk", "BitBtnBack", "BitBtnDatentrans",
                             "BitBtnBeenden", "BitBtnSpeichern"}) {
        EXPECT_FALSE(form->findChild<QPushButton*>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(form->MenuItem("MenuDatei")->isEnabled());

    // Service centre mode holds data transfer and help desk off even when the commands are
    // enabled, while opening stays available.
    form->ServiceCenterMode = true;
    form->GlobalFkt->EnableMainCommands(true);
    EXPECT_FALSE(form->BitBtnDatentrans->isEnabled());
    EXPECT_FALSE(form->BitBtnHlpDsk->isEnabled());
    EXPECT_TRUE(form->BitBtnOeffnen->isEnabled());
}

TEST_F(NavigationTreeTest, CustomerLockPanelMenusAndMessage) {
    // LockState also indexes LockTexts, so the panel and the status bar must both show entry 1.
    form->WorkingOptionBlock.LockState = 1;
    EXPECT_EQ(form->GlobalFkt->ShowCustomerLock(true), 0);
    EXPECT_FALSE(form->PanelKndgesperrt->isHidden());
    EXPECT_EQ(form->findChild<QLabel*>("Panelgesperrt")->text(), form->Texts.LockTexts[1]);
    EXPECT_FALSE(form->MenuItem("MenuDateiSperren")->isVisible());
    EXPECT_TRUE(form->MenuItem("MenuDateiEntSperren")->isVisible());
    EXPECT_EQ(form->StatusPanelText(1), form->Texts.LockTexts[1]);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, form->GlobalFkt->MsgKndgesperrt);

    form->WorkingOptionBlock.LockState = 0;
    form->GlobalFkt->ShowCustomerLock(true);
    EXPECT_TRUE(form->PanelKndgesperrt->isHidden());
    EXPECT_TRUE(form->MenuItem("MenuDateiSperren")->isVisible());
    EXPECT_FALSE(form->MenuItem("MenuDateiEntSperren")->isVisible());
    EXPECT_EQ(form->StatusPanelText(1), form->Texts.LockTexts[0]);
    // The count is still 1 from the locked call, which proves that the unlocked state shows no
    // message.
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(NavigationTreeTest, ServiceCenterMenuByModeAndArguments) {
    struct Case {
        bool ServiceCenter;
        bool Special;
        bool Call;
        bool NeedMode;
        bool Leave;
        bool Activate;
    };
    // Leave follows ServiceCenter in each row. Activate is expected where service centre mode is
    // on or NeedMode is false. The third row also covers special mode, which hides the help entry
    // and its separator.
    const Case cases[] = {{false, false, true, true, false, false},
                          {true, false, false, true, true, true},
                          {false, true, false, false, false, true}};
    for (const Case& c : cases) {
        form->ServiceCenterMode = c.ServiceCenter;
        form->Settings.SpecialMode = c.Special ? 1 : 0;
        form->GlobalFkt->UpdateServiceCenterMenu(c.Call, c.NeedMode);
        EXPECT_EQ(form->MenuItem("MenuServiceCenterdeaktivieren")->isEnabled(), c.Leave);
        EXPECT_EQ(form->MenuItem("MenuServiceCenterHilfeholen")->isEnabled(), c.Call);
        EXPECT_EQ(form->MenuItem("MenuServiceCenteraktivieren")->isEnabled(), c.Activate);
        EXPECT_EQ(form->MenuItem("MenuServiceCenterStrich")->isVisible(), !c.Special);
        EXPECT_EQ(form->MenuItem("MenuServiceCenterHilfeholen")->isVisible(), !c.Special);
    }
}

} // namespace

TEST_F(NavigationTreeTest, CloseConfigurationViewLeavesNoDocumentShown) {
    form->GlobalFkt->BuildNavigationTree();
    // The tree and the document menus are switched on first, so the checks below can only pass if
    // closing the view turns them off.
    form->TreeView->setVisible(true);
    form->EnableDocumentMenus(true);
    form->GlobalFkt->CloseConfigurationView();
    EXPECT_TRUE(form->TreeView->isHidden());
    EXPECT_FALSE(form->MenuItem("MenuDateiSave")->isEnabled());
    // The title is compared with a fresh read of the language file, independent of the texts the
    // form has loaded.
    const LanguageTexts texts(dir / "KorvelNG.txt");
    EXPECT_EQ(form->windowTitle().toStdString(), texts.Text("MainForm", "MainFormName") + " Version 6.10");
}
