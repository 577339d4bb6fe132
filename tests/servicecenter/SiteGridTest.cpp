// The service center's grid on the offscreen platform: cell editing by column, key filters, the
// path popup, order and search, the duplicate refusal, the filler panel and the read mode switch.
#include "common/LanguageTexts.h"
#include "tests/servicecenter/ServiceCentreFixture.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Every test gets a fresh window with an empty table, reached through the menu entry. The helpers
// act on the grid as a user would, with clicks and keys sent to its viewport, and the tests then
// compare what the grid shows, what the cursor TableConVer holds and, in some cases, what the file
// on disk holds.
class SiteGridTest : public ServiceCentreFixture {
protected:
    // The base SetUp has to run first, because Activate triggers a menu entry of the form it
    // creates. A null window ends SetUp before the grid is looked up in it, and a fatal failure
    // here keeps the test body from running.
    void SetUp() override {
        ServiceCentreFixture::SetUp();
        centre = Activate();
        ASSERT_NE(centre, nullptr);
        grid = gui::Find<QTableView>(centre, "DBGrid1");
    }
    // Stores a row through the cursor, so the checks made on storing apply, and then brings the
    // grid to it. Afterwards the cursor is on the new row. A failed assertion leaves only this
    // helper, not the calling test.
    void AddRow(std::initializer_list<std::pair<int, std::string>> values) {
        centre->TableConVer.Append();
        for (const auto& [field, value] : values) {
            centre->TableConVer.SetValue(field, value);
        }
        ASSERT_TRUE(centre->TableConVer.Post());
        centre->ShowCursorRow();
    }
    QModelIndex Cell(int row, int column) const { return grid->model()->index(row, column); }
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // grid itself.
    void ClickCell(int row, int column) {
        const QRect cell = grid->visualRect(Cell(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Sends the context menu event directly, since a simulated right mouse press does not produce
    // one. Nothing here makes the cell current, so the tests call ClickCell on the same cell
    // first.
    void RightClick(int row, int column) {
        const QRect cell = grid->visualRect(Cell(row, column));
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(grid->viewport(), &event);
    }
    // An open cell editor is a direct child of the viewport; the result is null when there is
    // none. A closed editor can still be found until its deferred deletion has run, which is why
    // tests that open several in a row flush those events.
    QLineEdit* Editor() const {
        return grid->viewport()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Null when neither popup is visible, which is how the tests recognise a right click without a
    // popup.
    QMenu* ShownMenu() const {
        for (QMenu* menu : {centre->PopupMenuWeg, centre->PopupMenuUpdate}) {
            if (menu->isVisible()) {
                return menu;
            }
        }
        return nullptr;
    }
    void CloseMenus() {
        centre->PopupMenuWeg->close();
        centre->PopupMenuUpdate->close();
    }
    // The popup keeps entries for all paths and hides those that do not apply, so only visibility
    // tells what is offered. The texts come in menu order, and the comparisons depend on that
    // order.
    QStringList ShownPaths() const {
        QStringList shown;
        for (QAction* entry : centre->PopupMenuWeg->actions()) {
            if (entry->isVisible()) {
                shown << entry->text();
            }
        }
        return shown;
    }

    TFormConversion_Center* centre = nullptr;
    QTableView* grid = nullptr;
};

TEST_F(SiteGridTest, ColumnsAreEditedByTheirRulesAndOfferTheirPopups) {
    // ISDNGSM is a type with two paths, so both number columns count as editable for this row.
    AddRow({{ColStandort, "Nord"}, {ColWeg, "ISDN"}, {ColQXTyp, "ISDNGSM"}});
    const struct {
        int column;
        bool editable;
        const char* menu; // the popup of a right click, or none
    } columns[] = {
        {ColStandort, true, nullptr},   {ColDateiname, false, nullptr}, {ColRufnummer, true, nullptr},
        {ColWeg, false, "PopupMenuWeg"}, {ColRufnummer2, true, nullptr}, {ColWeg2, false, "PopupMenuWeg"},
        {ColQXTyp, false, nullptr},     {ColIPDongel, false, nullptr},  {ColUpdate, false, "PopupMenuUpdate"},
        {ColLWVers, false, nullptr},    {ColKorvVers, false, nullptr},  {ColGSMQuall, true, nullptr},
        {ColSerienNr, false, nullptr},  {ColBearbeiter, false, nullptr}, {ColDate, false, nullptr},
    };
    // The left click comes first in each round because the grid's edit triggers follow the current
    // column: they are on for an editable column and off for the others. Reading them before the
    // click would show the state of the previous column.
    for (const auto& c : columns) {
        SCOPED_TRACE(c.column);
        ClickCell(0, c.column);
        EXPECT_EQ(centre->CurrentColumn, c.column);
        EXPECT_EQ(grid->model()->flags(Cell(0, c.column)).testFlag(Qt::ItemIsEditable), c.editable);
        EXPECT_EQ(grid->editTriggers() != QAbstractItemView::NoEditTriggers, c.editable);
        RightClick(0, c.column);
        QMenu* shown = ShownMenu();
        EXPECT_EQ(shown ? shown->objectName().toStdString() : std::string(), c.menu ? c.menu : "");
        // A popup left open would be found by ShownMenu in the next round and be taken for that
        // column's own.
        CloseMenus();
    }
    // A row of a type with one path only: no second number, no popup for the second path.
    AddRow({{ColStandort, "Ost"}, {ColWeg, "GSM"}, {ColQXTyp, form->TypeText(10).toStdString()}});
    // The clicks below use grid row 1, so the new row must be the current one. Its type 10 is one
    // for which the popup test further down expects GSM alone.
    ASSERT_EQ(centre->TableConVer.Value(ColStandort), "Ost");
    ClickCell(1, ColWeg2);
    RightClick(1, ColWeg2);
    EXPECT_EQ(ShownMenu(), nullptr);
    ClickCell(1, ColRufnummer2);
    EXPECT_FALSE(grid->model()->flags(Cell(1, ColRufnummer2)).testFlag(Qt::ItemIsEditable));
    // While the table is filtered (a session on one row) nothing is edited and Down does nothing.
    centre->TableConVer.SetFilter({});
    // The filter has no conditions, so what is tested is the filtered state itself and not a
    // particular selection of rows.
    centre->TableConVer.SetFiltered(true);
    ClickCell(0, ColStandort);
    EXPECT_FALSE(grid->model()->flags(Cell(0, ColStandort)).testFlag(Qt::ItemIsEditable));
    // The grid's current row and the cursor position are both compared, since the two have to stay
    // together: a key that moved only one of them would make later edits hit another row than the
    // one shown.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(centre->TableConVer.Position(), 0);
    centre->TableConVer.SetFiltered(false);
    ClickCell(0, ColStandort);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(centre->TableConVer.Position(), 1) << "unfiltered, Down moves on";
}

TEST_F(SiteGridTest, KeysAreFilteredByColumnAndPath) {
    // The two paths differ on purpose. With IP the first number accepts '.' and ':' besides
    // digits, while the second number, on ISDN, refuses the dot.
    AddRow({{ColStandort, "A"}, {ColWeg, "IP"}, {ColWeg2, "ISDN"}});
    const struct {
        int column;
        char key;
        bool passes;
    } keys[] = {
        {ColRufnummer, '1', true},  {ColRufnummer, '.', true},  {ColRufnummer, ':', true},
        {ColRufnummer, 'a', false}, {ColRufnummer2, '5', true}, {ColRufnummer2, '.', false},
        {ColRufnummer2, 'x', false}, {ColGSMQuall, '%', true},  {ColGSMQuall, '7', true},
        {ColGSMQuall, 'a', false},  {ColStandort, 'a', true},   {ColStandort, '.', true},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(std::to_string(k.column) + " '" + k.key + "'");
        ClickCell(0, k.column);
        QTest::keyClick(grid, k.key);
        QLineEdit* editor = Editor();
        // An editor alone does not prove that the key passed, because a refused key may still open
        // one with no text in it. The key passed only if the editor holds exactly that character.
        EXPECT_EQ(editor != nullptr && editor->text() == QString(QChar(k.key)), k.passes);
        if (editor) {
            // Keys typed into the open editor pass the same filter.
            QTest::keyClick(editor, k.key);
            // An accepted '1' opened the editor with "1" and the second press makes it "11", hence
            // 2. A refused key leaves the text empty both times, hence 0.
            EXPECT_EQ(editor->text().size(), k.passes ? 2 : 0);
            QTest::keyClick(editor, Qt::Key_Escape);
            // Escape only schedules the deletion of the editor. Without this flush, Editor() could
            // return the old one in the next round.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Drops whatever editing the key began, so each round starts from the stored row with the
        // grid back on it.
        centre->TableConVer.Cancel();
        centre->ShowCursorRow();
    }
    // A typed number is stored with the row.
    ClickCell(0, ColRufnummer);
    QTest::keyClick(grid, '1');
    ASSERT_NE(Editor(), nullptr);
    QTest::keyClicks(Editor(), "0.0.0.1:80");
    QTest::keyClick(Editor(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor gives its text back on the next turn
    EXPECT_EQ(centre->TableConVer.Value(ColRufnummer), "10.0.0.1:80");
    EXPECT_EQ(centre->SavedPaths[0], "") << "the paths as they were before the edit";
    // Return only moved the text into the row being edited; this call is what stores it.
    ASSERT_TRUE(centre->PostRow());
    EXPECT_EQ(Row(0, ColRufnummer), "10.0.0.1:80");
}

TEST_F(SiteGridTest, PathPopupOffersThePathsOfTheLoadedType) {
    // The type text is an arbitrary non-empty one. While it is not empty, the popup goes by the
    // configuration type loaded in the form and not by this text.
    AddRow({{ColStandort, "A"}, {ColQXTyp, "X"}});
    // The position in the list is the configuration type, so paths[3] belongs to type 3 and offers
    // GSM and IP.
    const QStringList paths[] = {
        {"ISDN"}, {"GSM", "ISDN"}, {"ISDN", "IP"}, {"GSM", "IP"}, {"GSM", "PSTN"}, {"IP", "PSTN"},
        {"PSTN"}, {"IP"},          {"ISDN"},       {"IP"},        {"GSM"},         {"GSM"},
    };
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE(type);
        // Sets the type word directly, so no configuration file has to be loaded for each of the
        // twelve types.
        form->WorkingImage.SystemTypeWords.ConfigType = type;
        centre->ShowPathMenuItems();
        EXPECT_EQ(ShownPaths(), paths[type]);
    }
    centre->TableConVer.Edit();
    centre->TableConVer.SetValue(ColQXTyp, "");
    // The form still has type 11 loaded, which offers GSM alone. Getting GSM and IP here shows
    // that an empty type column overrides the loaded type.
    centre->ShowPathMenuItems();
    EXPECT_EQ(ShownPaths(), (QStringList{"GSM", "IP"})) << "a row not received yet";

    // An entry writes its path into the column the popup was opened on.
    ASSERT_TRUE(centre->PostRow());
    // The click makes ColWeg the current column, and the triggered entry writes there. The same
    // menu then serves ColWeg2 after a click on that column, and the first path must keep its IP.
    ClickCell(0, ColWeg);
    RightClick(0, ColWeg);
    centre->PopupMenuWeg->findChild<QAction*>("IP1")->trigger();
    EXPECT_EQ(centre->TableConVer.Value(ColWeg), "IP");
    ClickCell(0, ColWeg2);
    RightClick(0, ColWeg2);
    centre->PopupMenuWeg->findChild<QAction*>("GSM1")->trigger();
    EXPECT_EQ(centre->TableConVer.Value(ColWeg2), "GSM");
    EXPECT_EQ(centre->TableConVer.Value(ColWeg), "IP");
    CloseMenus();
}

TEST_F(SiteGridTest, TitleClickOrdersTheRowsAndOnlyTheSiteOrderSearches) {
    AddRow({{ColStandort, "Berlin"}, {ColDateiname, "zz"}});
    AddRow({{ColStandort, "Aachen"}, {ColDateiname, "yy"}});
    AddRow({{ColStandort, "Celle"}, {ColDateiname, "aa"}});
    QHeaderView* titles = grid->horizontalHeader();
    // The signal is emitted directly, so the test does not depend on where the title lies. The
    // files sort as aa, yy, zz, which puts Celle first, although it is neither first by site nor
    // first by entry.
    emit titles->sectionClicked(ColDateiname);
    EXPECT_EQ(centre->TableConVer.Index(), ColDateiname);
    EXPECT_EQ(Row(0, ColStandort), "Celle");
    EXPECT_FALSE(centre->EditSurch->isEnabled());
    EXPECT_FALSE(centre->Image1->isEnabled());
    emit titles->sectionClicked(ColStandort);
    EXPECT_EQ(Row(0, ColStandort), "Aachen");
    EXPECT_TRUE(centre->EditSurch->isEnabled());
    EXPECT_TRUE(centre->Image1->isEnabled());
    // "Bz" sorts after "Berlin" and before "Celle", so no row begins with it and the search has to
    // move on to the next site.
    centre->EditSurch->setText("Bz");
    gui::Click(centre->Image1);
    EXPECT_EQ(centre->TableConVer.Value(ColStandort), "Celle") << "the nearest site at or after the text";
}

// A row stored with the path and number of another row gets its old values back.
TEST_F(SiteGridTest, DuplicatePathIsRefusedWithTheOldValuesBack) {
    // Both rows are on ISDN and differ only in their number, so giving B the number 0301 makes its
    // path the same as A's.
    AddRow({{ColStandort, "A"}, {ColWeg, "ISDN"}, {ColRufnummer, "0301"}});
    AddRow({{ColStandort, "B"}, {ColWeg, "ISDN"}, {ColRufnummer, "0302"}});
    const struct {
        bool readMode;
        const char* stored;
        QStringList messages;
    } cases[] = {
        {false, "0302", {"FormConversionCenter.MsgRecordError"}},
        {true, "0301", {}},
    };
    // The order of the cases matters: the refusal leaves 0302 in place for the second case,
    // whereas read mode really stores the duplicate 0301.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readMode);
        // A click toggles the box, so it is made only when the mode differs from the wanted one.
        if (centre->ReadMode() != c.readMode) {
            gui::Click(centre->ChBoxReadModus);
        }
        centre->TableConVer.MoveTo(1);
        centre->ShowCursorRow();
        // Has to come before the number changes, so that the values a refusal puts back are those
        // with 0302.
        centre->TableConVerBeforeEdit();
        centre->TableConVer.SetValue(ColRufnummer, "0301");
        dialogs.Clear();
        // Emptied so that the filter can serve as a trace: the duplicate search leaves one behind,
        // and a filter still empty after PostRow means that no search took place.
        centre->TableSet.SetFilter({});
        EXPECT_EQ(centre->PostRow(), c.readMode);
        EXPECT_EQ(centre->TableSet.Filter().empty(), c.readMode) << "read mode stores without looking for duplicates";
        EXPECT_EQ(dialogs.MessageTexts(), c.messages);
        EXPECT_EQ(centre->DuplicateRefused, !c.readMode);
        EXPECT_EQ(Row(1, ColRufnummer), c.stored);
        EXPECT_EQ(Row(0, ColRufnummer), "0301");
    }
}

// The refusal puts back the paths the row had when it went into editing, wherever that was: the
// scan, the Update button, the update popup and the store all keep the row's own paths.
TEST_F(SiteGridTest, DuplicateRefusalKeepsTheRowsOwnPaths) {
    SiteValues a;
    a[ColStandort] = "A";
    a[ColWeg] = "ISDN";
    a[ColRufnummer] = "0301";
    // B starts as a copy of A and keeps its ISDN path with 0301, so the two rows are duplicates
    // from the beginning.
    SiteValues b = a;
    b[ColStandort] = "B";
    b[ColWeg2] = "GSM";
    b[ColRufnummer2] = "0172";
    // Appending to the table itself bypasses PostRow, whose duplicate check would refuse the
    // second row.
    ASSERT_TRUE(centre->Table->Append(a));
    ASSERT_TRUE(centre->Table->Append(b));
    centre->TableConVer.Last();
    centre->ShowCursorRow();
    ASSERT_EQ(centre->TableConVer.Value(ColStandort), "B");
    dialogs.Clear();
    // All of these act on the same row one after the other. If one of them saved the paths of
    // another row, or saved them after they had been changed, a later refusal would put wrong
    // values into B.
    gui::Click(centre->ButtonDatenScan);
    gui::Click(centre->ButtonUpdate);
    centre->PopupMenuUpdate->findChild<QAction*>("None")->trigger();
    gui::Click(gui::Find<QToolButton>(centre, "DBNavigatorPost"));
    EXPECT_EQ(dialogs.MessageTexts(), QStringList(3, "FormConversionCenter.MsgRecordError"));
    SiteTable stored;
    // A second table object reads the file anew, so the comparison sees what was written and not
    // what the window holds in memory.
    ASSERT_TRUE(stored.Open(dir / "dbf" / "ConvCfg.dbf"));
    ASSERT_EQ(stored.RecordCount(), 2u);
    for (const int field : {ColRufnummer, ColWeg, ColRufnummer2, ColWeg2}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(Row(1, field), b[static_cast<std::size_t>(field)]) << "in the grid";
        EXPECT_EQ(grid->model()->index(1, field).data().toString().toStdString(), b[static_cast<std::size_t>(field)]);
        EXPECT_EQ(stored.RowAt(1).Values[static_cast<std::size_t>(field)], b[static_cast<std::size_t>(field)])
            << "in the file";
    }
}

// The post button while a cell editor is open stores the typed text, as Enter does, or refuses it
// with its message.
TEST_F(SiteGridTest, PostButtonStoresTheTextOfAnOpenEditor) {
    AddRow({{ColStandort, "A"}, {ColWeg, "ISDN"}, {ColRufnummer, "0301"}});
    AddRow({{ColStandort, "B"}, {ColWeg, "ISDN"}, {ColRufnummer, "0302"}});
    const struct {
        int column;
        const char* typed;
        const char* stored;
        QStringList messages;
    } cases[] = {
        {ColStandort, "b neu", "b neu", {}},
        {ColRufnummer, "0301", "0302", {"FormConversionCenter.MsgRecordError"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ClickCell(1, c.column);
        // The double click opens the editor, but only if the column's edit triggers are on, and
        // the single click before it switches them on.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(Cell(1, c.column)).center());
        QLineEdit* editor = Editor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // With the whole text selected, the first key replaces the old value and the rest is
        // appended to it.
        QTest::keyClick(editor, c.typed[0]);
        QTest::keyClicks(editor, c.typed + 1);
        ASSERT_EQ(editor->text(), c.typed);
        dialogs.Clear();
        // No Return is sent before this click, so the text is still only in the editor when the
        // button is pressed.
        QTest::mouseClick(gui::Find<QToolButton>(centre, "DBNavigatorPost"), Qt::LeftButton);
        EXPECT_EQ(dialogs.MessageTexts(), c.messages);
        // Holds for both cases: a refused store also ends the editing and does not leave the row
        // open.
        EXPECT_EQ(centre->TableConVer.CurrentState(), SiteCursor::State::Browse);
        SiteTable stored;
        ASSERT_TRUE(stored.Open(dir / "dbf" / "ConvCfg.dbf"));
        EXPECT_EQ(stored.RowAt(1).Values[static_cast<std::size_t>(c.column)], c.stored);
        EXPECT_EQ(Row(1, c.column), c.stored);
        // The editor of this case must be gone before Editor() is called for the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The expected numbers follow from rows 18 pixels high that begin at 28, and a filler that ends at
// 227. Three rows give a top of 28 + 54 = 82 and a height of 145. An empty table counts as one
// row, so 0 and 1 both give 46. Eleven rows reach 226, and the filler is hidden.
TEST_F(SiteGridTest, FillerPanelCoversTheGridBelowTheLastRow) {
    QFrame* filler = gui::Find<QFrame>(centre, "Panel1");
    const struct {
        int rows;
        bool shown;
        int top;
        int height;
    } cases[] = {{0, true, 46, 181}, {1, true, 46, 181}, {3, true, 82, 145}, {10, true, 208, 19}, {11, false, 0, 0}};
    int count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        // Rows are only added and never removed, so the cases have to be listed with rising row
        // counts.
        while (count < c.rows) {
            AddRow({{ColStandort, "S" + std::to_string(count++)}});
        }
        centre->AdjustGridFiller(false);
        EXPECT_EQ(filler->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(filler->y(), c.top);
            EXPECT_EQ(filler->height(), c.height);
            EXPECT_EQ(filler->width(), 929);
        }
    }
    EXPECT_EQ(grid->size(), QSize(960, 237));
    // The read mode box stands 5 pixels right of the navigator and one pixel below the grid, which
    // is 237 high.
    EXPECT_EQ(centre->ChBoxReadModus->x(), centre->DBNavigator->x() + centre->DBNavigator->width() + 5);
    EXPECT_EQ(centre->ChBoxReadModus->y(), grid->y() + 238);
    // The first row begins where the filler's arithmetic says.
    EXPECT_EQ(grid->mapTo(centre, grid->viewport()->pos()).y() + grid->rowViewportPosition(0), 28);
}

// A shipped title wider than its column would be cut.
TEST_F(SiteGridTest, EveryShippedColumnTitleFitsItsColumn) {
    // The fixture's own language file has keys in place of texts, and their widths say nothing
    // about the real titles, so the shipped file is read from the source tree.
    const LanguageTexts shipped((std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "KorvelNG.txt").string());
    QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics metrics(header->font());
    // The style's margin applies to the left and the right of the text, hence twice.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        if (grid->isColumnHidden(column)) {
            continue;
        }
        // The fixture's titles are their keys.
        const QString key = grid->model()->headerData(column, Qt::Horizontal).toString().section('.', 1);
        const QString title = QString::fromStdString(shipped.Text("FormConversionCenter", key.toStdString()));
        // An empty title would fit any column, so a key without a text has to fail here.
        ASSERT_FALSE(title.isEmpty()) << key.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(title) + margins, header->sectionSize(column)) << title.toStdString();
    }
}

TEST_F(SiteGridTest, ReadModeLocksTheOtherActionsAndSelectsWholeRows) {
    AddRow({{ColStandort, "A"}, {ColDateiname, "a"}});
    // Another choice than receiving is made first; otherwise the check after the click could not
    // show that read mode changes it.
    centre->RadioButtonSenden->setChecked(true);
    gui::Click(centre->ChBoxReadModus);
    EXPECT_TRUE(centre->RadioButtonEmpf->isChecked());
    for (QWidget* control : std::initializer_list<QWidget*>{
             centre->RadioButtonEmpf, centre->RadioButtonHelpdesk, centre->RadioButtonUpdate, centre->RadioButtonSenden,
             centre->DBNavigator, centre->ButtonDatenScan, centre->ButtonLoadFile, centre->ButtonExpFile,
             centre->ButtonUpdate}) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers) << "whole rows are not edited";
    EXPECT_TRUE(form->ServiceCentreReadMode());
    gui::Click(centre->ChBoxReadModus);
    // Leaving read mode unlocks the buttons but does not bring back the earlier choice of
    // RadioButtonSenden.
    EXPECT_TRUE(centre->RadioButtonEmpf->isChecked());
    EXPECT_TRUE(centre->RadioButtonSenden->isEnabled());
    EXPECT_TRUE(centre->DBNavigator->isEnabled());
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(form->ServiceCentreReadMode());
}

// Read mode selects whole rows by a click in any column, and every click is its own selection.
TEST_F(SiteGridTest, ReadModeSelectsRowsByAClickInEveryColumn) {
    for (const char* site : {"A", "B", "C", "D", "E"}) {
        AddRow({{ColStandort, site}, {ColDateiname, site}, {ColWeg, "ISDN"}, {ColRufnummer, std::string("030") + site},
                {ColWeg2, "GSM"}, {ColRufnummer2, std::string("0170") + site}});
    }
    gui::Click(centre->ChBoxReadModus);
    // Turns the selected records into a string of their one-letter sites, in the order
    // SelectedRecords returns them. The comparison with "ABCDE" therefore checks that order too.
    const auto selectedSites = [&] {
        std::string sites;
        for (const std::size_t record : centre->SelectedRecords()) {
            sites += centre->Table->RowAt(record).Values[ColStandort];
        }
        return sites;
    };
    const auto click = [&](int row, int column, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(Cell(row, column)).center());
    };
    for (const int column : {ColStandort, ColDateiname, ColRufnummer, ColWeg, ColRufnummer2, ColGSMQuall, ColDate}) {
        SCOPED_TRACE(column);
        // The row varies with the column: a column numbered 7 clicks row 2, which is site C. The
        // control click then goes to (7 + 2) % 5 = 4, and since the two rows are always 2 apart
        // modulo 5, it never hits the first one again.
        click(column % 5, column);
        EXPECT_EQ(selectedSites(), std::string(1, static_cast<char>('A' + column % 5)));
        click((column + 2) % 5, column, Qt::ControlModifier);
        EXPECT_EQ(selectedSites().size(), 2u);
        // The plain click sets the start of the range that the shift click extends to the last
        // row.
        click(0, column);
        click(4, column, Qt::ShiftModifier);
        EXPECT_EQ(selectedSites(), "ABCDE");
        click(1, column);
        EXPECT_EQ(selectedSites(), "B") << "a click after a shift-click selects its row alone";
        EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    }
}

// A new order keeps the selected records selected, put back in one step.
TEST_F(SiteGridTest, NewOrderKeepsTheSelectedRecordsInOneStep) {
    // The file names run against the sites, so ordering by file turns the rows round and every
    // selected record except one in the middle would change its place.
    for (const auto& [site, file] : {std::pair{"A", "e"}, {"B", "d"}, {"C", "c"}, {"D", "b"}, {"E", "a"}}) {
        AddRow({{ColStandort, site}, {ColDateiname, file}});
    }
    gui::Click(centre->ChBoxReadModus);
    QItemSelection picked;
    for (const int row : {0, 1, 3}) {
        // Each range spans the columns up to ColDate because selectedRows reports only rows that
        // are selected across their whole width.
        picked.select(Cell(row, 0), Cell(row, ColDate));
    }
    grid->selectionModel()->select(picked, QItemSelectionModel::ClearAndSelect);
    int changes = 0;
    // Connected after the rows were picked, so only the changes caused by the new order are
    // counted.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, [&] { ++changes; });
    emit grid->horizontalHeader()->sectionClicked(ColDateiname);
    EXPECT_EQ(Row(0, ColStandort), "E");
    QStringList selected;
    // Rows 0, 1 and 3 were A, B and D. In the new order E, D, C, B, A they stand at 4, 3 and 1, so
    // a selection kept by position would give E, D and B.
    for (const QModelIndex& row : grid->selectionModel()->selectedRows()) {
        selected << QString::fromStdString(Row(row.row(), ColStandort));
    }
    selected.sort();
    EXPECT_EQ(selected, QStringList({"A", "B", "D"}));
    EXPECT_EQ(changes, 1);
}

} // namespace
