/*
 * Runs a table of password rows with one tick box per right and moves it to and from the password
 * table of the working image. Loading packs the non-empty entries to the top and notes in
 * loadedRecord_ where each came from. Apart from the first entry and an unchanged default second
 * password, the rows show a placeholder, and storing uses that note to keep the stored bytes of a
 * row whose placeholder was not touched. Configuration type, panel settings and alarm-box mode
 * decide which columns can be seen or changed. The constructor has to build, set texts, apply the
 * column rules and load in that order.
 */
#include "pages/system/Framepasswort.h"

#include "common/Cp1252.h"
#include "common/Scrambler.h"
#include "model/FieldText.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Formkundeneu.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <string>

namespace {

constexpr int RowTop = 210;
constexpr int RowStep = 25;
constexpr int LockTimeStep = 5;
constexpr int HelpContextPasswords = 7;

// Rights whose column the page shows or enables by rule (1-based).
constexpr int RightPanel = 11;
// Rights count from 1 while the arrays count from 0, so right 3 is found in Sp[2] and LSp[2].
constexpr int RightMaintenance = 3;
constexpr int RightDialOut = 4;
constexpr int RightWriteConfig = 9;

// Left edge of the box of right k inside its row.
int BoxLeft(int right) {
    // Columns are 55 pixels apart: right 3 sits at 185 + 55 * 2 = 295 and right 10 at 680. Rights
    // 12 and 13 continue that grid at 735 and 790, and right 11 follows last at 845, so the order
    // on screen differs from the order of the numbers.
    switch (right) {
    case 11: return 845;
    case 12: return 735;
    case 13: return 790;
    default: return 185 + 55 * (right - 1);
    }
}

// Left edge of the column head of right k.
int HeadLeft(int right) {
    // A head starts 18 pixels left of its box, so right 3 has its head at 277. Rights 11 and 12
    // deviate by one pixel, with 17 and 19.
    switch (right) {
    case 11: return 828;
    case 12: return 716;
    default: return BoxLeft(right) - 18;
    }
}

struct GroupHead {
    int Left;
    int Top;
    int Width;
    const char* Key;
};

constexpr int ColumnHeadTop = 195;

// LSpX5 shows the text of LSpX2 a second time. The heads end above the column heads (top 195);
// LSpX2, over the one column of its group, is centred on it and wider than the column, up to LSpX3,
// which is centred on its two columns.
constexpr GroupHead GroupHeads[6] = {{277, 179, 100, "LSpX0"}, {387, 179, 100, "LSpX1"},
                                     {490, 179, 66, "LSpX2"},  {556, 179, 100, "LSpX3"},
                                     {662, 179, 75, "LSpX4"},  {743, 179, 100, "LSpX2"}};

// ScrambleBytes serves both directions: here it turns the stored bytes into clear text, and
// StoreData applies it to the typed text.
std::string ClearPassword(const PasswordEntry& entry) {
    return ScrambleBytes(TextOf(entry.Password));
}

QString FromCp1252(const std::string& bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

std::string ToCp1252(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

QLabel* BoldLabel(QWidget* parent, const QString& name, int left, int top) {
    auto* label = NewControl<QLabel>(parent, name);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(20);
    label->setFont(font);
    label->setGeometry(left, top, 95, 24);
    return label;
}

} // namespace

TFrame_Passwort::TFrame_Passwort(QWidget* owner) : PageFrame(owner, "Passwort") {
    setObjectName("Frame_Passwort");
    resize(898, 600);
    MainForm->HelpContext = HelpContextPasswords;
    // -1 marks a row that was not loaded from any entry.
    loadedRecord_.fill(-1);
    BuildControls();
    ApplyTexts();
    // Must follow ApplyTexts, which sets the plain head of column 11; in the other order the
    // special heads set here would be overwritten.
    ApplyColumnRules();
    LoadPage();
}

TFrame_Passwort::~TFrame_Passwort() {
    // Another page may have been registered in the meantime; its pointer must not be cleared.
    if (MainForm->PasswordPage == this) {
        MainForm->PasswordPage = nullptr;
    }
}

void TFrame_Passwort::BuildControls() {
    LabelPasswort = BoldLabel(this, "LabelPasswort", 7, 12);
    LabelCnt = BoldLabel(this, "LabelCnt", 105, 12);
    LabelRetrys = NewControl<QLabel>(this, "LabelRetrys");
    LabelRetrys->setGeometry(7, 73, 160, 16);
    CoBoxRetrys = NewControl<ComboBox>(this, "CoBoxRetrys");
    CoBoxRetrys->setGeometry(170, 70, 60, 21);
    // The item index equals the number of tries: 0 is "----" for no limit set, 3 is the item "3".
    // LoadData and StoreData pass the index through unchanged and rely on this.
    QStringList retries{"----"};
    for (int n = 1; n <= 9; ++n) {
        retries << QString::number(n);
    }
    CoBoxRetrys->SetItems(retries);
    CoBoxRetrys->OnChange = [this](QWidget*) { CoBoxRetrysChange(); };
    LabelLockTime = NewControl<QLabel>(this, "LabelLockTime");
    LabelLockTime->setGeometry(7, 98, 160, 16);
    CoBoxLocktime = NewControl<ComboBox>(this, "CoBoxLocktime");
    CoBoxLocktime->setGeometry(170, 95, 60, 21);
    QStringList lockTimes{"----"};
    // Makes items 1 to 12 for 5 to 60 minutes, so minutes are the index times 5: item 3 is 15
    // minutes.
    for (int minutes = LockTimeStep; minutes <= 60; minutes += LockTimeStep) {
        lockTimes << QString::number(minutes);
    }
    CoBoxLocktime->SetItems(lockTimes);
    CoBoxLocktime->OnChange = [this](QWidget*) { CoBoxLocktimeChange(); };
    LabelPwd = NewControl<QLabel>(this, "LabelPwd");
    LabelPwd->setGeometry(7, ColumnHeadTop, 150, 14); // in line with the column heads
    BuildHeads();
    for (int row = 0; row < RowCount; ++row) {
        BuildRow(row);
    }
    // Column 11 starts hidden and ApplyColumnRules shows it when a panel setting calls for it. Qt
    // remembers an explicit hide, so the boxes stay hidden when their row is shown later.
    SetColumnVisible(RightPanel, false);
    ButtonPwd = NewControl<QPushButton>(this, "ButtonPwd", "PWD 2-10");
    ButtonPwd->setGeometry(3, 465, 150, 25);
    connect(ButtonPwd, &QPushButton::clicked, this, [this] { ButtonPwdClick(); });
    PanelWartMsk = NewControl<QFrame>(this, "PanelWartMsk");
    PanelWartMsk->hide();
}

void TFrame_Passwort::BuildHeads() {
    for (int right = 1; right <= RightCount; ++right) {
        QLabel* head = NewControl<QLabel>(this, QString("LSp%1").arg(right));
        head->setGeometry(HeadLeft(right), ColumnHeadTop, 52, 14);
        LSp[static_cast<std::size_t>(right - 1)] = head;
    }
    for (std::size_t k = 0; k < LSpX.size(); ++k) {
        LSpX[k] = NewControl<QLabel>(this, QString("LSpX%1").arg(k));
        LSpX[k]->setGeometry(GroupHeads[k].Left, GroupHeads[k].Top, GroupHeads[k].Width, 14);
        QFont bold = LSpX[k]->font();
        bold.setBold(true);
        LSpX[k]->setFont(bold);
        // The one-column head is centred on its column, the one after it on its two columns, so
        // that the two keep apart.
        if (k == 2 || k == 3) {
            LSpX[k]->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        }
    }
}

void TFrame_Passwort::BuildRow(int row) {
    const auto r = static_cast<std::size_t>(row);
    auto* panel = NewControl<QFrame>(this, QString("PanelPwd%1").arg(row + 1));
    panel->setGeometry(0, RowTop + RowStep * row, 880, 24);
    // All rows are created at once and stay hidden; LoadData and ButtonPwdClick merely show them,
    // so the arrays have no null elements after building.
    panel->hide();
    PanelPwd[r] = panel;
    auto* edit = NewControl<Edit>(panel, QString("EditPassw%1").arg(row + 1));
    edit->setGeometry(5, 1, 150, 21);
    edit->setMaxLength(19);
    // Every password is echoed hidden, the first one too.
    edit->setEchoMode(QLineEdit::Password);
    // The first row only marks the page as changed. The later rows also adjust their boxes to
    // whether there is a password.
    edit->OnChange = [this, row](QWidget*) { row == 0 ? EditPassw1Change() : EditPassw2Change(row); };
    EditPassw[r] = edit;
    for (int right = 1; right <= RightCount; ++right) {
        auto* box = NewControl<CheckBox>(panel, QString("Sp%1Pwd%2").arg(right).arg(row + 1));
        box->setGeometry(BoxLeft(right), 3, 17, 17);
        // Right 1 starts disabled. EditPassw2Change enables it for later rows that have a text,
        // but leaves the first row alone, so there it stays disabled.
        box->setEnabled(right != 1);
        // Right 9 has its own handler because removing its last tick is refused, and that handler
        // needs the row to put the tick back.
        if (right == RightWriteConfig) {
            box->OnClick = [this, row](QWidget*) { Sp9Pwd1Click(row); };
        } else {
            box->OnClick = [this](QWidget*) { EditPassw1Change(); };
        }
        Sp[static_cast<std::size_t>(right - 1)][r] = box;
    }
}

void TFrame_Passwort::ApplyTexts() {
    LabelPasswort->setText(Text("LabelPasswort"));
    LabelPwd->setText(Text("LabelPwd"));
    for (int right = 1; right <= RightCount; ++right) {
        LSp[static_cast<std::size_t>(right - 1)]->setText(Text("LSp" + std::to_string(right)));
    }
    for (std::size_t k = 0; k < LSpX.size(); ++k) {
        LSpX[k]->setText(Text(GroupHeads[k].Key));
    }
    ButtonPwd->setText(Text("ButtonPwd"));
    LabelRetrys->setText(Text("LabelRetry"));
    LabelLockTime->setText(Text("LabelLockTime"));
    MsgNoTime = Text("MsgNoTime");
}

// Column 11 by the panel interface and variant; the columns that the type and alarm-box mode restrict.
void TFrame_Passwort::ApplyColumnRules() {
    const ConfigImage& image = MainForm->WorkingImage;
    QLabel* panelHead = LSp[RightPanel - 1];
    const int abiIndex = image.SystemFlagsTail.PanelInterface;
    // Interfaces 1 to 3 keep the plain head from ApplyTexts. The GMA variant is looked at only
    // when none of these is set.
    if (abiIndex >= 1 && abiIndex <= 3) {
        SetColumnVisible(RightPanel, true);
    } else if (image.SystemTypeWords.GmaVariant != 0) {
        SetColumnVisible(RightPanel, true);
        panelHead->setText(Text("LSp11GMA"));
    }
    // Tested last and on its own, so panel variant 2 decides the head even when one of the cases
    // above has already shown the column.
    if (image.SystemTypeWords.PanelVariant == 2) {
        SetColumnVisible(RightPanel, true);
        panelHead->setText(Text("LSp11Daitem"));
    }
    if (!Right4Allowed()) {
        SetColumnEnabled(RightDialOut, false);
    }
    // Hiding a column leaves its ticks as they are: LoadData still fills them and StoreData still
    // writes them. The last two group heads go with the columns.
    if (MainForm->Settings.AlarmBoxMode != 0) {
        for (int right : {1, 10, 12, 13}) {
            SetColumnVisible(right, false);
        }
        LSpX[4]->hide();
        LSpX[5]->hide();
    }
}

void TFrame_Passwort::SetColumnVisible(int right, bool visible) {
    const auto k = static_cast<std::size_t>(right - 1);
    LSp[k]->setVisible(visible);
    for (CheckBox* box : Sp[k]) {
        // For a row whose panel is hidden this sets the box's own state, which shows on screen
        // once the panel does.
        box->setVisible(visible);
    }
}

void TFrame_Passwort::SetColumnEnabled(int right, bool enabled) {
    const auto k = static_cast<std::size_t>(right - 1);
    LSp[k]->setEnabled(enabled);
    for (CheckBox* box : Sp[k]) {
        box->setEnabled(enabled);
    }
}

// Shared by ApplyColumnRules and EditPassw2Change. Both need the same answer, or typing a password
// would enable a column that was disabled when the page was built.
bool TFrame_Passwort::Right4Allowed() const {
    const int type = MainForm->WorkingImage.SystemTypeWords.ConfigType;
    return type != 7 && type != 9 && MainForm->Settings.AlarmBoxMode == 0;
}

QString TFrame_Passwort::DefaultPassword2() const {
    return TFormKundeNeu::Password2Default(*MainForm);
}

void TFrame_Passwort::ShowRowCount() {
    LabelCnt->setText(QString("%1/%2").arg(visibleRows_).arg(RowCount));
    // With no row visible the button is placed under the first panel, as index -1 would be out of
    // range. With two rows it goes under PanelPwd[1], whose top is 210 + 25 = 235.
    const QWidget* below = PanelPwd[static_cast<std::size_t>(std::max(visibleRows_ - 1, 0))];
    // The edit's position is relative to its panel, so both left edges are added to line the
    // button up with the password edits: 0 + 5 = 5.
    ButtonPwd->move(PanelPwd[1]->x() + EditPassw[1]->x(), Bottom(below) + 3);
    ButtonPwd->setVisible(visibleRows_ < RowCount);
}

void TFrame_Passwort::LoadData() {
    for (int row = 0; row < RowCount; ++row) {
        PanelPwd[static_cast<std::size_t>(row)]->hide();
        EditPassw[static_cast<std::size_t>(row)]->clear();
    }
    loadedRecord_.fill(-1);
    visibleRows_ = 0;
    const QString default2 = DefaultPassword2();
    for (int record = 0; record < RowCount; ++record) {
        const PasswordEntry& entry = MainForm->WorkingImage.PasswordTable[record];
        const QString clear = FromCp1252(ClearPassword(entry));
        // An entry counts as empty by its password text, not by InUse. Empty ones take no row:
        // with entries 0, 2 and 3 filled, rows 0, 1 and 2 appear and loadedRecord_ holds 0, 2 and
        // 3 for them.
        if (clear.isEmpty()) {
            continue;
        }
        const int row = visibleRows_++;
        const auto r = static_cast<std::size_t>(row);
        loadedRecord_[r] = record;
        // The second entry is shown in clear only while it equals the default password. The rest
        // get the placeholder, which StoreData recognises together with loadedRecord_.
        const bool shownClear = record == 0 || (record == 1 && clear == default2);
        EditPassw[r]->setText(shownClear ? clear : QString(HiddenPassword));
        PanelPwd[r]->show();
        ShowRowCount();
        for (int right = 0; right < RightCount; ++right) {
            Sp[static_cast<std::size_t>(right)][r]->SetChecked(entry.Right[right] != 0);
        }
    }
    // Row 1 stores entry 0, the access without a password: the file keeps its rights, never a text.
    EditPassw[0]->setReadOnly(true);
    // Has to follow the loop above, which ticks right 3 from the stored table even when the
    // maintenance functions are off.
    UpdateMaintenanceRight();
    const SystemTypeWords& words = MainForm->WorkingImage.SystemTypeWords;
    CoBoxRetrys->SetItemIndex(words.PasswordRetries);
    const int lockTime = words.PasswordLockTime;
    // Dividing by 5 rounds down, so 17 minutes selects the item for 15. Times from 1 to 4 would
    // become 0, meaning no lock time, and are raised to the item for 5 minutes instead.
    CoBoxLocktime->SetItemIndex(lockTime >= 1 && lockTime <= 4 ? 1 : lockTime / LockTimeStep);
    // Brings the lock time into line with the retries just loaded: without retries it is disabled
    // and set back to "----".
    CoBoxRetrysChange();
}

void TFrame_Passwort::EditPassw1Change() {
    MarkModified();
}

void TFrame_Passwort::EditPassw2Change(int row) {
    MarkModified();
    Edit* edit = EditPassw[static_cast<std::size_t>(row)];
    // The second password can be read while it equals the default and is hidden as soon as it
    // differs.
    if (row == 1) {
        const bool clear = edit->text() == DefaultPassword2();
        edit->setEchoMode(clear ? QLineEdit::Normal : QLineEdit::Password);
    }
    // A row without a password can have no rights, so its boxes are cleared as well as disabled.
    if (edit->text().isEmpty()) {
        for (auto& column : Sp) {
            column[static_cast<std::size_t>(row)]->setEnabled(false);
            column[static_cast<std::size_t>(row)]->SetChecked(false);
        }
    }
    const bool maintenance = MainForm->WorkingOptionBlock.MaintenanceFunctions != 0;
    const bool dialOut = Right4Allowed();
    // Starts at the second row, as the first keeps its own box states. Rows without a text are
    // skipped and so stay as they were; the others get all rights enabled except 3 and 4, which
    // depend on the maintenance functions and on Right4Allowed.
    for (int n = 1; n < RowCount; ++n) {
        if (EditPassw[static_cast<std::size_t>(n)]->text().isEmpty()) {
            continue;
        }
        for (int right = 1; right <= RightCount; ++right) {
            const bool enabled = right == RightMaintenance ? maintenance
                                 : right == RightDialOut   ? dialOut
                                                           : true;
            Sp[static_cast<std::size_t>(right - 1)][static_cast<std::size_t>(n)]->setEnabled(enabled);
        }
    }
}

void TFrame_Passwort::UpdateMaintenanceRight() {
    const bool maintenance = MainForm->WorkingOptionBlock.MaintenanceFunctions != 0;
    // Covers hidden rows too. Without the maintenance functions the ticks are removed, so the next
    // store writes right 3 as 0, whereas the disabled right 4 keeps its stored value.
    for (CheckBox* box : Sp[RightMaintenance - 1]) {
        if (!maintenance) {
            box->SetChecked(false);
        }
        box->setEnabled(maintenance);
    }
}

void TFrame_Passwort::Sp9Pwd1Click(int row) {
    // With change tracking off the handler does nothing, so ticks set by code bring up no message
    // and force no other tick.
    if (!MainForm->ChangeTracking) {
        return;
    }
    MarkModified();
    const auto& column = Sp[RightWriteConfig - 1];
    // Clicking is accepted while some row still holds right 9. When the last tick goes, the
    // message appears and the tick is put back, so that a click cannot leave the configuration
    // without anybody allowed to write it.
    if (std::any_of(column.begin(), column.end(), [](const CheckBox* box) { return box->Checked(); })) {
        return;
    }
    Dialogs::ShowMessage(Text("Allg", "MsgPWDWriteCfg"));
    // The tick returns to the clicked row if that row has a password, otherwise it goes to the
    // first row.
    const bool hasPassword = !EditPassw[static_cast<std::size_t>(row)]->text().isEmpty();
    column[static_cast<std::size_t>(hasPassword ? row : 0)]->SetChecked(true);
}

void TFrame_Passwort::ButtonPwdClick() {
    // A new row is added only under a filled one, which keeps the rows free of gaps at the moment
    // of adding. The test for 0 comes first because the last condition indexes visibleRows_ - 1.
    if (visibleRows_ == 0 || visibleRows_ >= RowCount ||
        EditPassw[static_cast<std::size_t>(visibleRows_ - 1)]->text().isEmpty()) {
        return;
    }
    // The old count is the index of the new row: with 3 rows visible, PanelPwd[3] is shown and the
    // count becomes 4.
    const auto r = static_cast<std::size_t>(visibleRows_++);
    PanelPwd[r]->show();
    EditPassw[r]->setFocus();
    // The new row is still empty, so this call clears and disables its boxes until a password is
    // typed.
    EditPassw2Change(static_cast<int>(r));
    ShowRowCount();
}

void TFrame_Passwort::CoBoxRetrysChange() {
    MarkModified();
    // A lock time has a meaning only together with a number of tries. Index 0, and -1 for no
    // selection, both count as none.
    const bool retries = CoBoxRetrys->ItemIndex() > 0;
    CoBoxLocktime->setEnabled(retries);
    if (!retries) {
        CoBoxLocktime->SetItemIndex(0);
    }
}

void TFrame_Passwort::CoBoxLocktimeChange() {
    MarkModified();
}

bool TFrame_Passwort::RowHasRight(int row) const {
    return std::any_of(Sp.begin(), Sp.end(),
                       [row](const auto& column) { return column[static_cast<std::size_t>(row)]->Checked(); });
}

// Returns true when a row fails, the opposite of CheckNameAndEMail on the customer page. Rows
// without a password pass, and the first failing row ends the search with one message.
bool TFrame_Passwort::CheckRights() {
    for (int row = 0; row < RowCount; ++row) {
        if (!EditPassw[static_cast<std::size_t>(row)]->text().isEmpty() && !RowHasRight(row)) {
            Dialogs::ShowMessage(Text("Allg", "MsgPwdOptionError"));
            return true;
        }
    }
    return false;
}

void TFrame_Passwort::StoreData() {
    // Both checks run before the first write, so a refused store leaves the working image as it
    // was.
    if (CheckRights()) {
        MainForm->StoreError = true;
        return;
    }
    // A combo box without a selection gives -1, which is taken as 0, the "----" item.
    const int retries = std::max(CoBoxRetrys->ItemIndex(), 0);
    const int lockTime = std::max(CoBoxLocktime->ItemIndex(), 0);
    if (retries != 0 && lockTime == 0) {
        Refuse(MsgNoTime);
        return;
    }
    ConfigImage& image = MainForm->WorkingImage;
    image.SystemTypeWords.PasswordRetries = retries;
    image.SystemTypeWords.PasswordLockTime = lockTime * LockTimeStep;
    // Kept passwords are read from this snapshot, so the result doesn't depend on the order in
    // which the rows overwrite the table. If entries 0, 2 and 3 were loaded, row 1 copies stored
    // entry 2 into entry 1, and the gap is closed.
    PasswordEntry stored[PasswordEntryCount];
    std::copy(std::begin(image.PasswordTable), std::end(image.PasswordTable), std::begin(stored));
    for (int row = 0; row < RowCount; ++row) {
        const auto r = static_cast<std::size_t>(row);
        PasswordEntry& entry = image.PasswordTable[r];
        const QString text = EditPassw[r]->text();
        // The placeholder alone is not enough: in a row that came from no entry, the same text
        // counts as a password that was typed.
        const bool kept = loadedRecord_[r] >= 0 && text == HiddenPassword;
        if (kept) {
            std::copy(std::begin(stored[loadedRecord_[r]].Password), std::end(stored[loadedRecord_[r]].Password),
                      std::begin(entry.Password));
        } else {
            SetText(entry.Password, ScrambleBytes(ToCp1252(text)));
        }
        // Ticks are read whether or not their column is shown or enabled, so rights the user
        // cannot change here survive the store. A row with an empty text gets 0 for all of them.
        for (int right = 0; right < RightCount; ++right) {
            entry.Right[right] = !text.isEmpty() && Sp[static_cast<std::size_t>(right)][r]->Checked() ? 1 : 0;
        }
        // Set for empty rows as well, which is why loading goes by the password text.
        entry.InUse = 1;
        // A later store keeps the password from where this one put it.
        loadedRecord_[r] = text.isEmpty() ? -1 : row;
    }
}
