/*
 * Drives the port forwarding dialog, opened as "1", and compares three views of the rules: the
 * rows on screen (Shown), the table entries in use (Stored) and the cleared rest (ClearedFrom). A
 * store checks all rows before it writes one, then packs the rules to the front of the table.
 * Deleting a rule changes the table at once and builds the list of rows again later in the event
 * loop, so tests must wait and then look the rows up anew.
 */
#include "pages/paths/Frameportforwarding.h"
#include "pages/paths/Frameportforwardingrecord.h"
#include "tests/pages/paths/dialogs/HostDialogFixture.h"
#include "tests/support/QtWaitUntil.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"

#include <QPointer>

namespace {

// A rule as a test writes it, in the order used by the texts of Shown and Stored. The used mark is
// missing because Put sets it.
struct Rule {
    int Protocol;
    int Port1;
    const char* Address;
    int Port2;
};

class PortForwardingTest : public HostDialogTest {
protected:
    void SetUp() override {
        HostDialogTest::SetUp();
        Load(ConfigurationOfType(9));
    }
    PortForwardRow& Entry(int i) { return form->WorkingImage.PortForwardTable[i]; }
    // Replaces the whole entry and marks it as used, even if the rule itself is all zero.
    void Put(int i, const Rule& rule) {
        Entry(i) = PortForwardRow{1, rule.Protocol, rule.Port1, rule.Port2, {}};
        PutAddress(Entry(i).Address, rule.Address);
    }
    // The number in the name is the table entry, not the place on screen: a new row can take a
    // free entry in the middle and still be shown last.
    static TFramePortFwdRec* Row(const TFormNeutral& dialog, int entry) {
        return gui::Find<TFramePortFwdRec>(&dialog, "PortForWarding" + QString::number(entry));
    }
    // The rows on screen, top to bottom, as "protocol port1 address port2".
    static QStringList Shown(const TFormNeutral& dialog) {
        std::vector<TFramePortFwdRec*> rows;
        for (QWidget* child : dialog.findChildren<QWidget*>()) {
            if (auto* row = dynamic_cast<TFramePortFwdRec*>(child)) {
                rows.push_back(row);
            }
        }
        // findChildren follows the object tree and not the layout, so the rows are sorted by their
        // height on screen.
        std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        QStringList shown;
        for (const TFramePortFwdRec* row : rows) {
            // The qualified name is needed because the Shown of this class hides the one of the
            // base class, which formats an address.
            shown << QString("%1 %2 %3 %4")
                         .arg(row->CoBoxProtokoll->ItemIndex())
                         .arg(row->EditPort1->text(), HostDialogTest::Shown(row->FOwnAdr),
                              row->EditPort2->text());
        }
        return shown;
    }
    // The entries in use, in table order.
    QStringList Stored() {
        QStringList stored;
        for (int i = 0; i < 10; ++i) {
            const PortForwardRow& rule = Entry(i);
            const std::vector<int> a = Bytes(rule.Address);
            // Entries not in use are skipped, so leftover values in them do not show here.
            // ClearedFrom looks for those.
            if (rule.Used != 0) {
                stored << QString("%1 %2 %3.%4.%5.%6 %7")
                              .arg(rule.Protocol)
                              .arg(rule.Port1)
                              .arg(a[0])
                              .arg(a[1])
                              .arg(a[2])
                              .arg(a[3])
                              .arg(rule.Port2);
            }
        }
        return stored;
    }
    // Every entry from `first` on is all zero.
    bool ClearedFrom(int first) {
        for (int i = first; i < 10; ++i) {
            const PortForwardRow& rule = Entry(i);
            if (rule.Used != 0 || rule.Protocol != 0 || rule.Port1 != 0 || rule.Port2 != 0 ||
                Bytes(rule.Address) != std::vector<int>(4, 0)) {
                return false;
            }
        }
        return true;
    }
    // Sends real key events to the focused edit, and the selection makes the first key replace the
    // old text. Use it where the reaction to typing or to leaving the edit matters.
    static void Type(Edit* edit, const QString& text) {
        gui::MoveFocus(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Sets the ports directly without key events, for tests that just need a filled row.
    static void Fill(TFramePortFwdRec* row, int port1, const QString& address, int port2) {
        row->EditPort1->setText(QString::number(port1));
        Enter(row->FOwnAdr, address);
        row->EditPort2->setText(QString::number(port2));
    }
};

TEST_F(PortForwardingTest, EmptyTableShowsOneEmptyRuleThatIsKept) {
    auto dialog = Open("1");
    EXPECT_EQ(Shown(*dialog), QStringList{"0 0 0.0.0.0 0"});
    TFramePortFwdRec* row = Row(*dialog, 0);
    EXPECT_EQ(row->CoBoxProtokoll->count(), 2);
    EXPECT_EQ(row->CoBoxProtokoll->itemText(1), Text("PortForWarding", "TxtPrtk2"));
    EXPECT_FALSE(row->ChBoxAktiv->isVisible());
    auto* caption = gui::Find<QLabel>(dialog.get(), "LabelPort1");
    // Both positions are taken on the screen, so the check does not depend on the parents of the
    // two widgets.
    EXPECT_EQ(caption->mapToGlobal(QPoint(0, 0)).x(), row->EditPort1->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
    EXPECT_TRUE(Store(*dialog)) << Messages().join("|").toStdString();
    // The empty rule is now an entry in use, otherwise Stored would skip it.
    EXPECT_EQ(Stored(), QStringList{"0 0 0.0.0.0 0"});
}

TEST_F(PortForwardingTest, NewRuleOnlyBehindACompleteRowAndNoneBeyondTen) {
    auto dialog = Open("1");
    auto* button = gui::Find<QPushButton>(dialog.get(), "ButtonNewPort");
    // Each rule lacks one part: the first port, the address or the target port. Protocol 0 is a
    // normal choice and does not make a rule incomplete.
    const Rule incomplete[] = {{0, 0, "10.0.0.1", 80}, {0, 80, "0.0.0.0", 80}, {0, 80, "10.0.0.1", 0}};
    for (const Rule& rule : incomplete) {
        Fill(Row(*dialog, 0), rule.Port1, rule.Address, rule.Port2);
        gui::Click(button);
        EXPECT_EQ(Shown(*dialog).size(), 1) << rule.Port1 << " " << rule.Address << " " << rule.Port2;
    }
    // Nine clicks add rows 1 to 9 to row 0, which makes ten.
    for (int i = 0; i < 9; ++i) {
        Fill(Row(*dialog, i), 8000 + i, "10.0.0." + QString::number(i + 1), 80);
        gui::Click(button);
        // Stops the test here if no row was added, because the next pass fills that row.
        ASSERT_NE(dialog->findChild<QWidget*>("PortForWarding" + QString::number(i + 1)), nullptr);
        // The ninth click hides the button, so its place 10 pixels below the newest row is checked
        // for the first eight clicks.
        if (i < 8) {
            EXPECT_EQ(button->y(), Row(*dialog, i + 1)->y() + Row(*dialog, i + 1)->height() + 10);
        }
    }
    EXPECT_FALSE(button->isVisible()) << "hidden at ten rows";
    EXPECT_TRUE(form->Modified);
    // The row from the last click is still empty and is filled before the store.
    Fill(Row(*dialog, 9), 9000, "10.0.0.10", 90);
    ASSERT_TRUE(Store(*dialog)) << Messages().join("|").toStdString();
    EXPECT_EQ(Stored().size(), 10);
    EXPECT_EQ(Stored().front(), "0 8000 10.0.0.1 80");
    EXPECT_EQ(Stored().back(), "0 9000 10.0.0.10 90");
}

TEST_F(PortForwardingTest, PortEditsShowTheirNumber) {
    auto dialog = Open("1");
    TFramePortFwdRec* row = Row(*dialog, 0);
    // A number above the highest port is cut to 65535, and leading zeros are dropped, as 0080
    // shows below.
    Type(row->EditPort1, "70000");
    EXPECT_EQ(row->EditPort1->text(), "65535");
    Type(row->EditPort2, "0080");
    EXPECT_EQ(row->EditPort2->text(), "80");
    // Besides checking the emptied edit, this leaves the target port at 0, which the next step
    // needs.
    row->EditPort2->selectAll();
    gui::Key(row->EditPort2, Qt::Key_Backspace);
    EXPECT_EQ(row->EditPort2->text(), "0") << "an emptied edit shows 0";
    Type(row->EditPort1, "443");
    // Leaving the first port copies 443 to the target, since that is 0. After that the target is
    // 443, so the later 444 is not copied.
    gui::MoveFocus(row->CoBoxProtokoll);
    EXPECT_EQ(row->EditPort2->text(), "443") << "the target port follows when it was 0";
    Type(row->EditPort1, "444");
    gui::MoveFocus(row->CoBoxProtokoll);
    EXPECT_EQ(row->EditPort2->text(), "443") << "a target port that is set stays";
}

TEST_F(PortForwardingTest, RefusedStoreNamesTheRowAndLeavesTheTable) {
    Put(0, {0, 21, "10.0.0.1", 21});
    Put(1, {1, 53, "10.0.0.2", 53});
    Put(2, {0, 25, "10.0.0.3", 25});
    // A copy, not a reference, so it keeps the values from before the store.
    const PortForwardRow before = Entry(0);
    auto dialog = Open("1");
    Fill(Row(*dialog, 0), 22, "10.0.0.9", 22);
    // Ports without an address make the third row incomplete. The first row is changed and valid,
    // so its old port 21 in the table proves that nothing was written before all rows were
    // checked.
    Fill(Row(*dialog, 2), 80, "0.0.0.0", 8080);
    EXPECT_FALSE(Store(*dialog));
    EXPECT_EQ(Messages(),
              QStringList{Text("PortForWarding", "TxtZeile") + ": 3 --> " + Allg("MsgKonfigError")});
    EXPECT_EQ(Entry(0).Port1, before.Port1) << "a refused store writes no row";
    EXPECT_EQ(Stored(), (QStringList{"0 21 10.0.0.1 21", "1 53 10.0.0.2 53", "0 25 10.0.0.3 25"}));
    EXPECT_EQ(Shown(*dialog), (QStringList{"0 22 10.0.0.9 22", "1 53 10.0.0.2 53", "0 80 0.0.0.0 8080"}));
    // An octet of 256 gives the general address message without a row number. The third row is
    // completed at the same time so that this is the one error left.
    Enter(Row(*dialog, 1)->FOwnAdr, "10.0.0.256");
    Fill(Row(*dialog, 2), 80, "10.0.0.4", 8080);
    EXPECT_FALSE(Store(*dialog));
    EXPECT_EQ(Messages(), QStringList{Allg("MsgIPAdrError")});
    Enter(Row(*dialog, 1)->FOwnAdr, "10.0.0.5");
    EXPECT_TRUE(Store(*dialog)) << Messages().join("|").toStdString();
    EXPECT_EQ(Stored(), (QStringList{"0 22 10.0.0.9 22", "1 53 10.0.0.5 53", "0 80 10.0.0.4 8080"}));
}

TEST_F(PortForwardingTest, DeletingTheSecondOfThreeRulesMovesTheThirdUp) {
    Put(0, {0, 21, "10.0.0.1", 21});
    Put(1, {1, 53, "10.0.0.2", 53});
    Put(2, {0, 25, "10.0.0.3", 25});
    // Back is expected to bring the deleted rule back, so the reference image has to hold the
    // three rules as well.
    form->ReferenceImage = form->WorkingImage;
    auto dialog = Open("1");
    // QPointer turns null when the old list is destroyed, which shows when the rebuilt one can be
    // read. Row pointers taken before that must not be used afterwards.
    QPointer<QWidget> list = gui::Find<QWidget>(dialog.get(), "FramePortForW");
    gui::Click(Row(*dialog, 1)->ButtonDel);
    ASSERT_TRUE(WaitProcessingEvents([&] { return list.isNull(); })) << "the list is built again";
    EXPECT_EQ(Shown(*dialog), (QStringList{"0 21 10.0.0.1 21", "0 25 10.0.0.3 25"}));
    // The deletion is in the table without any Store.
    EXPECT_EQ(Stored(), (QStringList{"0 21 10.0.0.1 21", "0 25 10.0.0.3 25"}));
    EXPECT_TRUE(ClearedFrom(2)) << "the third entry is all zero";
    EXPECT_TRUE(form->SubPageDialogOpen);
    gui::Click(dialog->ButtonBack);
    EXPECT_EQ(Stored(), (QStringList{"0 21 10.0.0.1 21", "1 53 10.0.0.2 53", "0 25 10.0.0.3 25"}))
        << "Back restores the table";
}

TEST_F(PortForwardingTest, RefusedStoreAfterADeletionKeepsTheOtherRules) {
    Put(0, {0, 21, "10.0.0.1", 21});
    Put(1, {1, 53, "10.0.0.2", 53});
    Put(2, {0, 25, "10.0.0.3", 25});
    auto dialog = Open("1");
    // This row becomes incomplete before the deletion, so the store of the remaining rows that
    // goes with it is refused and names row 1.
    Fill(Row(*dialog, 0), 80, "0.0.0.0", 80);
    QPointer<QWidget> list = gui::Find<QWidget>(dialog.get(), "FramePortForW");
    gui::Click(Row(*dialog, 1)->ButtonDel);
    ASSERT_TRUE(WaitProcessingEvents([&] { return list.isNull(); }));
    EXPECT_EQ(Messages(),
              QStringList{Text("PortForWarding", "TxtZeile") + ": 1 --> " + Allg("MsgKonfigError")});
    EXPECT_EQ(Stored(), (QStringList{"0 21 10.0.0.1 21", "0 25 10.0.0.3 25"}))
        << "only the deleted rule is gone";
    // Entry 1 is merely freed and the third rule keeps its place, unlike after a deletion that
    // could store the rest.
    EXPECT_EQ(Entry(2).Port1, 25) << "nothing moved";
    // The list is built from the table again, so the first row shows port 21 and the typed 80 is
    // gone. That is why the next store succeeds.
    EXPECT_EQ(Shown(*dialog), (QStringList{"0 21 10.0.0.1 21", "0 25 10.0.0.3 25"}));
    ASSERT_TRUE(Store(*dialog)) << Messages().join("|").toStdString();
    EXPECT_EQ(Stored(), (QStringList{"0 21 10.0.0.1 21", "0 25 10.0.0.3 25"}));
    // The store has moved the rule from entry 2 to entry 1 and zeroed the place it left.
    EXPECT_TRUE(ClearedFrom(2)) << "packed";
}

TEST_F(PortForwardingTest, RulesBehindFreeEntriesShowInOrderAndNoneIsLost) {
    // Entries 0, 1, 3 and 4 stay free. The dialog still shows an empty rule at the top, followed
    // by these two in table order.
    Put(2, {1, 53, "10.0.0.2", 53});
    Put(5, {0, 25, "10.0.0.3", 25});
    auto dialog = Open("1");
    EXPECT_EQ(Shown(*dialog), (QStringList{"0 0 0.0.0.0 0", "1 53 10.0.0.2 53", "0 25 10.0.0.3 25"}));
    auto* button = gui::Find<QPushButton>(dialog.get(), "ButtonNewPort");
    // The last row decides whether a rule may be added, so the empty first row does not prevent
    // it.
    gui::Click(button);
    EXPECT_EQ(Shown(*dialog).size(), 4) << "the last row is complete";
    // The new row has number 1, a free entry before the two rules, but it is fourth on screen. The
    // store writes in screen order, so port 110 ends up last.
    Fill(Row(*dialog, 1), 110, "10.0.0.7", 110);
    ASSERT_TRUE(Store(*dialog)) << Messages().join("|").toStdString();
    EXPECT_EQ(Stored(),
              (QStringList{"0 0 0.0.0.0 0", "1 53 10.0.0.2 53", "0 25 10.0.0.3 25", "0 110 10.0.0.7 110"}));
}

} // namespace
