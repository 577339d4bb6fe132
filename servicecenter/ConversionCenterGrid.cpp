// The service center's grid: which cell may be edited and how, the key filters, the path popup,
// order and search, storing and changing rows, the filler panel, the read mode and its batch.
#include "common/Cp1252.h"
#include "model/ConfigImage.h"
#include "servicecenter/FormConversionCenter.h"
#include "servicecenter/ServiceCentreHost.h"
#include "servicecenter/SiteTableModel.h"
#include "widgets/TextChecks.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace {

// Pixel layout of the grid and of Panel1, which covers the empty area below the last row, see
// AdjustGridFiller.
constexpr int GridWidth = 960;
constexpr int GridHeight = 237;
constexpr int FillerWidth = 929;
constexpr int FirstRowTop = 28;
constexpr int RowHeight = 18;
constexpr int FillerAreaBottom = 227; // FirstRowTop + the filler's height for one row (199)
// With 10 rows the filler starts at 28 + 180 = 208 and is 19 pixels high. With 11 it would start
// at 226 and have one pixel left, so from there on it is hidden.
constexpr int FillerRowLimit = 11;
constexpr int IndicatorWidth = 14;
constexpr int TitleHeight = 23;

// Cell editing by column: editable in the grid, and the popup menu of the column.
enum class Popup { None, Path, SecondPath, Update };
// Editable means typing into the cell; a column with a menu gets its value from there instead.
struct ColumnRule {
    bool Editable;
    Popup Menu;
};
// Indexed by column number, so the entries must keep the order of the table's fields. A field
// added without an entry here would be neither editable nor have a menu.
constexpr ColumnRule ColumnRules[SiteFieldCount] = {
    {true, Popup::None},  {false, Popup::None}, {true, Popup::None},        {false, Popup::Path},
    {true, Popup::None},  {false, Popup::SecondPath}, {false, Popup::None}, {false, Popup::None},
    {false, Popup::None}, {false, Popup::Update}, {false, Popup::None},     {false, Popup::None},
    {true, Popup::None},  {false, Popup::None}, {false, Popup::None},       {false, Popup::None},
};

// The path popup's entries by configuration type: GSM, ISDN, IP, PSTN.
constexpr std::array<bool, 4> PathEntries[] = {
    {false, true, false, false}, {true, true, false, false},  {false, true, true, false}, {true, false, true, false},
    {true, false, false, true},  {false, false, true, true},  {false, false, false, true}, {false, false, true, false},
    {false, true, false, false}, {false, false, true, false}, {true, false, false, false}, {true, false, false, false},
};
// Taken for a row without a type and for a type number outside PathEntries: GSM and IP.
constexpr std::array<bool, 4> UnknownTypeEntries = {true, false, true, false};
// Object names of the popup's actions, in the order of the four flags above. Each must exist in
// PopupMenuWeg, because ShowPathMenuItems uses the found action directly.
const char* const PathEntryNames[] = {"GSM1", "ISDN1", "IP1", "PSTN1"};
// The configuration types of one path only: a row of these has no second path.
constexpr int SinglePathTypes[] = {7, 8, 9, 10, 11};
// The summary's texts of each reason a row was not read: for several rows, for one.
struct NotReadText {
    const char* Several;
    const char* One;
};
// Indexed by the reason, in step with NotReadCounts. A new reason needs its pair of texts at the
// same place.
constexpr NotReadText NotReadTexts[] = {
    {"MsgLoadError", "MsgLoadErrorOne"},
    {"MsgLoadErrorAnswer", "MsgLoadErrorAnswerOne"},
    {"MsgLoadErrorRefused", "MsgLoadErrorRefusedOne"},
    {"MsgLoadErrorCfg", "MsgLoadErrorCfgOne"},
    {"MsgLoadErrorPwd", "MsgLoadErrorPwdOne"},
    {"MsgLoadErrorSave", "MsgLoadErrorSaveOne"},
};

// The grid's cell editor: its keys pass the window's filters first.
class CellDelegate : public QStyledItemDelegate {
public:
    // The owner deletes the delegate as its Qt parent. The filter is only referenced and must
    // outlive it.
    CellDelegate(QObject* filter, QObject* owner) : QStyledItemDelegate(owner), filter_(filter) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Without this the keys typed into an open editor would bypass GridKeyPress, as they go to
        // the editor and not to the grid.
        editor->installEventFilter(filter_);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // Limits the input to the width of the table field behind the column.
            line->setMaxLength(static_cast<int>(SiteFields[static_cast<std::size_t>(index.column())].Width));
        }
        return editor;
    }

private:
    QObject* filter_;
};

} // namespace

// Needs the model to be set on DBGrid1 already: setModel installs a new selection model, and the
// connection made below would stay with the old one.
void TFormConversion_Center::InstallGridEditing() {
    DBGrid1->setItemDelegate(new CellDelegate(this, DBGrid1));
    DBGrid1->horizontalHeader()->setFixedHeight(TitleHeight);
    model_->CellEditable = [this](int column) {
        // Only the column chosen by SelectColumn can be edited, and none while the table is
        // filtered. The second number also needs a type with a second path.
        if (TableConVer.Filtered() || column != CurrentColumn) {
            return false;
        }
        return ColumnRules[column].Editable && (column != ColRufnummer2 || HasSecondPath());
    };
    model_->StoreCell = [this](int position, int column, const QString& text) { StoreCell(position, column, text); };
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Selection changes made while syncingGrid_ is set do not touch the noted records.
        if (!syncingGrid_) {
            NoteSelectedRecords();
        }
    });
    // Comes last because SelectColumn already asks the CellEditable function installed above.
    SelectColumn(0);
}

// Judges by the type text stored in the row, not by the loaded configuration. A text that matches
// none of the single-path types counts as having a second path.
bool TFormConversion_Center::HasSecondPath() const {
    const std::string& type = TableConVer.Value(ColQXTyp);
    return std::none_of(std::begin(SinglePathTypes), std::end(SinglePathTypes),
                        [&](int single) { return type == Utf8ToCp1252(host_.TypeText(single).toStdString()); });
}

// ---------------------------------------------------------------------------------------------
// Column rules and keys

void TFormConversion_Center::SelectColumn(int position) {
    // Makes a column the current one and derives from it the selection mode, the popup menu and
    // whether typing opens an editor. It has to run again whenever the read mode or the column
    // changes.
    const bool readMode = ReadMode();
    DBGrid1->setSelectionBehavior(readMode ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(readMode ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // Cleared first, so that a column without a menu does not keep that of the previous one.
    gridMenu_ = nullptr;
    // A grid without a current cell reports column -1, which becomes 0 here. The value must be set
    // before the editable test below, because CellEditable compares with it.
    CurrentColumn = std::clamp(position, 0, static_cast<int>(SiteFieldCount) - 1);
    switch (ColumnRules[CurrentColumn].Menu) {
    case Popup::Path:
        gridMenu_ = PopupMenuWeg;
        break;
    case Popup::SecondPath:
        gridMenu_ = HasSecondPath() ? PopupMenuWeg : nullptr;
        break;
    case Popup::Update:
        gridMenu_ = PopupMenuUpdate;
        break;
    case Popup::None:
        break;
    }
    // Whole rows are selected, not edited.
    const bool editable = !readMode && model_->CellEditable && model_->CellEditable(CurrentColumn);
    DBGrid1->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                      : QAbstractItemView::NoEditTriggers);
}

// Sees the keys of the grid and of an open cell editor, whose parent is the grid's viewport. In
// the grid the navigation keys are handled first; what remains goes through the character filter
// of the column.
bool TFormConversion_Center::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || (watched != DBGrid1 && watched->parent() != DBGrid1->viewport())) {
        return QWidget::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    bool handled = false;
    if (watched == DBGrid1) {
        GridKeyDown(key, handled);
        if (handled) {
            return true;
        }
    }
    // Keys without text and control characters such as Backspace or Enter pass, otherwise the
    // digit filter could swallow them.
    if (key->text().isEmpty() || key->text().at(0).unicode() < 0x20) {
        return false;
    }
    QChar typed = key->text().at(0);
    // Returning true stops the event, so a refused character reaches neither the grid nor the
    // editor.
    return !GridKeyPress(typed);
}

// Moves the cursor cell itself, so that every step goes through SelectColumn and the menu and edit
// rules follow the column.
void TFormConversion_Center::GridKeyDown(QKeyEvent* event, bool& handled) {
    const int column = DBGrid1->currentIndex().column();
    const auto move = [this](int to) {
        SelectColumn(to);
        ShowCursorCell(to);
    };
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Right:
        if (column + 1 < static_cast<int>(SiteFieldCount)) {
            // The password column is stepped over: from the column before it the cursor lands on
            // the one after it, and Left does the same in reverse.
            move(column + 1 == ColPasswort ? column + 2 : column + 1);
        }
        // Also set at the last column, so that Tab does not carry the focus out of the grid.
        handled = true;
        break;
    case Qt::Key_Left:
        if (column > 0) {
            move(column - 1 == ColPasswort ? column - 2 : column - 1);
        }
        handled = true;
        break;
    case Qt::Key_Down:
        // While the table is filtered the Down key is swallowed; otherwise the grid handles it.
        handled = TableConVer.Filtered();
        break;
    default:
        break;
    }
}

// Checks a typed character against the current column. For a number column the path of the same
// row decides: "IP" takes the address filter, any other path the digit filter. A key that a filter
// has set to 0 is refused.
bool TFormConversion_Center::GridKeyPress(QChar& key) {
    const auto byPath = [this, &key](int pathField) {
        if (TableConVer.Value(pathField) == "IP") {
            TextChecks::FilterKeyIpAddress(key);
        } else {
            TextChecks::FilterKeyDigits(key);
        }
    };
    switch (CurrentColumn) {
    case ColRufnummer:
        byPath(ColWeg);
        break;
    case ColRufnummer2:
        byPath(ColWeg2);
        break;
    case ColGSMQuall:
        // The percent sign is let through because the stored quality has the form "80%".
        if (key != '%') {
            TextChecks::FilterKeyDigits(key);
        }
        break;
    default:
        break;
    }
    return key != QChar(0);
}

void TFormConversion_Center::StoreCell(int position, int column, const QString& text) {
    // Text from an editor whose row is no longer the cursor row is dropped; it would otherwise
    // overwrite a different record.
    if (position != TableConVer.Position()) {
        return;
    }
    TableConVer.Edit();
    TableConVer.SetValue(column, Utf8ToCp1252(text.toStdString()));
    ShowCursorRow();
}

// ---------------------------------------------------------------------------------------------
// The path popup

void TFormConversion_Center::ShowPathMenuItems() {
    // The type number comes from the loaded configuration, while the row's own type text only
    // tells whether a type is known at all. Type 4, for example, shows GSM1 and PSTN1.
    const int type = host_.WorkingConfiguration().SystemTypeWords.ConfigType;
    const std::array<bool, 4>& shown = TableConVer.Value(ColQXTyp).empty() || type < 0 ||
                                               type >= static_cast<int>(std::size(PathEntries))
                                           ? UnknownTypeEntries
                                           : PathEntries[type];
    for (std::size_t i = 0; i < shown.size(); ++i) {
        PopupMenuWeg->findChild<QAction*>(PathEntryNames[i])->setVisible(shown[i]);
    }
}

void TFormConversion_Center::ShowGridPopup(const QPoint& position) {
    const QModelIndex cell = DBGrid1->indexAt(position);
    if (!cell.isValid()) {
        return;
    }
    // A right click does not have to hit the current cell. The cell under the mouse becomes
    // current first, so that the menu choice goes to that row.
    if (cell != DBGrid1->currentIndex()) {
        DBGrid1->setCurrentIndex(cell);
    }
    // Sets gridMenu_ for the clicked column, and with CurrentColumn also the target of
    // PathMenuClick.
    SelectColumn(cell.column());
    if (!gridMenu_) {
        return;
    }
    if (gridMenu_ == PopupMenuWeg) {
        ShowPathMenuItems();
    }
    gridMenu_->popup(DBGrid1->viewport()->mapToGlobal(position));
}

void TFormConversion_Center::PathMenuClick(const QString& path) {
    TableConVer.Edit();
    // Both path columns share one menu, and the column it was opened on decides which field is
    // written.
    TableConVer.SetValue(CurrentColumn == ColWeg ? ColWeg : ColWeg2, path.toStdString());
    ShowCursorRow();
}

// ---------------------------------------------------------------------------------------------
// Order and search

void TFormConversion_Center::DBGrid1TitleClick(int column) {
    // The search is usable only while the table is ordered by site. It is switched off for the
    // change and comes back only for that column.
    EditSurch->setEnabled(false);
    Image1->setEnabled(false);
    // A row still being edited is stored before the new order moves the rows.
    PostRow();
    TableConVer.SetIndex(column);
    RefreshGrid();
    if (column == ColStandort) {
        EditSurch->setEnabled(true);
        Image1->setEnabled(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Editing, storing and changing rows

void TFormConversion_Center::TableConVerBeforeEdit() {
    // Keeps number and path of both ways as they were before the change, since the fields are
    // overwritten during editing.
    SavedPaths = {TableConVer.Value(ColRufnummer), TableConVer.Value(ColWeg), TableConVer.Value(ColRufnummer2),
                  TableConVer.Value(ColWeg2)};
    AdjustGridFiller(false);
}

bool TFormConversion_Center::TableConVerBeforePost() {
    // Changes made by the program with tracking off, such as the row update in CmAbbruch, are
    // stored without the duplicate check.
    if (!host_.ChangeTrackingOn() || TableConVer.Filtered()) {
        return true;
    }
    DuplicateRefused = false;
    if (RefuseDuplicatePaths()) {
        // The cursor calls this hook from inside Post, so the flag carries the refusal back to
        // PostRow.
        DuplicateRefused = true;
        return false;
    }
    AdjustGridFiller(false);
    return true;
}

// Stores the row being edited, if there is one. The result is false only if the duplicate check
// refused it; a row with nothing to store gives true.
bool TFormConversion_Center::PostRow() {
    // An open cell editor gives its text back first, as Enter does.
    for (auto* editor : DBGrid1->viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A closed editor is hidden and deleted later by Qt, so it can still be among the children
        // and must not commit again.
        if (editor->isVisible()) {
            emit DBGrid1->itemDelegate()->commitData(editor);
            emit DBGrid1->itemDelegate()->closeEditor(editor);
        }
    }
    // Tested after the editors have committed, because StoreCell may only then have put the row
    // into the edit state.
    if (TableConVer.CurrentState() == SiteCursor::State::Browse) {
        return true;
    }
    // The cursor runs the before-store hook.
    DuplicateRefused = false;
    TableConVer.Post();
    RefreshGrid();
    return !DuplicateRefused;
}

void TFormConversion_Center::DataSource1DataChange() {
    Trace("ConvTool: Data Source: Datensatzwechsel");
    const bool tracking = host_.ChangeTrackingOn();
    if (!tracking) {
        Trace("ConvTool: kein Wechsel da Aktiv Controlls false");
    }
    if (TableConVer.Filtered()) {
        Trace("ConvTool: kein Wechsel da TableConVer->Filtered = True");
    }
    if (ReadMode()) {
        // Leaving here keeps the batch from opening the stored configuration of each row it moves
        // to.
        Trace("ConvTool: Data Source: kein Wechsel wegen Read Modus");
        return;
    }
    if (tracking && !TableConVer.Filtered()) {
        // Notifications also come without a change of row. Comparing the file name avoids loading
        // the same configuration again.
        if (TableConVer.Value(ColDateiname) != LastFileName) {
            OpenRowConfiguration();
        }
        LastFileName = TableConVer.Value(ColDateiname);
    }
    if (TableConVer.CurrentState() == SiteCursor::State::Insert) {
        AdjustGridFiller(true);
    }
    // A row without a file has nothing to send.
    RadioButtonSenden->setEnabled(!TableConVer.Value(ColDateiname).empty());
}

// Sizes Panel1 so that it covers the grid below its last row. The caller states whether a row
// being inserted takes up space.
void TFormConversion_Center::AdjustGridFiller(bool inserting) {
    DBGrid1->resize(GridWidth, GridHeight);
    const bool insertRow = TableConVer.CurrentState() == SiteCursor::State::Insert;
    // The inserted row is taken out of the count and added back only on request: with Count() 5 in
    // insert state, false gives 4 rows and true gives 5.
    const int rows = TableConVer.Count() - (insertRow ? 1 : 0) + (inserting ? 1 : 0);
    if (rows < FillerRowLimit) {
        // Three rows put the top at 28 + 54 = 82 and leave a height of 145. An empty table still
        // keeps the space of one row free.
        const int top = FirstRowTop + RowHeight * std::max(rows, 1);
        Panel1->setGeometry(DBGrid1->x() + IndicatorWidth + 1, top, FillerWidth, FillerAreaBottom - top);
        Panel1->setVisible(true);
        Panel1->raise();
    } else {
        Panel1->setVisible(false);
    }
    ChBoxReadModus->move(DBNavigator->x() + DBNavigator->width() + 5, DBGrid1->y() + GridHeight + 1);
}

// ---------------------------------------------------------------------------------------------
// Read mode and the read batch

void TFormConversion_Center::ChBoxReadModusClick() {
    // Switching in either direction drops the counts of the last batch, so EndReadBatch shows its
    // summary before it comes here.
    ClearNotRead();
    const bool on = ChBoxReadModus->isChecked();
    if (on) {
        Trace("ConvTool: ChBoxReadModus true");
        if (TableConVer.CurrentState() == SiteCursor::State::Insert) {
            // A half-entered row is stored before the grid changes to selecting whole rows.
            PostRow();
            AdjustGridFiller(false);
        }
        // A batch runs the receive action, so it is chosen before the radio buttons are locked
        // below.
        RadioButtonEmpf->setChecked(true);
    } else {
        Trace("ConvTool: ChBoxReadModus false");
    }
    for (QWidget* control : std::initializer_list<QWidget*>{RadioButtonEmpf, RadioButtonHelpdesk, RadioButtonUpdate,
                                                            RadioButtonSenden, DBNavigator, ButtonDatenScan,
                                                            ButtonLoadFile, ButtonExpFile, ButtonUpdate}) {
        control->setEnabled(!on);
    }
    // SelectColumn reads the read mode and switches between row and cell selection, so it has to
    // follow the change.
    SelectColumn(DBGrid1->currentIndex().column());
}

const std::vector<std::size_t>& TFormConversion_Center::SelectedRecords() const { return selectedRecords_; }

void TFormConversion_Center::NoteSelectedRecords() {
    // In the table's record order, which a new sort order of the grid leaves as it is.
    selectedRecords_.clear();
    for (const QItemSelectionRange& range : DBGrid1->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // Positions change with the sort order and record numbers do not, so the records are
            // noted. Positions without a record are skipped.
            if (const auto record = TableConVer.RecordAtPosition(row)) {
                selectedRecords_.push_back(*record);
            }
        }
    }
    std::sort(selectedRecords_.begin(), selectedRecords_.end());
    // unique removes only neighbouring duplicates and therefore needs the sorted list.
    selectedRecords_.erase(std::unique(selectedRecords_.begin(), selectedRecords_.end()), selectedRecords_.end());
    // Lets RestoreSelectedRecords select everything again without looking up each record.
    allSelected_ =
        !selectedRecords_.empty() && selectedRecords_.size() == static_cast<std::size_t>(TableConVer.Count());
}

void TFormConversion_Center::RestoreSelectedRecords() {
    // Rebuilds the grid's selection from the noted records, as their positions may have changed
    // since.
    const int count = TableConVer.Count();
    // Every row selected and, without a filter or a row being inserted, the same number of rows
    // shown: they are the same rows, all still selected.
    if (allSelected_ && !TableConVer.Filtered() && TableConVer.CurrentState() != SiteCursor::State::Insert &&
        static_cast<std::size_t>(count) == selectedRecords_.size()) {
        DBGrid1->selectionModel()->select(
            QItemSelection(model_->index(0, 0), model_->index(count - 1, model_->columnCount() - 1)),
            QItemSelectionModel::ClearAndSelect);
        return;
    }
    // The selected rows stay selected, wherever the new order puts them; records no longer shown
    // leave the selection.
    const std::vector<int> positions = TableConVer.PositionsOfRecords(selectedRecords_);
    // One flag for each shown row, so that neighbouring selected rows can be joined below
    // regardless of the record order.
    std::vector<bool> selected(static_cast<std::size_t>(std::max(count, 0)));
    std::size_t kept = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] >= 0) {
            selected[static_cast<std::size_t>(positions[i])] = true;
            // Closes the gaps in place: positions {4, -1, 2} keep the first and third record. kept
            // never exceeds i, so no unread entry is overwritten.
            selectedRecords_[kept++] = selectedRecords_[i];
        }
    }
    selectedRecords_.resize(kept);
    // Worked out anew, because a filter may have removed rows from the view or from the selection.
    allSelected_ = kept > 0 && kept == selected.size();
    QItemSelection selection;
    const int lastColumn = model_->columnCount() - 1;
    const int rows = static_cast<int>(selected.size());
    for (int first = 0; first < rows; ++first) {
        if (!selected[static_cast<std::size_t>(first)]) {
            continue;
        }
        int last = first;
        // Joins neighbouring rows into one range: rows 1, 2, 3 and 6 become 1-3 and 6-6, which
        // keeps the selection small.
        while (last + 1 < rows && selected[static_cast<std::size_t>(last + 1)]) {
            ++last;
        }
        selection.append(QItemSelectionRange(model_->index(first, 0), model_->index(last, lastColumn)));
        first = last;
    }
    // Replaces the old selection; if no record is left, this clears it.
    DBGrid1->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TFormConversion_Center::ReadNextSelectedRow(int index) {
    // ReadRowCount is 0 when no batch is running, and EndReadRow can come here in that case too.
    if (ReadRowCount == 0) {
        return;
    }
    const std::vector<std::size_t>& selected = SelectedRecords();
    const int count = static_cast<int>(selected.size());
    if (ReadNextIndex >= ReadRowCount || index >= count) {
        EndReadBatch(index, count);
        return;
    }
    PostRow();
    // Raises ReadNextIndex with every move, so that it always names the place after the current
    // row. EndReadRow continues from there.
    const auto moveTo = [this, &selected](int place) {
        TableConVer.GotoRecord(selected[static_cast<std::size_t>(place)]);
        ++ReadNextIndex;
    };
    moveTo(index);
    // Rows without any number cannot be dialled; they are counted and passed over. If the first of
    // three has none, ReadNextIndex goes from 1 to 2 and the second row is dialled.
    while (TableConVer.Value(ColRufnummer).empty() && TableConVer.Value(ColRufnummer2).empty()) {
        ++NotReadCounts[NotReadNoPath];
        if (ReadNextIndex >= count) {
            // index is still the starting place and below count, so the summary of reasons appears
            // and not the message about a changed list.
            EndReadBatch(index, count);
            return;
        }
        moveTo(ReadNextIndex);
    }
    ShowCursorRow();
    // A row with only a second number starts at 1, so CmAbbruch does not dial that number again
    // after a failure. A negative value is kept.
    if (RetryState >= 0) {
        RetryState = TableConVer.Value(ColRufnummer).empty() ? 1 : 0;
    }
    DialCurrentRow();
}

void TFormConversion_Center::EndReadBatch(int index, int selected) {
    // The last dialled row never arrived.
    CountPendingRow();
    // The selection ran out before the planned number of rows: with 5 planned and 4 left, index
    // and ReadNextIndex are 4, and the change of the list is reported.
    if (index >= selected && ReadRowCount != ReadNextIndex) {
        ShowInfo(Text("MsgListeChange"));
    } else if (std::any_of(NotReadCounts.begin(), NotReadCounts.end(), [](int count) { return count > 0; })) {
        // One line for each reason that occurred, with its own wording for a count of 1.
        for (std::size_t reason = 0; reason < NotReadCounts.size(); ++reason) {
            if (NotReadCounts[reason] > 0) {
                const int count = NotReadCounts[reason];
                const NotReadText& text = NotReadTexts[reason];
                ShowInfo(QString::number(count) + " " + Text(count == 1 ? text.One : text.Several));
            }
        }
    } else {
        ShowInfo(Text("MsgAllRecLoaded"));
    }
    // Marks the batch as over for CmAbbruch and ReadNextSelectedRow before the display is reset.
    ReadRowCount = 0;
    SetState(0);
    ChBoxReadModus->setChecked(false);
    // Unlocks the controls, restores cell selection and clears the counts, which is why it follows
    // the summary.
    ChBoxReadModusClick();
    PostRow();
}
