/*
 * Shows the board ports as a tree and keeps the user's choice in result fields. TreeText builds
 * the rows in rows_, FillPortTree pairs them with the tree items in items_, and from then on a row
 * number is valid for both. Selecting a row decides which controls are enabled. Take-over copies
 * the controls into the results and sets MainForm->LastResult to 0, while 5 stands for a cancelled
 * dialog. The line's own ports must be collected before the tree is filled, because the state of a
 * port can depend on them.
 */
#include "pages/lines/Formportauswahl.h"

#include "common/Cp1252.h"
#include "model/FieldText.h"
#include "model/LineTables.h"
#include "model/PortAssignments.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"
#include "widgets/TreeText.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

const char* const Section = "FormPortAusw";
// Text of the root row, and also the assignment text that means no port is assigned yet.
const QString NoPort = "---";
// Limits the typing in the name box and cuts the result at take-over.
constexpr int PortNameLength = 20;

// Caption key and hint key of the labelled controls.
struct TextEntry {
    const char* Name;
    const char* Hint; // nullptr: none
};

// Each name is both the object name of a control and the key of its caption, so it must match a
// name given in BuildLayout; otherwise ReadTexts does not find the control.
constexpr TextEntry LabelTexts[] = {
    {"LabelPortAusw", "HintPortAusw"},
    {"LabelBez", "HintLabelBez"},
    {"LabelBereich", "HintLabelBereich"},
    {"LabelInvers", "HintLabelInvers"},
    {"LabelPortFrei", nullptr},
    {"LabelPortBelegt", nullptr},
    {"LabelPortKonfig", nullptr},
    {"ButtonUebern", "ButtonHintUebern"},
    {"ButtonAbbruch", "ButtonHintAbbruch"},
    {"ButtonDelPort", "ButtonHintDelPort"},
};

QIcon LedIcon(const char* name) {
    return QIcon(QString(":/leds/%1.png").arg(name));
}

// The record holds the name in code page 1252, so it goes through UTF-8 on its way to a QString.
QString PortNameOf(const PortEntry& port) {
    return QString::fromStdString(Cp1252ToUtf8(TextOf(port.Text)));
}

QString ExpandLineBreaks(const std::string& text) {
    return Global_Fkt::ExpandLineBreaks(QString::fromStdString(text));
}

} // namespace

TFormPortAusw::TFormPortAusw(QWidget* owner, int boardSlot, int portNumber, const QString& assignmentText,
                             const QString& headingText, const QString& functionText, int functionType,
                             int line)
    : QDialog(owner), texts_(MainForm->LanguageFilePath()), boardSlot_(boardSlot), portNumber_(portNumber),
      assignmentText_(assignmentText), functionType_(functionType), line_(line) {
    setObjectName("FormPortAusw");
    setModal(true);
    // Filling the controls runs handlers that call MarkConfigurationModified, so change tracking
    // is off until the setup is done. The constructor ends with it on, whatever it was before.
    MainForm->ChangeTracking = false;
    // Set at the start, so closing the window without using a button also reads as cancelled.
    MainForm->LastResult = 5;
    CollectOwnPorts();
    BuildLayout();
    ReadTexts();
    setWindowTitle(LangText(texts_, Section, "FormName") + "-->" + functionText + " " + headingText);
    // Needed as the default: for a line without an assigned port, SelectPreviousRow returns before
    // it touches this box.
    CoBoxBereich->SetItemIndex(0);
    FillPortTree();
    MainForm->ChangeTracking = true;
}

// Only function types 3 and 5 need the list, since StateOfPort looks at it for no other type; for
// these, line_ must be a valid index of the line table.
void TFormPortAusw::CollectOwnPorts() {
    if (functionType_ != 3 && functionType_ != 5) {
        return;
    }
    const LineEntry& record = MainForm->WorkingImage.LineTable[static_cast<std::size_t>(line_)];
    for (const OutputGroup* group : {&record.Out1, &record.Out2, &record.Out3}) {
        const int index = PortRecordIndex(MainForm->BoardRangeTable, group->Slot, group->Port);
        // A group that is switched off or has no port record adds nothing. The index counts from 0
        // and ownPorts_ from 1, so index 11 is kept as 12.
        if (group->On != 0 && index >= 0) {
            ownPorts_.push_back(index + 1);
        }
    }
}

void TFormPortAusw::BuildLayout() {
    setFixedSize(440, 470);
    LabelPortAusw = NewControl<QLabel>(this, "LabelPortAusw");
    LabelPortAusw->setGeometry(10, 8, 250, 16);
    TreeViewL1 = NewControl<QTreeWidget>(this, "TreeViewL1");
    TreeViewL1->setGeometry(10, 26, 250, 384);
    TreeViewL1->setHeaderHidden(true);
    // The tree stays fully open: FillPortTree expands it, and the user gets no way to collapse a
    // board.
    TreeViewL1->setItemsExpandable(false);
    TreeViewL1->setRootIsDecorated(false);
    TreeViewL1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeViewL1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeViewL1->setStyleSheet("QTreeView::branch { image: none; border-image: none; }");
    QPalette palette = TreeViewL1->palette();
    // Gives the selection the same colours when the tree has lost the focus, so the chosen port
    // stays clearly marked while the user types its name.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    TreeViewL1->setPalette(palette);
    connect(TreeViewL1, &QTreeWidget::currentItemChanged, this, [this] { TreeViewL1Change(); });
    connect(TreeViewL1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeViewL1DblClick(); });

    LabelBez = NewControl<QLabel>(this, "LabelBez");
    LabelBez->setGeometry(275, 26, 155, 16);
    EditPortBez = NewControl<Edit>(this, "EditPortBez");
    EditPortBez->setGeometry(275, 44, 155, 22);
    EditPortBez->setMaxLength(PortNameLength);
    EditPortBez->OnChange = [this](QWidget*) { EditPortBezChange(); };
    LabelBereich = NewControl<QLabel>(this, "LabelBereich");
    LabelBereich->setGeometry(275, 74, 155, 16);
    // The area label and its box stay hidden, but the box still works as storage:
    // SelectPreviousRow puts the port's area into it and ButtonUebernClick reads it back.
    LabelBereich->setVisible(false);
    CoBoxBereich = NewControl<ComboBox>(this, "CoBoxBereich");
    CoBoxBereich->setGeometry(275, 92, 60, 22);
    // Items are added in order from 0, so the item index equals the area number.
    for (int area = 0; area < static_cast<int>(AreaCount); ++area) {
        CoBoxBereich->addItem(QString::number(area));
    }
    CoBoxBereich->setVisible(false);
    CoBoxBereich->OnChange = [this](QWidget*) { EditPortBezChange(); };
    CBoxInvers = NewControl<CheckBox>(this, "CBoxInvers");
    CBoxInvers->setGeometry(275, 124, 20, 20);
    CBoxInvers->OnClick = [this](QWidget*) { EditPortBezChange(); };
    LabelInvers = NewControl<QLabel>(this, "LabelInvers");
    LabelInvers->setGeometry(297, 126, 133, 16);

    ButtonUebern = NewControl<QPushButton>(this, "ButtonUebern");
    ButtonUebern->setGeometry(275, 320, 155, 25);
    ButtonDelPort = NewControl<QPushButton>(this, "ButtonDelPort");
    ButtonDelPort->setGeometry(275, 352, 155, 25);
    ButtonAbbruch = NewControl<QPushButton>(this, "ButtonAbbruch");
    ButtonAbbruch->setGeometry(275, 384, 155, 25);
    connect(ButtonUebern, &QPushButton::clicked, this, [this] { ButtonUebernClick(); });
    connect(ButtonDelPort, &QPushButton::clicked, this, [this] { ButtonDelPortClick(); });
    connect(ButtonAbbruch, &QPushButton::clicked, this, [this] { ButtonAbbruchClick(); });

    // The array is indexed directly with the Image values 2 to 4; entries 0 and 1 remain empty
    // icons.
    imageListLedTree_[ImageFree] = LedIcon("LedFree");
    imageListLedTree_[ImageOccupied] = LedIcon("LedOccupied");
    imageListLedTree_[ImageConfigured] = LedIcon("LedConfigured");
    auto* legend = NewControl<QFrame>(this, "PanelLegende");
    legend->setGeometry(10, 420, 420, 40);
    legend->setFrameShape(QFrame::StyledPanel);
    // Pointers to the member fields let one loop create the three legend pairs. The order must be
    // free, occupied, configured, because the loop takes the picture from ImageFree + k.
    const std::pair<QLabel**, QLabel**> entries[] = {{&ImageLedFrei, &LabelPortFrei},
                                                     {&ImageLedBelegt, &LabelPortBelegt},
                                                     {&ImageLedKonfig, &LabelPortKonfig}};
    const char* const names[][2] = {{"ImageLedFrei", "LabelPortFrei"},
                                    {"ImageLedBelegt", "LabelPortBelegt"},
                                    {"ImageLedKonfig", "LabelPortKonfig"}};
    for (int k = 0; k < 3; ++k) {
        QLabel*& image = *entries[k].first;
        QLabel*& label = *entries[k].second;
        image = NewControl<QLabel>(legend, names[k][0]);
        // The pairs are 138 pixels apart, which puts the pictures at 8, 146 and 284 and their
        // labels 20 pixels further right.
        image->setGeometry(8 + 138 * k, 12, 16, 16);
        image->setPixmap(imageListLedTree_[static_cast<std::size_t>(ImageFree + k)].pixmap(16, 16));
        label = NewControl<QLabel>(legend, names[k][1]);
        label->setGeometry(28 + 138 * k, 12, 112, 16);
    }
}

void TFormPortAusw::ReadTexts() {
    // Must be read before FillPortTree runs, as TreeText puts this word in front of the port
    // numbers.
    strTreePort_ = LangText(texts_, Section, "StrTreePort");
    for (const TextEntry& entry : LabelTexts) {
        auto* control = findChild<QWidget*>(entry.Name);
        const QString caption = LangText(texts_, Section, entry.Name);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(caption);
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            button->setText(caption);
        }
        if (entry.Hint != nullptr) {
            control->setToolTip(ExpandLineBreaks(texts_.Text(Section, entry.Hint)));
        }
    }
    // The input controls borrow the hints of their labels, so this has to follow the loop that
    // sets those.
    EditPortBez->setToolTip(LabelBez->toolTip());
    TreeViewL1->setToolTip(LabelPortAusw->toolTip());
    CoBoxBereich->setToolTip(LabelBereich->toolTip());
    CBoxInvers->setToolTip(LabelInvers->toolTip());
}

// Builds the tree as text, one line per row with one tab per level, and fills rows_ alongside.
// Each line added to the text needs its entry in rows_ at the same position; otherwise a click on
// one row would act on the data of another.
QString TFormPortAusw::TreeText() {
    const BoardRangeTable& ranges = MainForm->BoardRangeTable;
    const bool lineFunctionOption = MainForm->WorkingOptionBlock.LineFunctionOption != 0;
    QStringList lines{NoPort};
    rows_.assign(1, PortPickerRow{});
    rows_[0].RowCaption = NoPort;
    for (int slot = 0; slot < static_cast<int>(BoardSlotCount); ++slot) {
        const int kind = BoardKindOfType(MainForm->WorkingImage.BoardSlotTable[slot].BoardType);
        // A slot whose board type has kind 0 gets no row, so row positions can't be worked out
        // from slot numbers.
        if (kind == 0) {
            continue;
        }
        const QString boardText = MainForm->Texts.TreeTexts[kind];
        PortPickerRow board;
        board.RowBoardKind = kind;
        board.RowBoardSlot = slot;
        board.RowCaption = QString("(%1) %2").arg(slot).arg(boardText);
        lines << "\t" + board.RowCaption;
        rows_.push_back(board);
        const BoardRange& range = ranges[static_cast<std::size_t>(slot)];
        // FirstPort counts from 1, and 0 means that the slot has no ports. With FirstPort 9 and
        // LastPort 16 the board shows 8 ports; a LastPort below FirstPort gives none.
        int count = range.FirstPort > 0 ? std::max(range.LastPort - range.FirstPort + 1, 0) : 0;
        // With the line function option on, the last two ports of this board kind are not offered:
        // 8 ports become 6, and the count does not fall below 0.
        if (kind == RujBoardKind && lineFunctionOption) {
            count = std::max(count - 2, 0);
        }
        for (int port = 0; port < count; ++port) {
            PortPickerRow row;
            row.RowBoardKind = kind;
            // Three numberings meet here. With FirstPort 9, the port with number 2 on its board
            // has record number 11 and is shown to the user as 3.
            row.RowPortIndex = range.FirstPort + port;
            row.RowBoardSlot = slot;
            row.RowPortNumber = port;
            row.RowState = StateOfPort(row.RowPortIndex);
            row.RowIsPort = 1;
            row.RowBoardText = boardText;
            row.RowCaption = strTreePort_ + QString::number(port + 1);
            lines << "\t\t" + row.RowCaption;
            rows_.push_back(row);
        }
    }
    return lines.join("\r\n");
}

// Returns 1 for a port that can be picked and 0 for one that can't. TreeViewL1Change makes an
// exception for the port the dialog was opened with, which stays usable even at state 0.
int TFormPortAusw::StateOfPort(int portIndex) const {
    // A number outside the table counts as not selectable, which also protects the access below.
    if (portIndex < 1 || portIndex > static_cast<int>(PortCount)) {
        return 0;
    }
    const PortEntry& port = MainForm->WorkingImage.PortTable[static_cast<std::size_t>(portIndex - 1)];
    if (port.Function != 0 && port.Function != 1) {
        return 0;
    }
    int state = port.LineKind != 0 ? 0 : 1;
    // For these types a port with LineCode 4 or 5 is judged by ownership alone, and this overrides
    // LineKind. With LineKind 2 and LineCode 4, a port that the line already uses gets 0, so it
    // can't be picked twice, while the same port gets 1 for another line.
    if ((functionType_ == 3 || functionType_ == 5) && (port.LineCode == 4 || port.LineCode == 5)) {
        const bool own = std::find(ownPorts_.begin(), ownPorts_.end(), portIndex) != ownPorts_.end();
        state = own ? 0 : 1;
    }
    return state;
}

void TFormPortAusw::FillPortTree() {
    const QString text = TreeText();
    // Blocks the tree's signals until the end of this method. No selection handler can therefore
    // run while items_ and rows_ do not match, and SelectPreviousRow has to call TreeViewL1Change
    // itself.
    const QSignalBlocker blocker(TreeViewL1);
    LoadTreeFromText(TreeViewL1, text);
    // The pointers belong to the tree items, so they are collected again after each load. The
    // iterator visits a parent before its children, which is the order of rows_.
    items_.clear();
    for (QTreeWidgetItemIterator it(TreeViewL1); *it; ++it) {
        items_.push_back(*it);
    }
    MarkRowStates();
    TreeViewL1->expandAll();
    SelectPreviousRow();
}

// Only port rows get a picture here; the root and the boards are left without one.
void TFormPortAusw::MarkRowStates() {
    for (std::size_t row = 0; row < rows_.size() && row < items_.size(); ++row) {
        if (rows_[row].RowIsPort != 0) {
            SetRowImage(static_cast<int>(row), rows_[row].RowState != 0 ? ImageFree : ImageOccupied);
        }
    }
}

// Selects the port that the line had when the dialog opened and loads its settings into the
// controls. It needs rows_ and items_ to be filled.
void TFormPortAusw::SelectPreviousRow() {
    previousRow_ = 0;
    if (assignmentText_ == NoPort) {
        TreeViewL1->setCurrentItem(Item(0));
        TreeViewL1Change();
        return;
    }
    // An invalid slot gives kind 0. No port row has that kind, so the search then finds nothing.
    const int kind = boardSlot_ >= 0 && boardSlot_ < static_cast<int>(BoardSlotCount)
                         ? BoardKindOfType(MainForm->WorkingImage.BoardSlotTable[boardSlot_].BoardType)
                         : 0;
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const PortPickerRow& row) {
        return row.RowIsPort != 0 && row.RowBoardKind == kind && row.RowBoardSlot == boardSlot_ &&
               row.RowPortNumber == portNumber_;
    });
    // Row 0 doubles as "not found", which is unambiguous because it is the root and not a port.
    // The field must be set before TreeViewL1Change runs, since that compares the selection with
    // it to enable the delete button.
    previousRow_ = found == rows_.end() ? 0 : static_cast<int>(found - rows_.begin());
    TreeViewL1->setCurrentItem(Item(previousRow_));
    TreeViewL1Change();
    SetRowImage(previousRow_, ImageConfigured);
    if (previousRow_ == 0) {
        CoBoxBereich->SetItemIndex(0);
        CBoxInvers->SetChecked(false);
        return;
    }
    const PortPickerRow& row = rows_[static_cast<std::size_t>(previousRow_)];
    const PortEntry& port = MainForm->WorkingImage.PortTable[static_cast<std::size_t>(row.RowPortIndex - 1)];
    const QString name = PortNameOf(port);
    // Follows TreeViewL1Change, which has already written its own text into this box.
    EditPortBez->setText(name.isEmpty() ? strTreePort_ + QString::number(row.RowPortIndex) : name);
    // A stored value outside the list is moved to the nearest area: 20 becomes 15 and -1 becomes
    // 0.
    CoBoxBereich->SetItemIndex(std::clamp(port.Nibble, 0, static_cast<int>(AreaCount) - 1));
    CBoxInvers->SetChecked(port.FlagA != 0);
}

// Sets the name box and the buttons for the selected row. Root and board rows show "---" and
// disable take-over, free ports enable it, and occupied ports show their name with the controls
// disabled.
void TFormPortAusw::TreeViewL1Change() {
    MainForm->GlobalFkt->MarkConfigurationModified();
    // Off by default, so each early return leaves it off; it comes on again only for the
    // previously assigned port.
    ButtonDelPort->setEnabled(false);
    const int selected = SelectedRow();
    const PortPickerRow& row = rows_[static_cast<std::size_t>(selected)];
    if (row.RowIsPort == 0) {
        EditPortBez->setText(NoPort);
        EnablePortControls(false);
        return;
    }
    const PortEntry& port = MainForm->WorkingImage.PortTable[static_cast<std::size_t>(row.RowPortIndex - 1)];
    const QString name = PortNameOf(port);
    // A port without a name of its own is offered with its row caption as a starting point.
    EditPortBez->setText(name.isEmpty() || name == NoPort ? row.RowCaption : name);
    EnablePortControls(row.RowState != 0);
    // The line's present port is marked by its own use, so its state can be 0. It must still be
    // editable and removable.
    if (selected == previousRow_) {
        ButtonDelPort->setEnabled(true);
        EnablePortControls(true);
    }
}

void TFormPortAusw::EnablePortControls(bool enable) {
    ButtonUebern->setEnabled(enable);
    EditPortBez->setEnabled(enable);
    CBoxInvers->setEnabled(enable);
}

// Leaves the choice in the result fields, where it stays readable after the dialog has closed. An
// area box without a selection counts as area 0.
void TFormPortAusw::ButtonUebernClick() {
    MainForm->GlobalFkt->MarkConfigurationModified();
    portName_ = EditPortBez->text().left(PortNameLength);
    area_ = std::max(CoBoxBereich->ItemIndex(), 0);
    invert_ = CBoxInvers->Checked() ? 1 : 0;
    MainForm->LastResult = 0;
    accept();
}

void TFormPortAusw::ButtonDelPortClick() {
    MainForm->GlobalFkt->MarkConfigurationModified();
    // Removing a port means taking over the root row. The selection change puts "---" into the
    // name box, and the direct call works although the take-over button is disabled by then. Area
    // and inversion keep what their controls hold.
    TreeViewL1->setCurrentItem(Item(0));
    ButtonUebernClick();
}

void TFormPortAusw::ButtonAbbruchClick() {
    MainForm->LastResult = 5;
    reject();
}

void TFormPortAusw::TreeViewL1DblClick() {
    // The button's state already belongs to the row that was clicked, so a double click on the
    // root, a board or an occupied port does nothing.
    if (ButtonUebern->isEnabled()) {
        ButtonUebernClick();
    }
}

// Shared by the name box, the area box and the inversion box.
void TFormPortAusw::EditPortBezChange() {
    MainForm->GlobalFkt->MarkConfigurationModified();
}

bool TFormPortAusw::FormHelp() {
    MainForm->MenuHilfeHelpClick();
    return true;
}

bool TFormPortAusw::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        return FormHelp();
    }
    return QDialog::event(event);
}

// Falls back to the root when nothing is selected, so the result can index rows_ directly once the
// tree is filled.
int TFormPortAusw::SelectedRow() const {
    const int row = RowOf(TreeViewL1->currentItem());
    return row < 0 ? 0 : row;
}

// Reads the number that SetRowImage stored beside the icon, as an icon can't be turned back into
// its number. Gives -1 for a row that doesn't exist or has no picture.
int TFormPortAusw::RowImage(int row) const {
    QTreeWidgetItem* item = Item(row);
    return item != nullptr && item->data(0, Qt::UserRole).isValid() ? item->data(0, Qt::UserRole).toInt()
                                                                    : -1;
}

// A row outside the tree is ignored, but image must be a valid index of the icon array.
void TFormPortAusw::SetRowImage(int row, int image) {
    if (QTreeWidgetItem* item = Item(row)) {
        item->setData(0, Qt::UserRole, image);
        item->setIcon(0, imageListLedTree_[static_cast<std::size_t>(image)]);
    }
}

QTreeWidgetItem* TFormPortAusw::Item(int row) const {
    return row >= 0 && row < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(row)]
                                                             : nullptr;
}

// The reverse of Item. A null item gives -1, because items_ holds no null pointers.
int TFormPortAusw::RowOf(const QTreeWidgetItem* item) const {
    const auto found = std::find(items_.begin(), items_.end(), item);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}
