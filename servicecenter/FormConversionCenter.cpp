/*
 * Builds and runs the window in which sites are kept, searched and edited. Open reads the table
 * first and creates the window only if that succeeds; the constructor then builds controls, timers
 * and menus, in that order, and loads the texts into them. The table cursor decides which row is
 * current and the grid follows it, with syncingGrid_ keeping the grid's own signals from moving
 * the cursor back. A row in editing is stored with PostRow before the cursor leaves it, and
 * DataSource1DataChange follows once the new row is current.
 */
#include "servicecenter/FormConversionCenter.h"

#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "link/Cfgdatenfkt.h"
#include "link/ManualSessionClock.h"
#include "link/QtSessionClock.h"
#include "platform/dialogs/Dialogs.h"
#include "servicecenter/ServiceCentreHost.h"
#include "servicecenter/SiteTableModel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* Section = "FormConversionCenter";
constexpr const char* TableFolder = "dbf";
constexpr const char* TableFile = "ConvCfg.dbf";
constexpr const char* UpdateFolder = "Update";
// Milliseconds. BuildTimers creates the timer with 8000; SetKeepAliveTimer changes it to this
// value the first time it switches the timer on.
constexpr int KeepAliveInterval = 9000;

// ReadTexts loads these keys into texts_, and Text() looks nowhere else. A message key used with
// Text() must therefore be listed here, or the placeholder for missing texts is shown.
const char* const MessageKeys[] = {
    "MsgDelete", "MsgNoWay", "MsgNoFileUpdate", "MsgCfgUpdate", "MsgLoadDir", "MsgRecordError",
    "MsgIdentError", "MsgAllRecLoaded", "MsgDateiNameChange", "MsgStandortChange", "MsgConnectWay2",
    "MsgLoadFile", "MsgImportText", "MsgExportText", "MsgExportFile", "MsgLoadError", "MsgDateiNameZulang",
    "MsgListeChange", "MsgVerbImAufbau", "MsgVerbImAufbauError",
    // the second table
    "MsgKeinPrgUpFile", "MsgKeineAntwort", "MsgIsdnNotationError", "MsgTxtTCPAdr", "MsgTxtRufNr",
    "MsgKeinUrdo", "MsgDelKonfig", "MsgUserError", "MsgDelRemote", "MsgRemoteOhnePWD", "MsgCaptionHlpdesk",
    "MsgCaptionBsiKey", "MsgCaptionGsmPrv", "MsgWaitForConnetion", "MsgVerbunden", "MsgConnetionError",
    "MsgAngenommen", "MsgAbgelehnt", "MsgAktionAktiv", "MsgPrgUpDateAb209", "MsgSendRufNrError",
    "MsgSendIPAdrError", "MsgSendIPAdrPortError",
    // texts of our own
    "MsgTableError", "MsgTableWriteError", "MsgScanText", "MsgLoadErrorAnswer", "MsgLoadErrorRefused",
    "MsgLoadErrorCfg", "MsgLoadErrorPwd", "MsgLoadErrorOne", "MsgLoadErrorAnswerOne",
    "MsgLoadErrorRefusedOne", "MsgLoadErrorCfgOne", "MsgLoadErrorPwdOne", "MsgLoadErrorSave",
    "MsgLoadErrorSaveOne", "MsgUpdateNotApplied"};

// Heading key and pixel width of one grid column. The position in GridColumns is the column
// number, so its entries must stay in the order of the table's fields.
struct GridColumn {
    const char* titleKey;
    int width;
};
const GridColumn GridColumns[SiteFieldCount] = {
    {"TitelStandort", 65}, {"TitelName", 65},     {"TitelRufNr", 100},    {"TitelWeg", 40},
    {"TitelRufNr2", 100},  {"TitelWeg2", 40},     {"TitelPwd", 60},       {"TitelQXTyp", 80},
    {"TitelIPDongel", 110}, {"TitelUPdate", 125}, {"TitelLWVers", 35},    {"TitelKorvVers", 35},
    {"TitelGSMQual", 60},  {"TitelSerienNr", 60}, {"TitelUser", 120},     {"TitelDatum", 150},
};

// Captions: the control's field, its key and section.
struct Caption {
    QWidget* TFormConversion_Center::*control;
    const char* key;
    const char* section;
};

// The owner becomes the Qt parent and deletes the control, so the returned pointer needs no delete
// of its own. The object name matters where controls are looked up by it, as FillUpdateMenu does.
template <typename Control> Control* Make(QWidget* owner, const char* name) {
    auto* control = new Control(owner);
    control->setObjectName(name);
    return control;
}

// These values are the indexes of NavigatorEntries, so both lists must change together. The four
// moves must also stay in front, because NavigatorClick tests for them with button <= NavLast.
enum NavigatorButton { NavFirst, NavPrior, NavNext, NavLast, NavInsert, NavDelete, NavPost, NavCancel };
struct NavigatorEntry {
    const char* name;
    const char* glyph;
};
const NavigatorEntry NavigatorEntries[] = {
    {"DBNavigatorFirst", "|<"}, {"DBNavigatorPrior", "<"}, {"DBNavigatorNext", ">"},   {"DBNavigatorLast", ">|"},
    {"DBNavigatorInsert", "+"}, {"DBNavigatorDelete", "-"}, {"DBNavigatorPost", "\u2713"}, {"DBNavigatorCancel", "x"},
};

// Why the site table was refused, in the language file's words.
QString RefusalText(const LanguageTexts& texts, const SiteTable::Refusal& refusal) {
    using Kind = SiteTable::Refusal::Kind;
    static const std::pair<Kind, const char*> keys[] = {
        {Kind::Unreadable, "MsgTableUnreadable"},     {Kind::NotCreated, "MsgTableNotCreated"},
        {Kind::Version, "MsgTableVersion"},           {Kind::HeaderLength, "MsgTableHeaderLength"},
        {Kind::FieldCount, "MsgTableFieldCount"},     {Kind::Field, "MsgTableField"},
        {Kind::RecordLength, "MsgTableRecordLength"}, {Kind::RecordCount, "MsgTableRecordCount"},
        {Kind::NotARecord, "MsgTableNotARecord"},
    };
    const auto found = std::find_if(std::begin(keys), std::end(keys),
                                    [&](const auto& entry) { return entry.first == refusal.kind; });
    // A kind without an entry gives an empty text, and the message box then shows just the general
    // line and the path.
    if (found == std::end(keys)) {
        return QString();
    }
    QString text = QString::fromStdString(texts.Text(Section, found->second));
    // %1 is the field's name when a field was refused and the first number otherwise; %2 takes the
    // second number. A text without these marks stays as it is.
    text.replace("%1", refusal.kind == Kind::Field ? QString::fromStdString(Cp1252ToUtf8(refusal.field))
                                                   : QString::number(refusal.first));
    text.replace("%2", QString::number(refusal.second));
    return text;
}

} // namespace

// Returns nullptr when the table cannot be opened, after logging the reason and showing it in a
// box. No window exists at that point, so the texts are read directly from the language file and
// the box belongs to the host's window.
TFormConversion_Center* TFormConversion_Center::Open(ServiceCentreHost& host, ManualSessionClock* clock) {
    if (host.TraceLevel() == 8 || host.TraceLevel() == 9) {
        host.LogLine("Load Conversion Tool");
    }
    const QString folder = host.ProgramFolder() + TableFolder;
    // The folder is created ahead of the table, as the file is to lie inside it.
    QDir().mkpath(folder);
    auto table = std::make_unique<SiteTable>();
    const std::filesystem::path path = (folder + "/" + TableFile).toStdString();
    std::string error;
    if (!table->Open(path, &error)) {
        host.LogLine(QString::fromStdString(error));
        const LanguageTexts texts(host.LanguageFile().toStdString());
        Dialogs::Message(host.HostWindow(),
                         QString::fromStdString(texts.Text(Section, "MsgTableError")) + "\n" +
                             QString::fromStdString(path.string()) + "\n" +
                             RefusalText(texts, table->LastRefusal()),
                         QString(), MsgButtons::Ok, MsgIcon::Error);
        return nullptr;
    }
    return new TFormConversion_Center(host, std::move(table), clock);
}

// Both cursors are bound to *Table while the members are initialised, so Table has to be declared
// before them in the class. A clock passed in stays the caller's property; without one the window
// makes and owns a real one.
TFormConversion_Center::TFormConversion_Center(ServiceCentreHost& host, std::unique_ptr<SiteTable> table,
                                               ManualSessionClock* clock)
    : QWidget(host.HostWindow(), Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint |
                                     Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Table(std::move(table)), TableConVer(*Table), TableSet(*Table), host_(host) {
    setObjectName("FormConversion_Center");
    if (clock) {
        clock_ = clock;
    } else {
        ownClock_ = std::make_unique<QtSessionClock>(this);
        clock_ = ownClock_.get();
    }
    host_.ClearBackAndModified();
    // Change tracking stays off while the controls are filled and comes back on near the end, so
    // that building the window does not count as a change by the user.
    host_.SetChangeTracking(false);
    AutoStart = QString::fromStdString(IniFile(host_.SettingsFile().toStdString()).ReadString("Urdo", "AutoStart", "1"));
    QDir().mkpath(host_.ProgramFolder() + UpdateFolder);
    // The layout comes first: FillUpdateMenu looks up menu entries made there, and ReadTexts
    // writes to its buttons and to the grid's model.
    BuildLayout();
    BuildTimers(clock);
    FillUpdateMenu();
    ReadTexts();
    host_.DataPanel()->setVisible(false);
    // This callback and the two hooks below capture this, so the destructor has to clear them
    // before the window is gone.
    Table->OnWriteError = [this](const std::string& error) {
        host_.LogLine(QString::fromStdString(error));
        Dialogs::Message(this, Text("MsgTableWriteError") + "\n" + QString::fromStdString(Table->Path().string()),
                         windowTitle(), MsgButtons::Ok, MsgIcon::Error);
    };
    TableConVer.BeforeEdit = [this] { TableConVerBeforeEdit(); };
    TableConVer.BeforePost = [this] { TableConVerBeforePost(); };
    // Both cursors use the same index, so they run through the sites in the same order.
    TableConVer.SetIndex(ColStandort);
    TableSet.SetIndex(ColStandort);
    SetGridColumns();
    InstallGridEditing();
    SetTabOrder();
    SetMainToolbarMode(true);
    host_.SetChangeTracking(true);
    TableConVer.First();
    // This only places the grid on the first row. The grid's signal is held back meanwhile, so no
    // row change is handled here.
    ShowCursorRow();
    AdjustGridFiller(false);
}

// The order matters: the row is stored while its hooks are still set, then the timers are stopped,
// and only then does the session go that their handlers may use.
TFormConversion_Center::~TFormConversion_Center() {
    Trace("Delete Conversion Tool");
    // Set first, so that text arriving in the connection box during the teardown no longer pulls
    // the focus there.
    Closing = true;
    host_.ClearBackAndModified();
    // The row in editing is stored with the same check as every other store.
    PostRow();
    TableConVer.BeforeEdit = nullptr;
    TableConVer.BeforePost = nullptr;
    Table->OnWriteError = nullptr;
    host_.SetHelpContext(host_.ServiceViewExists() ? 11 : 1);
    SetMainToolbarMode(false);
    *alive_ = false;
    StopTimer();
    TimerAufbau->Disable();
    TimerDisconnet->Disable();
    // The exchange makes Session null before the object's destructor runs, so code called from
    // there finds no half-destroyed session.
    delete std::exchange(Session, nullptr);
    retired_.clear();
    host_.DeleteDataCheckDialog();
    // The grid and its model read the table, which goes before the window's children.
    delete std::exchange(DBGrid1, nullptr);
    // The view is deleted before its model, so it never has to react to the model going away.
    delete std::exchange(model_, nullptr);
}

bool TFormConversion_Center::TraceOn() const { return host_.TraceLevel() == 8 || host_.TraceLevel() == 9; }

void TFormConversion_Center::Trace(const QString& text) const {
    if (TraceOn()) {
        host_.LogLine(text);
    }
}

// A key that ReadTexts did not load gives the placeholder for missing texts, not an empty string.
QString TFormConversion_Center::Text(const QString& key) const { return texts_.value(key, LanguageTexts::Missing); }

// Needs the finished layout, since it writes straight into the buttons, labels and the model. The
// texts are kept in texts_, so later messages do not read the language file again.
void TFormConversion_Center::ReadTexts() {
    const LanguageTexts texts(host_.LanguageFile().toStdString());
    const auto text = [&texts](const char* section, const char* key) {
        return QString::fromStdString(texts.Text(section, key));
    };
    setWindowTitle(text(Section, "FormName"));
    GroupBoxAktion->setTitle(text(Section, "RadioAktion"));
    const std::pair<QAbstractButton*, const char*> buttons[] = {
        {ButtonAnwahl, "ButtonAnwahl"},       {ButtonHintergrund, "ButtonHintergrund"},
        {ButtonDelInfo, "ButtonDelInfo"},     {ButtonTrennen, "ButtonTrennen"},
        {ButtonBeenden, "ButtonBeenden"},     {ButtonDatenScan, "ButtonDatenScan"},
        {ButtonUpdate, "ButtonUpdate"},       {ButtonLoadFile, "ButtonLoadFile"},
        {ButtonExpFile, "ButtonExpFile"},     {ChBoxReadModus, "ChBoxReadModus"},
    };
    for (const auto& [button, key] : buttons) {
        button->setText(text(Section, key));
    }
    LabelVerbInfos->setText(text(Section, "LabelVerbInfos"));
    // The two input labels share their keys with the headings of the matching grid columns, so one
    // entry in the language file serves both places.
    LabelPwd->setText(text(Section, "TitelPwd"));
    LabelUser->setText(text(Section, "TitelUser"));
    // These captions come from the section of another form. The Helpdesk choice is not among them:
    // its caption is set in BuildActionGroup.
    RadioButtonSenden->setText(text("FormDatTrans", "RadioSenden"));
    RadioButtonEmpf->setText(text("FormDatTrans", "RadioEmpf"));
    RadioButtonUpdate->setText(text("FormDatTrans", "RadioUpdate"));
    RadioButtonTerminal->setText(text("FormDatTrans", "RadioButtonTerminal"));
    for (const char* key : MessageKeys) {
        texts_.insert(key, text(Section, key));
    }
    QStringList titles;
    // The titles are collected in column order, because the model receives them as a plain list.
    for (const GridColumn& column : GridColumns) {
        titles << text(Section, column.titleKey);
    }
    model_->SetTitles(titles);
}

// Creates the controls at fixed pixel positions; the window has a fixed size, so nothing is laid
// out again later. Some positions are taken from controls made earlier, which ties down parts of
// the order.
void TFormConversion_Center::BuildLayout() {
    setFixedSize(973, 373);
    DBGrid1 = Make<QTableView>(this, "DBGrid1");
    DBGrid1->setGeometry(6, 4, 960, 237);
    model_ = new SiteTableModel(TableConVer, this);
    DBGrid1->setModel(model_);
    // The view starts no editing by itself, neither on a double click nor on a key.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    DBGrid1->verticalHeader()->setFixedWidth(14);
    DBGrid1->horizontalHeader()->setSectionsMovable(false);
    DBGrid1->installEventFilter(this);
    // This has to come after setModel, which gives the view a new selection model; a connection
    // made earlier would hang on the old one.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { OnGridRowChanged(current.row()); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFormConversion_Center::DBGrid1TitleClick);
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex& cell) { SelectColumn(cell.column()); });
    Panel1 = Make<QFrame>(this, "Panel1");
    Panel1->setAutoFillBackground(true);
    Panel1->setBackgroundRole(QPalette::Base);
    Panel1->setFrameShape(QFrame::NoFrame);
    ScrollBar = Make<QScrollBar>(this, "ScrollBar");
    ScrollBar->setVisible(false);

    EditSurch = Make<QLineEdit>(this, "EditSurch");
    EditSurch->setGeometry(6, 246, 65, 22);
    Image1 = Make<QToolButton>(this, "Image1");
    Image1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Image1->setAutoRaise(true);
    connect(Image1, &QToolButton::clicked, this, &TFormConversion_Center::Image1Click);
    BuildNavigator();
    ChBoxReadModus = Make<QCheckBox>(this, "ChBoxReadModus");
    // The navigator starts at 98 and is 8 times 25 wide, so its right edge is 297 and the check
    // box begins at 303. BuildNavigator must have run for this.
    ChBoxReadModus->setGeometry(DBNavigator->geometry().right() + 6, 242, 120, 22);
    connect(ChBoxReadModus, &QCheckBox::clicked, this, &TFormConversion_Center::ChBoxReadModusClick);
    const std::pair<QPushButton* TFormConversion_Center::*, const char*> rowButtons[] = {
        {&TFormConversion_Center::ButtonDatenScan, "ButtonDatenScan"},
        {&TFormConversion_Center::ButtonUpdate, "ButtonUpdate"},
        {&TFormConversion_Center::ButtonLoadFile, "ButtonLoadFile"},
        {&TFormConversion_Center::ButtonExpFile, "ButtonExpFile"},
    };
    // The four buttons start at 566, 666, 766 and 866. Each is 97 wide, which leaves a gap of 3
    // and ends the row inside the window's 973.
    int left = 566;
    for (const auto& [field, name] : rowButtons) {
        this->*field = Make<QPushButton>(this, name);
        (this->*field)->setGeometry(left, 245, 97, 25);
        left += 100;
    }
    connect(ButtonDatenScan, &QPushButton::clicked, this, &TFormConversion_Center::ButtonDatenScanClick);
    connect(ButtonLoadFile, &QPushButton::clicked, this, &TFormConversion_Center::ButtonLoadFileClick);
    connect(ButtonExpFile, &QPushButton::clicked, this, &TFormConversion_Center::ButtonExpFileClick);
    connect(ButtonUpdate, &QPushButton::clicked, this, &TFormConversion_Center::ButtonUpdateClick);

    LabelPwd = Make<QLabel>(this, "LabelPwd");
    LabelPwd->setGeometry(6, 278, 120, 16);
    DBEditPwd = Make<QLineEdit>(this, "DBEditPwd");
    DBEditPwd->setGeometry(6, 294, 120, 22);
    DBEditPwd->setEchoMode(QLineEdit::Password);
    LabelUser = Make<QLabel>(this, "LabelUser");
    LabelUser->setGeometry(6, 322, 120, 16);
    DBEditUser = Make<QLineEdit>(this, "DBEditUser");
    DBEditUser->setGeometry(6, 338, 120, 22);
    BuildActionGroup();

    ButtonAnwahl = Make<QPushButton>(this, "ButtonAnwahl");
    ButtonAnwahl->setGeometry(446, 284, 90, 27);
    ButtonTrennen = Make<QPushButton>(this, "ButtonTrennen");
    ButtonTrennen->setGeometry(446, 320, 90, 27);
    // There is nothing to disconnect yet, so the button starts disabled.
    ButtonTrennen->setEnabled(false);
    connect(ButtonAnwahl, &QPushButton::clicked, this, &TFormConversion_Center::ButtonAnwahlClick);
    connect(ButtonTrennen, &QPushButton::clicked, this, &TFormConversion_Center::ButtonTrennenClick);
    LabelVerbInfos = Make<QLabel>(this, "LabelVerbInfos");
    LabelVerbInfos->setGeometry(546, 278, 240, 16);
    RichEditVerbInfos = Make<QTextEdit>(this, "RichEditVerbInfos");
    RichEditVerbInfos->setGeometry(546, 294, 240, 72);
    RichEditVerbInfos->setReadOnly(true);
    // New text brings the focus to the box, but not while the window is being deleted or runs in
    // the background, where it would disturb other input.
    connect(RichEditVerbInfos, &QTextEdit::textChanged, this, [this] {
        if (!Closing && !Background) {
            RichEditVerbInfos->setFocus();
        }
    });
    ButtonDelInfo = Make<QPushButton>(this, "ButtonDelInfo");
    ButtonDelInfo->setGeometry(792, 294, 70, 25);
    ButtonHintergrund = Make<QPushButton>(this, "ButtonHintergrund");
    ButtonHintergrund->setGeometry(792, 322, 174, 21);
    ButtonBeenden = Make<QPushButton>(this, "ButtonBeenden");
    ButtonBeenden->setGeometry(792, 345, 174, 21);
    connect(ButtonDelInfo, &QPushButton::clicked, this, &TFormConversion_Center::ButtonDelInfoClick);
    connect(ButtonHintergrund, &QPushButton::clicked, this, &TFormConversion_Center::ButtonHintergrundClick);
    connect(ButtonBeenden, &QPushButton::clicked, this, &TFormConversion_Center::ButtonBeendenClick);

    PopupMenuWeg = Make<QMenu>(this, "PopupMenuWeg");
    // The lambda keeps only the pointer, which is fine for string literals as they live as long as
    // the program. The object names become GSM1, ISDN1, IP1 and PSTN1.
    for (const char* path : {"GSM", "ISDN", "IP", "PSTN"}) {
        QAction* entry = PopupMenuWeg->addAction(path);
        entry->setObjectName(QString(path) + "1");
        connect(entry, &QAction::triggered, this, [this, path] { PathMenuClick(path); });
    }
    PopupMenuUpdate = Make<QMenu>(this, "PopupMenuUpdate");
    // The blank entry stands first and is connected like the others, so picking it writes its
    // blanks to the row in place of a file name.
    PopupMenuUpdate->addAction("   ")->setObjectName("None");
    // The entries are made hidden and in a fixed number. FillUpdateMenu finds them by these names,
    // counted from 1, and shows as many as there are files.
    for (int k = 1; k <= UpdateFileLimit; ++k) {
        QAction* entry = PopupMenuUpdate->addAction(QString());
        entry->setObjectName(QString("Datei%1").arg(k));
        entry->setVisible(false);
    }
    for (QAction* entry : PopupMenuUpdate->actions()) {
        // The entry is captured and passed on as the sender, because Datei1Click takes the file
        // name from the entry's text.
        connect(entry, &QAction::triggered, this, [this, entry] { Datei1Click(entry); });
    }
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, &TFormConversion_Center::ShowGridPopup);
}

// Image1 must already exist, since it is placed here between the search field and the navigator.
void TFormConversion_Center::BuildNavigator() {
    DBNavigator = Make<QWidget>(this, "DBNavigator");
    constexpr int ButtonWidth = 25;
    DBNavigator->setGeometry(98, 245, ButtonWidth * static_cast<int>(std::size(NavigatorEntries)), 25);
    int left = 0;
    for (int i = 0; i < static_cast<int>(std::size(NavigatorEntries)); ++i) {
        auto* button = Make<QToolButton>(DBNavigator, NavigatorEntries[i].name);
        button->setText(QString::fromUtf8(NavigatorEntries[i].glyph));
        button->setGeometry(left, 0, ButtonWidth, 25);
        // The loop index is captured by value and is what NavigatorClick compares with the
        // NavigatorButton values.
        connect(button, &QToolButton::clicked, this, [this, i] { NavigatorClick(i); });
        left += ButtonWidth;
    }
    Image1->setGeometry(73, 246, 22, 22);
}

// The radio buttons share the group box as their parent, so Qt lets only one of them be checked at
// a time. Receiving is the choice at the start.
void TFormConversion_Center::BuildActionGroup() {
    GroupBoxAktion = Make<QGroupBox>(this, "GroupBoxAktion");
    GroupBoxAktion->setGeometry(136, 276, 300, 90);
    RadioButtonEmpf = Make<QRadioButton>(GroupBoxAktion, "RadioButtonEmpf");
    RadioButtonEmpf->setGeometry(8, 20, 158, 20);
    RadioButtonHelpdesk = Make<QRadioButton>(GroupBoxAktion, "RadioButtonHelpdesk");
    RadioButtonHelpdesk->setGeometry(8, 46, 158, 20);
    RadioButtonHelpdesk->setText("Helpdesk");
    RadioButtonUpdate = Make<QRadioButton>(GroupBoxAktion, "RadioButtonUpdate");
    RadioButtonUpdate->setGeometry(168, 20, 130, 20);
    RadioButtonSenden = Make<QRadioButton>(GroupBoxAktion, "RadioButtonSenden");
    RadioButtonSenden->setGeometry(168, 46, 130, 20);
    RadioButtonTerminal = Make<QRadioButton>(GroupBoxAktion, "RadioButtonTerminal");
    RadioButtonTerminal->setGeometry(10, 66, 140, 20);
    // Hidden, but still a member of the group. TransferChoiceChecked does not count it as a
    // transfer.
    RadioButtonTerminal->setVisible(false);
    RadioButtonEmpf->setChecked(true);
}

// With a manual clock the timers belong to that clock and the caller decides when time passes;
// without one they are real Qt timers. The rest of the class sees only SessionTimer pointers and
// cannot tell the two apart.
void TFormConversion_Center::BuildTimers(ManualSessionClock* clock) {
    using Handler = void (TFormConversion_Center::*)();
    struct TimerEntry {
        SessionTimer* TFormConversion_Center::*field;
        const char* name;
        int interval;
        Handler handler;
    };
    const TimerEntry timers[] = {
        {&TFormConversion_Center::TimerCfgData, "TimerCfgData", 8000, &TFormConversion_Center::TimerCfgDataTimer},
        {&TFormConversion_Center::TimerKeepAlive, "TimerKeepAlive", 8000, &TFormConversion_Center::TimerKeepAliveTimer},
        {&TFormConversion_Center::TimerCtrl, "TimerCtrl", 60000, &TFormConversion_Center::TimerCtrlTimer},
        {&TFormConversion_Center::TimerUserRequest, "TimerUserRequest", 6000,
         &TFormConversion_Center::TimerUserRequestTimer},
        {&TFormConversion_Center::TimerDisconnet, "TimerDisconnet", 100, &TFormConversion_Center::TimerDisconnetTimer},
        {&TFormConversion_Center::TimerStoppImport, "TimerStoppImport", 200, nullptr},
        {&TFormConversion_Center::TimerAufbau, "TimerAufbau", 20000, &TFormConversion_Center::TimerAufbauTimer},
    };
    // Each row names the member to fill by a pointer to member, so a new timer needs only a new
    // row here and its field in the class.
    for (const TimerEntry& entry : timers) {
        if (clock) {
            ManualSessionClock::Timer& timer = clock->AddTimer(entry.interval);
            // TimerStoppImport has no handler; without this test its timeout would call through a
            // null member pointer.
            if (entry.handler) {
                timer.OnTimeout = [this, handler = entry.handler] { (this->*handler)(); };
            }
            this->*entry.field = &timer;
        } else {
            this->*entry.field = AddTimer(entry.name, entry.interval, entry.handler);
        }
    }
}

// Creates the timer with its interval but does not start it. The QTimer belongs to the window,
// while the wrapper around it belongs to ownTimers_.
SessionTimer* TFormConversion_Center::AddTimer(const char* name, int interval, void (TFormConversion_Center::*handler)()) {
    auto* timer = Make<QTimer>(this, name);
    timer->setInterval(interval);
    if (handler) {
        connect(timer, &QTimer::timeout, this, handler);
    }
    ownTimers_.push_back(std::make_unique<QtSessionTimer>(*timer));
    // The wrapper sits behind a unique_ptr, so this pointer stays valid when the vector grows.
    return ownTimers_.back().get();
}

void TFormConversion_Center::FillUpdateMenu() {
    // Update files in name order; a name longer than the Update column cannot be kept in a row.
    QStringList names = QDir(host_.ProgramFolder() + UpdateFolder).entryList(QDir::Files, QDir::Name);
    // The length is counted in bytes of the local encoding, not in characters, because the
    // column's width is in bytes. A name that exactly fills the column is kept.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& name) {
                                   return name.isEmpty() || name.toLocal8Bit().size() >
                                                                static_cast<qsizetype>(SiteFields[ColUpdate].Width);
                               }),
                names.end());
    int k = 0;
    for (const QString& name : names) {
        // Once the limit is passed, the message appears a single time and the remaining names are
        // left out; the entries filled so far stay usable.
        if (++k > UpdateFileLimit) {
            Dialogs::Message(this, "Update File Error, max. Files 10", QString(), MsgButtons::Ok, MsgIcon::None);
            break;
        }
        // The index starts at 1 to match the entry names: slot 1 belongs to Datei1.
        UpdateFileNames[static_cast<std::size_t>(k)] = name;
        QAction* entry = PopupMenuUpdate->findChild<QAction*>(QString("Datei%1").arg(k));
        entry->setText(name);
        entry->setVisible(true);
    }
}

void TFormConversion_Center::SetGridColumns() {
    for (int column = 0; column < static_cast<int>(SiteFieldCount); ++column) {
        DBGrid1->setColumnWidth(column, GridColumns[column].width);
    }
    // A hidden column keeps its number, so the field constants still fit the grid's columns.
    DBGrid1->setColumnHidden(ColPasswort, true);
    EditSurch->setFixedWidth(65);
    // The field covers 6 to 70, and right() names its last pixel, so the button moves to 72. This
    // replaces the 73 set in BuildNavigator.
    Image1->move(EditSurch->geometry().right() + 2, Image1->y());
}

void TFormConversion_Center::SetTabOrder() {
    const QWidget* order[] = {DBGrid1,          DBEditPwd,         DBEditUser,      GroupBoxAktion,  RadioButtonEmpf,
                              RadioButtonHelpdesk, RadioButtonUpdate, RadioButtonSenden, ButtonAnwahl, ButtonTrennen,
                              ButtonDelInfo,    DBNavigator,       ButtonDatenScan, ButtonUpdate,    ButtonLoadFile,
                              ButtonExpFile,    ButtonHintergrund, ButtonBeenden};
    // Qt builds the chain from pairs, each beginning with the widget that ended the one before; 18
    // widgets give 17 calls. The bound i + 1 keeps the last pair inside the array.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
    }
}

// A session can exist while RemoteWay has another value; it is not handed out then, so callers
// have to expect nullptr.
Cfg_Daten_Fkt* TFormConversion_Center::ActiveSession() const { return RemoteWay == 1 ? Session : nullptr; }

void TFormConversion_Center::SetKeepAliveTimer(bool enable) {
    if (!enable) {
        TimerKeepAlive->Disable();
        return;
    }
    // The interval is set only if it differs, so a timer that already has it is not given it again
    // on each call.
    if (TimerKeepAlive->Interval() != KeepAliveInterval) {
        TimerKeepAlive->SetInterval(KeepAliveInterval);
    }
    TimerKeepAlive->Enable();
}

void TFormConversion_Center::AppendConnectionInfo(const QString& text) { RichEditVerbInfos->append(text); }

// False for Helpdesk and the hidden terminal choice: those open a connection without moving a
// configuration.
bool TFormConversion_Center::TransferChoiceChecked() const {
    return RadioButtonEmpf->isChecked() || RadioButtonSenden->isChecked() || RadioButtonUpdate->isChecked();
}

bool TFormConversion_Center::ReadMode() const {
    return ChBoxReadModus->isChecked();
}

// Also ends the background state, so from here on new connection text takes the focus again.
void TFormConversion_Center::ShowWindow() {
    if (!isVisible()) {
        QWidget* owner = host_.HostWindow();
        // Only a hidden window is centred; a visible one stays where the user put it. For the size
        // 973 by 373 the own centre is (486, 186), so a host centre of (700, 500) gives the
        // position (214, 314).
        move(owner->geometry().center() - rect().center());
    }
    show();
    raise();
    Background = false;
}

// Qt must not close the window by itself. The event is refused and the close takes the same way as
// the exit button, where the user can still decide to stay.
void TFormConversion_Center::closeEvent(QCloseEvent* event) {
    event->ignore();
    ButtonBeendenClick();
}

void TFormConversion_Center::ButtonBeendenClick() {
    // The row and the active frame are stored before the question, so that the answer is given on
    // the current state.
    PostRow();
    host_.StoreActiveFrame();
    // The code 5 keeps the window open, and nothing after this point runs.
    if (host_.AskSaveChangesCode() == 5) {
        return;
    }
    host_.ClearStoreError();
    host_.LeaveServiceCentre();
}

// The window is only hidden, not deleted, so its timers and a running session go on. ShowWindow
// brings it back.
void TFormConversion_Center::ButtonHintergrundClick() {
    hide();
    Background = true;
}

void TFormConversion_Center::ButtonDelInfoClick() { RichEditVerbInfos->clear(); }

void TFormConversion_Center::Image1Click() {
    // An empty search field does nothing and does not even store the row in editing.
    if (!EditSurch->text().isEmpty()) {
        PostRow();
        // The search text is converted to Windows-1252 like the names in the table, so umlauts can
        // match.
        TableConVer.Seek(Utf8ToCp1252(EditSurch->text().toStdString()));
        ShowCursorRow();
        // The found row is the current one: its configuration opens as on any row change.
        DataSource1DataChange();
    }
}

// Only the OK button counts as yes; every other answer is taken as a refusal.
bool TFormConversion_Center::Confirm(const QString& text) {
    return Dialogs::Message(this, text, windowTitle(), MsgButtons::OkCancel, MsgIcon::Question) == MsgResult::Ok;
}

void TFormConversion_Center::NavigatorClick(int button) {
    // The four moves leave the row, so it is stored first. Storing, cancelling and deleting act on
    // the row itself and must not run through this.
    if (button <= NavLast) {
        PostRow();
    }
    switch (button) {
    case NavFirst:
        TableConVer.First();
        break;
    case NavPrior:
        TableConVer.Prior();
        break;
    case NavNext:
        TableConVer.Next();
        break;
    case NavLast:
        TableConVer.Last();
        break;
    case NavInsert:
        // The row in editing is stored, and checked, against its own saved paths.
        PostRow();
        // A new row has no saved paths yet. They are cleared only after the old row is stored,
        // since its check still needs them.
        SavedPaths = {};
        TableConVer.Insert();
        AdjustGridFiller(true);
        break;
    case NavDelete:
        // On an empty table the question is not asked at all.
        if (TableConVer.Count() > 0 && Confirm(Text("MsgDelete"))) {
            TableConVer.Delete();
        }
        break;
    case NavPost:
        PostRow();
        break;
    case NavCancel:
        TableConVer.Cancel();
        break;
    default:
        break;
    }
    RefreshGrid();
    // These buttons can make another row current. The grid's signal is held back during the
    // refresh, so the change has to be handled here by hand; inserting, storing and cancelling do
    // without it.
    if (button <= NavLast || button == NavDelete) {
        DataSource1DataChange();
    }
}

// Reloads the model after rows may have changed and puts the selection and the current cell back.
void TFormConversion_Center::RefreshGrid() {
    // Read before the refresh, which may take the current cell away; the column would then be lost
    // and the marker would jump to the first one.
    const int column = DBGrid1->currentIndex().column();
    syncingGrid_ = true;
    model_->Refresh();
    RestoreSelectedRecords();
    syncingGrid_ = false;
    ShowCursorCell(column);
    AdjustGridFiller(false);
}

void TFormConversion_Center::ShowCursorRow() { ShowCursorCell(DBGrid1->currentIndex().column()); }

// Moves the grid's marker to the cursor's row without this counting as a row change by the user.
// syncingGrid_ is a plain flag and is false on return, so a caller that set it would have to set
// it again.
void TFormConversion_Center::ShowCursorCell(int column) {
    syncingGrid_ = true;
    // The model is reloaded only if the number of rows changed, which keeps an ordinary move
    // cheap.
    if (model_->CountChanged()) {
        model_->Refresh();
        RestoreSelectedRecords();
    }
    const int row = TableConVer.Position();
    if (row >= 0) {
        // Without a current cell Qt reports column -1, which becomes 0 here. A negative cursor
        // position, with no row to show, skips the whole step.
        const QModelIndex cell = model_->index(row, std::max(column, 0));
        if (ReadMode()) {
            // NoUpdate moves the current cell and leaves the selected rows alone; the plain call
            // below would replace the selection with this one cell.
            DBGrid1->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        } else {
            DBGrid1->setCurrentIndex(cell);
        }
    }
    model_->RefreshIndicator();
    DBGrid1->viewport()->update();
    syncingGrid_ = false;
}

// Takes over a row that was chosen in the grid itself, by mouse or keyboard.
void TFormConversion_Center::OnGridRowChanged(int row) {
    // Three cases are dropped: the grid is just following the cursor, Qt reports -1 because no
    // cell is current, or the cursor is already there. Without the first test, RefreshGrid would
    // call back into this method.
    if (syncingGrid_ || row < 0 || row == TableConVer.Position()) {
        return;
    }
    // The cursor still stands on the row being left, so this stores the right one; after MoveTo it
    // would be too late.
    PostRow();
    TableConVer.MoveTo(row);
    RefreshGrid();
    // Comes last, when cursor and grid agree on the new row.
    DataSource1DataChange();
}
