/*
 * Runs the main window of the configuration program: builds its controls in code, loads and saves
 * configuration files and shows the page of the selected tree node. Pages work on WorkingImage and
 * WorkingOptionBlock; the Reference copies of both are what the Back button returns to. Opening,
 * creating, locking and reporting first store the active page and then ask about unsaved changes.
 * StoreError, Modified and LastResult carry the outcome of one step to the next, so the order of
 * these calls matters. ShutDown ends the helpers once, from the exit command or the destructor.
 */
#include "shell/Main.h"
#include "shell/ServiceCentreWindow.h"

#include "codec/AnnouncementTable.h"
#include "link/HelpdeskView.h"
#include "codec/ConfigReaders.h"
#include "codec/Dynaspeicherfkt.h"
#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/ini/IniCache.h"
#include "model/BoardCapacity.h"
#include "model/FieldText.h"
#include "model/ImageDefaults.h"
#include "platform/desktop/DesktopSetup.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Formkundeneu.h"
#include "shell/Globalfkt.h"
#include "shell/TransferWindow.h"
#include "shell/ImageText.h"
#include "shell/LanguageText.h"
#include "shell/PageFrame.h"
#include "widgets/ControlEvents.h"
#include "widgets/Controls.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>

#include <algorithm>
#include <map>

// Both pointers are set first in the constructor and cleared last in the destructor, because the
// pages and windows deleted there still reach the main window through them.
PageHost* MainForm = nullptr;
TMainForm* MainWindow = nullptr;

// Dereferences MainWindow without a check, so it may be called only while the main window exists.
LinkWindowHost& LinkHost() {
    return *MainWindow;
}

namespace {

// Stem shared by the language file (.txt) and the settings file (.ini) in the program folder.
constexpr const char* ProgramFileStem = "KorvelNG";
constexpr const char* DropInLanguageFile = "Korvel.txt";

// The name becomes the object name by which MenuItem finds the action; for the keys in
// MainTexts::MenuKeys it is also the key of the text in the language file. The caption "-" makes a
// separator.
struct MenuEntry {
    const char* name;
    const char* caption;
};

struct MenuDefinition {
    const char* name;
    const char* caption;
    std::vector<MenuEntry> items;
};

// The main menu with the captions of the layout; the language file replaces them.
const MenuDefinition MenuDefinitions[] = {
    {"MenuDatei",
     "Datei",
     {{"MenuDateiNeu", "Neu"},
      {"MenuDateiOeffnen", "Öffnen"},
      {"MenuDateiSave", "Speichern"},
      {"MenuDateiClose", "Schließen"},
      {"MenuDateiSperren", "Sperren"},
      {"MenuDateiEntSperren", "Entsperren"},
      {"MenuDateiEinstellungen", "Einstellungen"},
      {"MenuDateiExportImport", "Export/Import"},
      {"MenuDateiBeenden", "Beenden"}}},
    {"MenuBearbeiten",
     "Bearbeiten",
     {{"MenuBearbeitenDatentransfer", "Datentransfer"},
      {"MenuBearbeitenWavPcm", "WAV --> PCM ISDN"},
      {"MenuBearbeiten1WavPcm", "WAV --> PCM PSTN"},
      {"MenuBearbeitenCSVLaden", "CSV laden"},
      {"MenuBearbeitenSmsFormat", "SMS-Format"}}},
    {"MenuExtra",
     "Extra",
     {{"MenuExtraSprache", "Sprache"},
      {"MenuExtraReport", "Report"},
      {"MenuExtraWAVEdit", "WAV-Editor"},
      {"MenuExtraWAVEdit2", "WAV-Editor wählen"},
      {"MenuExtraModem", "Modem"},
      {"MenuExtraUrdo", "Kommunikationsserver"},
      {"MenuExtraErwCfg", "Erweiterte Konfiguration"},
      {"MenuExtraBSIDatei", "BSI-Schlüsseldatei"},
      {"MenuExtraBSICardReader", "BSI-Kartenleser"},
      {"MenuExtraBSI", "BSI-Schlüssel"},
      {"MenuExtraAES", "AES-Schlüssel"},
      {"MenuExtraPwdChange", "Passwort ändern"},
      {"MenuExtraUpdate", "Update"},
      {"MenuExtraLtgPara", "Leitungsparameter"}}},
    {"MenuHilfe",
     "Hilfe",
     {{"MenuHilfeInfo", "Info"},
      {"MenuHilfeHelp", "Hilfe"},
      {"MenuHilfeHndB", "Handbuch"},
      {"MenuHilfeMontage", "Montage"},
      {"MenuHilfeFehler", "Fehleranalyse"},
      {"MenuHilfeHistorie", "Historie"}}},
    {"MenuServiceCenter",
     "Service Center",
     {{"MenuServiceCenterHilfeholen", "Hilfe holen"},
      {"MenuServiceCenterStrich", "-"},
      {"MenuServiceCenteraktivieren", "aktivieren"},
      {"MenuServiceCenterdeaktivieren", "deaktivieren"}}},
    {"Test", "&Test", {{"Korveltxt", "&Korvel.txt"}}},
};

// The desktop's usual keys for the commands of these entries. Printing is the report's; Save is
// the Save button's key (ConnectDocumentCommands), as the menu item asks first and always asks
// for a name.
const std::pair<const char*, QKeySequence::StandardKey> MenuShortcuts[] = {
    {"MenuDateiNeu", QKeySequence::New},
    {"MenuDateiOeffnen", QKeySequence::Open},
    {"MenuExtraReport", QKeySequence::Print},
    {"MenuHilfeHelp", QKeySequence::HelpContents},
};

// The Service Center menu and its items, captioned by the special mode.
const char* const ServiceCenterItems[] = {"MenuServiceCenter", "MenuServiceCenterHilfeholen",
                                          "MenuServiceCenteraktivieren", "MenuServiceCenterdeaktivieren"};
// Must keep the order of ServiceCenterItems: ApplyTexts pairs the two arrays by index, so in
// special mode the item at index 1, MenuServiceCenterHilfeholen, shows the text of
// MenuConversionCenterHilfeholen.
const char* const ConversionCenterKeys[] = {"MenuConversionCenter", "MenuConversionCenterHilfeholen",
                                            "MenuConversionCenteraktivieren", "MenuConversionCenterdeaktivieren"};

// The member pointer names the window field that BuildButtons fills, so that one table serves both
// the creation of the buttons and their captions in ApplyTexts.
struct ButtonDefinition {
    QPushButton* TMainForm::*field;
    const char* name;
    const char* caption;
};

// The rows run from left to right, 75 pixels apart: the eighth button starts at 4 + 7 * 75 = 529
// and, 73 wide, ends at 602, just short of the panels at 610. A ninth would overlap them.
const ButtonDefinition ButtonDefinitions[] = {
    {&TMainForm::BitBtnNeu, "BitBtnNeu", "Neu"},
    {&TMainForm::BitBtnOeffnen, "BitBtnOeffnen", "Öffnen"},
    {&TMainForm::BitBtnHlpDsk, "BitBtnHlpDsk", "Service"},
    {&TMainForm::BitBtnSpeichern, "BitBtnSpeichern", "Speichern"},
    {&TMainForm::BitBtnBack, "BitBtnBack", "Back"},
    {&TMainForm::BitBtnDatentrans, "BitBtnDatentrans", "Datentransfer"},
    {&TMainForm::BitBtnBeenden, "BitBtnBeenden", "Beenden"},
    {&TMainForm::BitBtnCfgCheck, "BitBtnCfgCheck", "Prüfen"},
};

constexpr int StatusPanelWidths[5] = {190, 150, 330, 250, 50};
// The serial number's panel is as wide as its longest text; the panel that shows nothing gives way.
constexpr int FreeStatusPanel = 2;
constexpr int SerialStatusPanel = 4;
// W is among the widest letters of usual fonts, so this text gives an upper estimate for serial
// numbers of eight characters.
constexpr const char* LongestSerialText = "S/N: WWWWWWWW";

} // namespace

// The order matters. The layout comes first, since the connect functions and EnableDocumentMenus
// look menu entries up by name. The language file is checked before a text is read from it. When
// that check fails the constructor leaves through the exit command before the helper object is
// created, so code that runs on this way must allow for GlobalFkt being null.
TMainForm::TMainForm(const QString& programDirectory, const QString& commandLine, QWidget* owner)
    : QMainWindow(owner), traceLog_(programDirectory.toStdString()) {
    MainForm = this;
    MainWindow = this;
    setObjectName("MainForm");
    setFont(DesktopSetup::WindowFont());
    resize(1015, 755);
    // absolutePath normally ends without a slash; the one added here lets the other paths be
    // formed by plain concatenation.
    ProgramDirectory = QDir(programDirectory).absolutePath() + "/";
    HelpFile = ProgramDirectory + "Korvel.HLP";
    QDir().mkpath(DataFolder());
    traceLog_.SetErrorReporter([](const std::string& text) {
        Dialogs::PostMessage(QString::fromStdString(text), QApplication::applicationDisplayName(), MsgButtons::Ok,
                             MsgIcon::Error);
    });
    BuildLayout();
    ConnectDocumentCommands();
    ConnectServiceViewCommands();
    EnableDocumentMenus(false);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TMainForm::OnFocusWindowChanged);

    if (!CheckLanguageFile()) {
        BitBtnBeendenClick();
        return;
    }
    CheckAnnouncementNames();
    const LanguageTexts texts(LanguageFilePath());
    CaptionBase = LangText(texts, "MainForm", "MainFormName") + " NG";
    MenuItem("MenuExtraLtgPara")->setVisible(false);
    setWindowTitle(CaptionBase + " Version " + ProgramVersion);
    FillBoardTables();
    globalFkt_ = std::make_unique<Global_Fkt>();
    GlobalFkt = globalFkt_.get();
    LoadPictures();
    Clear(WorkingImage);
    traceLog_.DeleteIfOversized();

    QString file = commandLine;
    // A path may arrive in quotes, which are removed only as a pair. The length test keeps a text
    // of one single quote, which both starts and ends with it, from being taken for a pair.
    if (file.size() >= 2 && file.startsWith('"') && file.endsWith('"')) {
        file = file.mid(1, file.size() - 2);
    }
    if (!file.isEmpty()) {
        OpenConfigurationFile(file);
    }
}

// Pages and windows go before ShutDown, while MainWindow is still set and, unless the exit command
// came first, the helper object still exists.
TMainForm::~TMainForm() {
    delete activeFrame_.data(); // its destructor reaches the main window
    // The service center window reaches the main window too, also one that waits for its deferred delete.
    ConversionCenterWindow = nullptr;
    for (QObject* child : children()) {
        if (dynamic_cast<ServiceCentreWindow*>(child)) {
            delete child;
        }
    }
    delete findChild<QWidget*>("Frame_HlpDsk"); // so does the service view's
    // The pointer is already null when the window's destructor runs, so code reached from there
    // does not find a half-destroyed window.
    delete std::exchange(DatTransferWindow, nullptr);
    DeleteTerminalForm();
    ShutDown();
    // A main window created in the meantime keeps its own entry.
    if (MainWindow == this) {
        MainForm = nullptr;
        MainWindow = nullptr;
    }
}

std::filesystem::path TMainForm::LanguageFilePath() const {
    return (ProgramDirectory + ProgramFileStem + ".txt").toStdString();
}

std::filesystem::path TMainForm::SettingsFilePath() const {
    return (ProgramDirectory + ProgramFileStem + ".ini").toStdString();
}

// Installs a drop-in language file if there is one, then requires the language file to exist and
// its version to equal LanguageVersion exactly. When it returns false a message has been shown,
// and the constructor ends the program.
bool TMainForm::CheckLanguageFile() {
    const QString language = QString::fromStdString(LanguageFilePath().string());
    const QString dropIn = ProgramDirectory + DropInLanguageFile;
    if (QFile::exists(dropIn)) {
        // QFile::copy refuses to overwrite, so each target is removed before it is copied to. The
        // drop-in file itself stays in the folder, so the exchange takes place at each start while
        // it is there.
        QFile::remove(language + ".Bak");
        QFile::copy(language, language + ".Bak");
        QFile::remove(language);
        QFile::copy(dropIn, language);
    }
    if (!QFile::exists(language)) {
        Dialogs::ShowMessage("Textdatei, nicht gefunden");
        return false;
    }
    const LanguageTexts texts(LanguageFilePath());
    if (texts.Text("Version", "Vers") != LanguageVersion) {
        Dialogs::ShowMessage(QString("Ungültige Textdatei, benötigte Version:") + LanguageVersion);
        return false;
    }
    return true;
}

// Only reports announcement files whose names are too long, with one message for each; nothing is
// renamed or left out. The length that is compared includes the extension.
void TMainForm::CheckAnnouncementNames() {
    const QDir folder(ProgramDirectory + "Ansagen");
    const LanguageTexts texts(LanguageFilePath());
    const QString message = LangText(texts, "Allg", "MsgAnsLenError");
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(AnnouncementWavExtension, Qt::CaseInsensitive) && name.size() > AnnouncementNameLimit) {
            Dialogs::ShowMessage(name + message);
        }
    }
}

void TMainForm::FillBoardTables() {
    BoardLineCountsPlain = ::BoardLineCountsPlain;
    BoardPortCountsPlain = ::BoardPortCountsPlain;
    BoardLineCountsLiFkt = ::BoardLineCountsLiFkt;
    BoardPortCountsLiFkt = ::BoardPortCountsLiFkt;
    // The counts in force start as the plain ones.
    BoardLineCounts = BoardLineCountsPlain;
    BoardPortCounts = BoardPortCountsPlain;
}

void TMainForm::LoadPictures() {
    // The first picture found wins; with neither file the label stays empty.
    for (const char* name : {"PRG_PICT.bmp", "QXIILogo.bmp"}) {
        if (QFile::exists(ProgramDirectory + name)) {
            ImageMain->setPixmap(QPixmap(ProgramDirectory + name));
            break;
        }
    }
    if (QFile::exists(ProgramDirectory + "PRG_ICON.ICO")) {
        setWindowIcon(QIcon(ProgramDirectory + "PRG_ICON.ICO"));
    }
}

void TMainForm::BuildLayout() {
    auto* central = NewControl<QWidget>(this, "Central");
    setCentralWidget(central);
    BuildButtons(central);
    BuildPanels(central);
    BuildMenus();
    BuildStatusBar();
}

void TMainForm::BuildButtons(QWidget* central) {
    int left = 4;
    for (const auto& button : ButtonDefinitions) {
        QPushButton* created = NewControl<QPushButton>(central, button.name);
        created->setText(button.caption);
        created->setGeometry(left, 4, 73, 45);
        created->setStyleSheet("padding: 1px; font-size: 7pt");
        left += 75;
        this->*button.field = created;
    }
    BitBtnSpeichern->setEnabled(false);
    BitBtnBack->setEnabled(false);
    BitBtnCfgCheck->setVisible(false);
    BitBtnCfgCheck->setEnabled(false);
    connect(BitBtnBeenden, &QPushButton::clicked, this, &TMainForm::BitBtnBeendenClick);
    // The flag lets a field's check be skipped while the user is on the way to Back, which
    // discards the field's text anyway. It is cleared on leaving the button, on loss of focus and
    // in RevertToSaved, so that it does not stay set and suppress later checks.
    ControlEvents& back = ControlEvents::Of(BitBtnBack);
    back.OnMouseEnter = [this](QWidget*) { BackButtonHover = true; };
    back.OnMouseLeave = [this](QWidget*) { BackButtonHover = false; };
    back.OnExit = [this](QWidget*) { BackButtonHover = false; };
}

void TMainForm::BuildPanels(QWidget* central) {
    PanelDaten = NewControl<QFrame>(central, "PanelDaten");
    LabelAktionText = NewControl<QLabel>(PanelDaten, "LabelAktionText");
    LabelDataSize = NewControl<QLabel>(PanelDaten, "LabelDataSize");
    // The service session's traffic indicator, one LED picture each.
    for (const char* name : {"ImageTrf1", "ImageTrf2"}) {
        QLabel* picture = NewControl<QLabel>(PanelDaten, name);
        // Character 8 is the digit that ends "ImageTrf1" or "ImageTrf2": the first picture sits at
        // y = 4, the second at 22.
        picture->setGeometry(4, name[8] == '1' ? 4 : 22, 16, 16);
        picture->setVisible(false);
    }
    ProgressBarAktion = NewControl<QProgressBar>(PanelDaten, "ProgressBarAktion");
    LabelAktionText->setGeometry(4, 2, 200, 16);
    LabelDataSize->setGeometry(210, 2, 86, 16);
    ProgressBarAktion->setGeometry(4, 22, 292, 16);
    PanelKndgesperrt = NewControl<QFrame>(central, "PanelKndgesperrt");
    PanelKndgesperrt->setStyleSheet("#PanelKndgesperrt { background: red; }");
    NewControl<QLabel>(PanelKndgesperrt, "Panelgesperrt")->setGeometry(4, 4, 292, 35);
    PVoiceRec = NewControl<QFrame>(central, "PVoiceRec");
    LabelPlayVoice = NewControl<QLabel>(PVoiceRec, "LabelPlayVoice");
    ButtonPlay = NewControl<QPushButton>(PVoiceRec, "ButtonPlay");
    ButtonStopp = NewControl<QPushButton>(PVoiceRec, "ButtonStopp");
    ButtonPlay->setText(">");
    ButtonStopp->setText("[]");
    LabelPlayVoice->setGeometry(4, 12, 200, 16);
    ButtonPlay->setGeometry(210, 8, 40, 27);
    ButtonStopp->setGeometry(254, 8, 40, 27);
    // The three panels share one rectangle to the right of the buttons, so only one of them should
    // be visible at a time.
    for (QFrame* panel : {PanelDaten, PanelKndgesperrt, PVoiceRec}) {
        panel->setGeometry(610, 4, 300, 43);
        panel->setFrameShape(QFrame::Panel);
        panel->setVisible(false);
    }

    TreeView = NewControl<QTreeWidget>(central, "TreeView");
    TreeViewHlpdsk = NewControl<QTreeWidget>(central, "TreeViewHlpdsk");
    // The navigation tree and the service view's tree occupy the same place, and both stay hidden
    // until one is needed.
    for (QTreeWidget* tree : {TreeView, TreeViewHlpdsk}) {
        tree->setGeometry(4, 56, 120, 620);
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(false);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setVisible(false);
    }
    ButtonChKndHlpDsk = NewControl<QPushButton>(central, "ButtonChKndHlpDsk");
    // Sits on the lowest 25 pixels of the tree area: the trees end at 56 + 620 = 676, so the
    // button starts at 651.
    ButtonChKndHlpDsk->setGeometry(4, 676 - 25, 120, 25);
    ButtonChKndHlpDsk->setVisible(false);
    ImageMain = NewControl<QLabel>(central, "ImageMain");
    ImageMain->setGeometry(166, 56, 840, 620);
    LabelGofTyp = NewControl<QLabel>(central, "LabelGofTyp");
    LabelGofTyp->setVisible(false);
}

// Menus, their own actions and the entries all get object names from the table, because later code
// finds them by name alone. A menu and its action share one name; findChild tells them apart by
// type.
void TMainForm::BuildMenus() {
    menuBar()->setObjectName("MainMenu");
    for (const auto& definition : MenuDefinitions) {
        QMenu* menu = menuBar()->addMenu(definition.caption);
        menu->setObjectName(definition.name);
        menu->menuAction()->setObjectName(definition.name);
        // The group exists so that EnableMenu can switch all entries of a menu at once. The policy
        // None is needed because the default would make checkable entries exclude each other.
        auto* entries = new QActionGroup(menu);
        entries->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
        for (const auto& item : definition.items) {
            const bool separator = std::string_view(item.caption) == "-";
            QAction* action = menu->addAction(separator ? QString() : QString(item.caption));
            action->setSeparator(separator);
            action->setObjectName(item.name);
            entries->addAction(action);
        }
        // Opening a menu checks the active page just as moving the mouse onto the tree does,
        // before a command of the menu can start.
        connect(menu, &QMenu::aboutToShow, this, &TMainForm::TreeViewMouseEnter);
    }
    for (const auto& [name, key] : MenuShortcuts) {
        MenuItem(name)->setShortcut(key);
    }
    // Must be set before ConnectMenuCommands, which connects the aboutToShow signal of this menu.
    MenuServiceCenter = menuBar()->findChild<QMenu*>("MenuServiceCenter");
    MenuItem("MenuExtraSprache")->setVisible(false);
    MenuItem("Test")->setVisible(false);
    connect(MenuItem("MenuDateiBeenden"), &QAction::triggered, this, &TMainForm::BitBtnBeendenClick);
    connect(MenuItem("MenuBearbeitenWavPcm"), &QAction::triggered, this, &TMainForm::MenuBearbeitenWavPcmClick);
    connect(MenuItem("MenuBearbeiten1WavPcm"), &QAction::triggered, this, &TMainForm::MenuBearbeiten1WavPcmClick);
    connect(MenuItem("MenuDateiExportImport"), &QAction::triggered, this, &TMainForm::MenuDateiExportImportClick);
    // Their commands do nothing: the layout hides them.
    for (const char* hidden : {"MenuBearbeitenCSVLaden", "MenuExtraPwdChange", "MenuExtraBSICardReader"}) {
        MenuItem(hidden)->setVisible(false);
    }
    ConnectMenuCommands();
}

// The menu commands of the tool, dialog and key handlers.
void TMainForm::ConnectMenuCommands() {
    // Handlers without parameters. MenuItem finds nothing for a name that the menu table lacks, so
    // a new row here needs an entry of exactly the same name there.
    const std::pair<const char*, void (TMainForm::*)()> commands[] = {
        {"MenuHilfeHelp", &TMainForm::MenuHilfeHelpClick},
        {"MenuHilfeHndB", &TMainForm::MenuHilfeHndBClick},
        {"MenuHilfeMontage", &TMainForm::MenuHilfeMontageClick},
        {"MenuHilfeFehler", &TMainForm::MenuHilfeFehlerClick},
        {"MenuHilfeHistorie", &TMainForm::MenuHilfeHistorieClick},
        {"MenuHilfeInfo", &TMainForm::MenuHilfeInfoClick},
        {"MenuExtraSprache", &TMainForm::MenuExtraSpracheClick},
        {"MenuExtraWAVEdit", &TMainForm::MenuExtraWAVEditClick},
        {"MenuExtraWAVEdit2", &TMainForm::MenuExtraWAVEdit2Click},
        {"MenuExtraModem", &TMainForm::MenuExtraModemClick},
        {"MenuExtraUpdate", &TMainForm::MenuExtraUpdateClick},
        {"MenuExtraErwCfg", &TMainForm::MenuExtraErwCfgClick},
        {"MenuExtraLtgPara", &TMainForm::MenuExtraLtgParaClick},
        {"MenuExtraAES", &TMainForm::MenuExtraAESClick},
        {"MenuExtraBSI", &TMainForm::MenuExtraBSIClick},
        {"MenuDateiEinstellungen", &TMainForm::MenuDateiEinstellungenClick},
        {"MenuBearbeitenSmsFormat", &TMainForm::MenuBearbeitenSmsFormatClick},
        {"MenuServiceCenterHilfeholen", &TMainForm::MenuServiceCenterHilfeholenClick},
        {"Korveltxt", &TMainForm::KorveltxtClick},
    };
    for (const auto& [name, handler] : commands) {
        connect(MenuItem(name), &QAction::triggered, this, handler);
    }
    QAction* keyFile = MenuItem("MenuExtraBSIDatei");
    // This handler takes its sender as an argument, so the lambda passes the action along.
    connect(keyFile, &QAction::triggered, this, [this, keyFile] { MenuExtraBSIDateiClick(keyFile); });
    connect(MenuServiceCenter, &QMenu::aboutToShow, this, &TMainForm::MenuServiceCenterClick);
    connect(BitBtnCfgCheck, &QPushButton::clicked, this, &TMainForm::BitBtnCfgCheckClick);
    ControlEvents::Of(TreeView).OnExit = [this](QWidget*) { TreeViewExit(); };
}

void TMainForm::BuildStatusBar() {
    statusBar()->setObjectName("StatusBar");
    for (int panel = 0; panel < 5; ++panel) {
        statusPanels_[panel] = new QLabel(statusBar());
        statusPanels_[panel]->setObjectName(QString("StatusBarPanel%1").arg(panel));
        QLabel* label = statusPanels_[panel];
        // Stretch 1 and no minimum width let this panel absorb changes of the window width, while
        // the others keep fixed widths.
        if (panel == FreeStatusPanel) {
            label->setMinimumWidth(0);
            statusBar()->addWidget(label, 1);
        } else {
            // Measured in the label's own font, since the 50 pixels of the table may be too few.
            // With a text width of 90 and a margin of 0 the panel becomes max(50, 90 + 0 + 4) = 94
            // pixels wide.
            const int longest = panel == SerialStatusPanel
                                    ? label->fontMetrics().horizontalAdvance(LongestSerialText) + 2 * label->margin() + 4
                                    : 0;
            label->setFixedWidth(std::max(StatusPanelWidths[panel], longest));
            statusBar()->addWidget(label);
        }
    }
}

// Searches the menus below the bar too. The result is null for an unknown name, and the callers
// here use it without a check, so names must match the menu table.
QAction* TMainForm::MenuItem(const QString& name) const { return menuBar()->findChild<QAction*>(name); }

// The menu widget itself, so that enabling the window does not enable it again.
void TMainForm::EnableMenu(const QString& name, bool enable) {
    auto* menu = menuBar()->findChild<QMenu*>(name);
    menu->setEnabled(enable);
    // Switching the group leaves those entries disabled that were disabled individually, also when
    // the menu is enabled again.
    menu->findChild<QActionGroup*>()->setEnabled(enable);
}

// The panel index must be 0 to 4; it is not checked here or in SetStatusPanelText.
QString TMainForm::StatusPanelText(int panel) const { return statusPanels_[panel]->text(); }

void TMainForm::SetStatusPanelText(int panel, const QString& text) { statusPanels_[panel]->setText(text); }

void TMainForm::LogLine(const QString& text) { traceLog_.LogLine(text.toStdString()); }

void TMainForm::LogDataByte(std::uint8_t byte, int flush, const QString& prefix) {
    traceLog_.LogDataByte(byte, flush, prefix.toStdString());
}

void TMainForm::LogVxrByte(std::uint8_t byte, int mode, const QString& prefix) {
    traceLog_.LogVxrByte(byte, mode, prefix.toStdString());
}

void TMainForm::LogTerminalText(const QString& text) { traceLog_.LogTerminalText(text.toStdString()); }

// Activation counts when the user comes back from another window of the
// program, not from a message box or from another application.
void TMainForm::OnFocusWindowChanged(QWindow* window) {
    if (window && window == windowHandle()) {
        // The first activation counts in any case; later ones only if the window that last had the
        // focus was found to be one of the program's own. The mark is used up here, so each return
        // counts once.
        const bool run = !activatedOnce_ || cameFromOwnWindow_;
        activatedOnce_ = true;
        cameFromOwnWindow_ = false;
        // After the exit command the helper object that ApplyTexts needs is gone.
        if (run && !ExitRequested) {
            FormActivate();
        }
        return;
    }
    // The window is null when the whole application loses the focus, so a return from another
    // program finds the flag false. A window that belongs to no widget counts the same way.
    const QWidget* widget = window ? QWidget::find(window->winId()) : nullptr;
    cameFromOwnWindow_ = widget && !qobject_cast<const QMessageBox*>(widget);
}

// Settings and texts are read again at each such activation, so changes made in another window of
// the program take effect on return. When the settings are refused, the texts stay as they were.
void TMainForm::FormActivate() {
    if (ReadSettings()) {
        ApplyTexts();
    }
}

// The log settings and the visibility of the service menu are applied even if a value could not be
// converted, because they are set before the error is reported. False means that a message was
// shown and that the caller must not go on to apply texts.
bool TMainForm::ReadSettings() {
    const auto ini = IniCache::Get(SettingsFilePath());
    const QString conversionError = Settings.Read(*ini);
    traceLog_.SetLevel(Settings.LogLevel);
    traceLog_.SetWriteDirect(Settings.LogWriteDirect != 0);
    MenuServiceCenter->menuAction()->setVisible(Settings.ServiceCenterMenu != 0);
    if (!conversionError.isEmpty()) {
        Dialogs::ShowMessage(conversionError);
        return false;
    }
    // The two modes exclude each other. With both set the program is ended, and the missing
    // defaults are not written, since that happens only after the checks.
    if (Settings.SpecialMode != 0 && Settings.AlarmBoxMode != 0) {
        Dialogs::ShowMessage("In der Ini-Datei sind die Funktionen Pravo und Alarm-Box aktiviert, "
                             "dies ist nicht zugelassen");
        BitBtnBeendenClick();
        return false;
    }
    MainSettings::WriteMissingDefaults(*ini);
    MainSettings::WriteMissingServiceCentres(*IniCache::Get(SettingsFilePath()));
    return true;
}

void TMainForm::ApplyTexts() {
    const LanguageTexts texts(LanguageFilePath());
    for (const char* key : {"LabelPlayVoice", "ButtonStopp", "ButtonPlay"}) {
        // Setting the property by name works for QLabel and QPushButton alike, so the loop needs
        // no cast to the exact type.
        findChild<QWidget*>(key)->setProperty("text", LangText(texts, "MainForm", key));
    }
    // Only while no document is shown: with a visible tree the title already names a customer, and
    // EnableDocumentMenus(false) would switch off the commands of the open document.
    if (Settings.AlarmBoxMode != 0 && !TreeView->isVisible()) {
        CaptionBase = LangText(texts, "MainForm", "MainFormName") + " " + LangText(texts, "CFGTyp", "CFGTyp4");
        setWindowTitle(CaptionBase + " Version " + ProgramVersion);
        EnableDocumentMenus(false);
    }
    for (const QString& key : MainTexts::MenuKeys) {
        MenuItem(key)->setText(LangText(texts, "Menu", key.toStdString()));
    }
    for (int i = 0; i < 4; ++i) {
        const char* key = Settings.SpecialMode != 0 ? ConversionCenterKeys[i] : ServiceCenterItems[i];
        MenuItem(ServiceCenterItems[i])->setText(LangText(texts, "Menu", key));
    }
    GlobalFkt->UpdateServiceCenterMenu(false, false);
    if (Settings.Sprachumschaltung != 0) {
        MenuItem("MenuExtraSprache")->setVisible(true);
    }
    for (const auto& button : ButtonDefinitions) {
        (this->*button.field)->setText(LangText(texts, "Button", button.name));
    }
    // Has to come before the lines below, which take their texts from this object.
    Texts.Load(texts, WorkingImage.SystemTypeWords.PanelVariant);
    SetStatusPanelText(0, Texts.AllgText("MsgHilfe"));
    LabelAktionText->setText(Texts.AllgText("MsgAktionTxt"));
}

// Does nothing further if the page refuses its input or the user cancels. Stopping playback and
// deleting the PCM files need the helper object and so come before ShutDown, which destroys it.
// The null checks serve the early exit from the constructor, when that object has not been
// created.
void TMainForm::BitBtnBeendenClick() {
    if (!StoreActiveFrame() || !AskSaveChanges(0)) {
        return;
    }
    ServiceCenterMode = false;
    if (GlobalFkt) {
        GlobalFkt->StopAnnouncementPlayback();
    }
    SessionCommand(7);
    if (GlobalFkt) {
        GlobalFkt->ListAnnouncementFiles();
        GlobalFkt->DeleteAnnouncementPcmFiles();
    }
    ShutDown();
    // Keeps OnFocusWindowChanged from activating the window again after the helper object has been
    // destroyed.
    ExitRequested = true;
    QCoreApplication::exit(0);
}

// What must happen before the process ends, by the exit command or the destructor.
void TMainForm::ShutDown() {
    // The exit command comes here first and the destructor later; the flag turns the second call
    // into a no-op.
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    if (ServerStartedByUs) {
        StopServer();
    }
    // The raw pointer is cleared together with its owner, so that null checks such as the one in
    // MakeCodecContext hold. The log is closed last and so stays open for the steps before it.
    globalFkt_.reset();
    GlobalFkt = nullptr;
    traceLog_.Close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // With unsaved changes the close request is refused and handed to the exit command, which can
    // ask and be cancelled. Without changes the window closes directly, and the destructor does
    // the remaining work.
    if (Modified) {
        event->ignore();
        BitBtnBeendenClick();
        return;
    }
    if (ConversionCenterWindow) {
        MenuServiceCenterdeaktivierenClick();
    }
    SessionCommand(14);
    SessionCommand(7);
    event->accept();
}


namespace {

constexpr const char* DataFolderName = "Daten";
constexpr const char* HistoryFolderName = "History";
constexpr int FileStemLimit = 70;
constexpr int ExtensionLimit = 10;
constexpr const char* const FamilyNames[] = {"QXI", "QXA", "QXL", "VQX"};

// The name without its last extension when that is at most ten characters long, dot included.
QString WithoutExtension(const QString& name) {
    // "Muster.IP" has 9 characters and its dot at index 6; 9 - 6 = 3 is within the limit, so
    // "Muster" remains. "A.Niederlassung" has 15 characters and its dot at 1, and 14 is too long
    // for an extension, so the name stays whole.
    const qsizetype dot = name.lastIndexOf('.');
    return dot >= 0 && name.size() - dot <= ExtensionLimit ? name.left(dot) : name;
}

// Accepts both slashes and the drive colon. Without any of them the result is -1, so that
// mid(result + 1) gives the whole name and left(result + 1) an empty folder.
qsizetype LastSeparator(const QString& path) {
    return std::max({path.lastIndexOf('/'), path.lastIndexOf('\\'), path.lastIndexOf(':')});
}

// "Alle Kunden" with the extension of every configuration type, then one entry a type.
QString CustomerFilter(const MainTexts& texts) {
    // Captions and patterns alternate, divided by bars. For two types with the extensions A and B
    // the result is "Alle Kunden|*.A;*.B|Kunden(*.A)|*.A|Kunden(*.B)|*.B".
    QStringList patterns;
    QStringList entries;
    for (const QString& extension : texts.ConfigTypeTexts) {
        patterns << "*." + extension;
        entries << "Kunden(*." + extension + ")|*." + extension;
    }
    return "Alle Kunden|" + patterns.join(';') + "|" + entries.join('|');
}

constexpr int PreselectedFamily = 1; // QXL, the family of a new configuration

// Lists each parent before its children. The position in this list is the absolute index that
// SelectTreeNode takes, with 0 for the first top-level node.
QList<QTreeWidgetItem*> TreeNodes(QTreeWidget* tree) {
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        nodes.append(*it);
    }
    return nodes;
}

} // namespace

// The save, close and transfer handlers receive the button or menu entry as their sender. For
// saving and closing this matters: they act differently for a user's command than for a call from
// the program, which passes null.
void TMainForm::ConnectDocumentCommands() {
    connect(BitBtnNeu, &QPushButton::clicked, this, &TMainForm::BitBtnNeuClick);
    connect(MenuItem("MenuDateiNeu"), &QAction::triggered, this, &TMainForm::BitBtnNeuClick);
    connect(BitBtnOeffnen, &QPushButton::clicked, this, &TMainForm::BitBtnOeffnenClick);
    connect(MenuItem("MenuDateiOeffnen"), &QAction::triggered, this, &TMainForm::BitBtnOeffnenClick);
    QAction* save = MenuItem("MenuDateiSave");
    connect(save, &QAction::triggered, this, [this, save] { MenuDateiSaveClick(save); });
    connect(BitBtnSpeichern, &QPushButton::clicked, this, [this] { BitBtnSpeichernClick(BitBtnSpeichern); });
    // The button's caption sets its own key; Ctrl+S stands beside it. A disabled button ignores it.
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, BitBtnSpeichern, &QPushButton::click);
    QAction* close = MenuItem("MenuDateiClose");
    connect(close, &QAction::triggered, this, [this, close] { MenuDateiCloseClick(close); });
    connect(BitBtnBack, &QPushButton::clicked, this, &TMainForm::BitBtnBackClick);
    connect(MenuItem("MenuDateiSperren"), &QAction::triggered, this, &TMainForm::MenuDateiSperrenClick);
    connect(MenuItem("MenuDateiEntSperren"), &QAction::triggered, this, &TMainForm::MenuDateiEntSperrenClick);
    connect(MenuItem("MenuExtraReport"), &QAction::triggered, this, &TMainForm::MenuExtraReportClick);
    connect(MenuItem("MenuExtraUrdo"), &QAction::triggered, this, &TMainForm::MenuExtraUrdoClick);
    connect(MenuItem("MenuServiceCenteraktivieren"), &QAction::triggered, this,
            &TMainForm::MenuServiceCenteraktivierenClick);
    connect(MenuItem("MenuServiceCenterdeaktivieren"), &QAction::triggered, this,
            &TMainForm::MenuServiceCenterdeaktivierenClick);
    connect(BitBtnDatentrans, &QPushButton::clicked, this, [this] { BitBtnDatentransClick(BitBtnDatentrans); });
    QAction* transfer = MenuItem("MenuBearbeitenDatentransfer");
    connect(transfer, &QAction::triggered, this, [this, transfer] { BitBtnDatentransClick(transfer); });
    connect(TreeView, &QTreeWidget::currentItemChanged, this, &TMainForm::OnTreeCurrentItemChanged);
    ControlEvents::Of(TreeView).OnMouseEnter = [this](QWidget*) { TreeViewMouseEnter(); };
}

QString TMainForm::DataFolder() const { return ProgramDirectory + DataFolderName + "/"; }

// The text of the configuration type serves as extension: folder "Daten/", stem "Muster" and type
// text "IP" give "Daten/Muster.IP". A type outside the known range gives an empty extension, so
// the name ends in a dot. The folder may be empty when only the file name is wanted.
QString TMainForm::ConfigurationPath(const QString& folder, const QString& stem) const {
    const int type = WorkingImage.SystemTypeWords.ConfigType;
    const QString typeName =
        type >= 0 && type < MainTexts::ConfigTypeCount ? Texts.ConfigTypeTexts[type] : QString();
    return folder + stem + "." + typeName;
}

// The context keeps a pointer to the texts and to the trace log as well as callbacks into this
// window, so all of them must outlive it. OpenConfigurationFile therefore holds its LanguageTexts
// in a local declared before the context.
CodecContext TMainForm::MakeCodecContext(const LanguageTexts* texts) {
    CodecContext context{WorkingImage, WorkingOptionBlock};
    context.Settings.SpecialMode = Settings.SpecialMode != 0;
    context.Settings.AlarmBoxMode = Settings.AlarmBoxMode != 0;
    for (std::size_t i = 0; i < context.Settings.MiwThresholds.size(); ++i) {
        context.Settings.MiwThresholds[i] = Settings.MiwSchwellwert[i];
    }
    context.Settings.ZajThresholdA = Settings.ZajSchwellwertA;
    context.Settings.ZajThresholdR = Settings.ZajSchwellwertR;
    context.Texts = texts;
    context.Log = &traceLog_;
    context.ShowMessage = [this](const CodecMessage& message) {
        ShowCodecMessage(QString::fromStdString(message.Text));
    };
    context.RevertToSaved = [this] { RevertToSaved(); };
    context.ProgramDirectory = ProgramDirectory.toStdString();
    // Before the helper object is created and after ShutDown the context goes out without
    // announcement names.
    if (GlobalFkt) {
        context.AnnouncementNames = GlobalFkt->AnnouncementNames();
        // Once a configuration has been received the pointer is null, so the codec has no access
        // to the device's names through the context.
        context.DeviceAnnouncementNames = ConfigurationReceived ? nullptr : &GlobalFkt->DeviceAnnouncementNames;
    }
    return context;
}

// The service center's read batch runs unattended: a file refusal goes to its info pane, not a box.
void TMainForm::ShowCodecMessage(const QString& text) {
    if (ServiceCenterMode && ConversionCenterWindow && ConversionCenterWindow->ReadMode()) {
        LogLine(text);
        ConversionCenterWindow->ShowRowMessage(text);
        return;
    }
    Dialogs::ShowMessage(text);
}

MsgResult TMainForm::AskDocumentQuestion(const QString& key, MsgButtons buttons) {
    return Dialogs::Message(this, Global_Fkt::ExpandLineBreaks(Texts.AllgText(key)),
                            QApplication::applicationDisplayName(), buttons, MsgIcon::Question);
}

// Sets the state that RevertToSaved restores. As DestroyAllFrames calls this too, Back normally
// reaches no further than the last change of page.
void TMainForm::TakeSnapshot() {
    ReferenceImage = WorkingImage;
    ReferenceOptionBlock = WorkingOptionBlock;
}

void TMainForm::BitBtnOeffnenClick() {
    SessionCommand(7);
    // The result is not needed here: if the page refuses its input, StoreError stays set, and
    // AskSaveChanges then stops the command for a modified document.
    StoreActiveFrame();
    if (!AskSaveChanges(0)) {
        return;
    }
    const QString filter = Settings.AlarmBoxMode != 0 ? "Alle Kunden|*.IP|Kunden(*.IP)|*.IP" : CustomerFilter(Texts);
    const QString path = Dialogs::OpenFileName(this, QString(), DataFolder(), filter);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return;
    }
    // The chosen path has to contain the data folder, compared without regard to case; otherwise a
    // message is shown and the open document stays. A file given on the command line does not come
    // through here.
    if (!path.toUpper().contains(DataFolder().toUpper())) {
        Dialogs::ShowMessage(Texts.AllgText("MsgFileOpenError"));
        return;
    }
    // The refusal may come after the old page was destroyed, so the tree is selected anew to
    // create a page again.
    if (OpenConfigurationFile(path) == 2) {
        if (TreeView->isVisible()) {
            SelectTreeNode(0);
            SelectTreeNode(1);
        }
        return;
    }
    // An import that marks the document modified keeps it so past the snapshot below.
    const bool importMarkedModified = Modified;
    const QString stem = WithoutExtension(path);
    // The file name takes precedence over the system name stored in the file:
    // ".../Daten/Muster.IP" sets "Muster".
    SetFieldText(WorkingImage.SystemName, ShortenFileStem(stem.mid(LastSeparator(stem) + 1)));
    ShowDocument();
    GlobalFkt->ShowCustomerLock(true);
    if (WorkingOptionBlock.CustomerRecord.SerialNumber[0] == '\0') {
        SetText(WorkingOptionBlock.CustomerRecord.SerialNumber, "----");
    }
    GlobalFkt->ShowSerialNumber();
    // Taken after the name and serial number were filled in, so that Back does not undo them. The
    // flags are cleared after the document has been shown, which drops whatever was raised on the
    // way.
    TakeSnapshot();
    GlobalFkt->ClearBackFlag();
    GlobalFkt->ClearModifiedFlag();
    if (importMarkedModified) {
        Modified = true;
        BitBtnSpeichern->setEnabled(true);
    }
}

void TMainForm::ShowDocument() {
    UpdateCaption();
    EnableDocumentMenus(true);
    GlobalFkt->BuildNavigationTree();
    // Going through node 0 forces a change of the current item. If node 1 were current already,
    // selecting it would send no signal and no page would be created.
    SelectTreeNode(0);
    SelectTreeNode(1);
}

// Reads the file twice: the first pass yields only the version, the second decodes with the reader
// that belongs to it. Returns 0 when the file is loaded and 2 when it is refused. The page is
// destroyed between the passes, so a refusal in the second one leaves the window without a page
// until the caller selects a node.
int TMainForm::OpenConfigurationFile(const QString& path) {
    const LanguageTexts texts(LanguageFilePath());
    CodecContext context = MakeCodecContext(&texts);
    Dyna_Speicher_Fkt versionReader(context);
    const int version = versionReader.ReadKonfigBin(path.toStdString(), Dyna_Speicher_Fkt::ModeVersion);
    if (version == 0) {
        LogLine("OpenCfg raus wegen: Version = 0");
        if (!versionReader.LastMessage()) { // an empty file passes the checksum with version 0
            Dialogs::ShowMessage(LangText(texts, "Allg", "MsgCsCfgError"));
        }
        return 2;
    }
    DestroyAllFrames();
    const ConfigReaderRow& reader = ConfigReaderOf(static_cast<std::uint16_t>(version));
    if (reader.Kind == ConfigReaderKind::Current) {
        if (Dyna_Speicher_Fkt(context).ReadKonfigBin(path.toStdString(), Dyna_Speicher_Fkt::ModeDecode) == 0) {
            return 2;
        }
        Modified = false;
    } else {
        // A row without a Make function stands for a version that no importer can read.
        if (reader.Make == nullptr) {
            Dialogs::ShowMessage(LangText(texts, "Allg", "MsgCfgError"));
            return 2;
        }
        context.ReselectTree = [this] {
            if (TreeView->isVisible()) {
                SelectTreeNode(0);
                SelectTreeNode(1);
            }
        };
        bool attention = false;
        {
            // The importer lives only in this block; the one result needed later is copied out
            // before it goes.
            const std::unique_ptr<ConfigImporter> importer = reader.Make(context);
            if (importer->ReadFile(path.toStdString(), ConfigImporter::ModeDecode) == 0) {
                return 2;
            }
            attention = importer->AnnouncementAttention();
        }
        // For rows that say so, an import counts as modified at once, so the user is asked about
        // saving before the document is left.
        Modified = reader.MarksModified;
        if (reader.MarksModified) {
            BitBtnSpeichern->setEnabled(true);
            if (attention) {
                Dialogs::ShowMessage(Texts.AllgText("MsgStructError"));
            }
        }
        // The answer is optional here: after a cancel the family stays 0, and MenuDateiSaveClick
        // asks again and does not write the file without one.
        AskDeviceFamily();
        DeriveNslTargetFlags();
    }
    ApplyLoadedDefaults();
    return 0;
}

// The family code 0 means that none has been chosen yet. Cancelling leaves it at 0 and returns
// false. The index chosen in the list selects a row, and it is the row's Code that is stored, not
// the index.
bool TMainForm::AskDeviceFamily() {
    if (WorkingOptionBlock.DeviceFamily != 0) {
        return true;
    }
    const LanguageTexts texts(LanguageFilePath());
    QStringList items;
    for (const DeviceFamilyChoice& family : DeviceFamilyChoices) {
        items << family.Name;
    }
    const int chosen = Dialogs::ChooseItem(this, LangText(texts, "Allg", "MsgGeraeteFamilie"), QString(), items,
                                           PreselectedFamily);
    if (chosen < 0 || chosen >= static_cast<int>(items.size())) {
        return false;
    }
    WorkingOptionBlock.DeviceFamily = DeviceFamilyChoices[chosen].Code;
    return true;
}

void TMainForm::ApplyLoadedDefaults() {
    const int type = WorkingImage.SystemTypeWords.ConfigType;
    const int subType = WorkingImage.SystemTypeWords.ConfigSubType;
    WorkingOptionBlock.ExternalLed = 1;
    if (type != 0 && type != 1 && type != 2 && type != 8) {
        WorkingImage.IsdnPathBlock.Protokoll = 0;
    }
    PppRemoteAccessAvailable = !(subType == 5 || type == 10);
    // Types in neither list, such as 4, keep the flag as it was loaded from the file.
    if (type == 0 || type == 2 || type == 5 || type == 8) {
        WorkingImage.RoutineTwoWayRecord.DeviceFlag6 = 1;
    } else if (type == 3 || type == 7 || type == 9) {
        WorkingImage.RoutineTwoWayRecord.DeviceFlag6 = 0;
    }
    GlobalFkt->ClearDocumentErrorFlags();
}

void TMainForm::DeriveNslTargetFlags() {
    ::DeriveNslTargetFlags(WorkingImage, WorkingOptionBlock);
}

void TMainForm::BitBtnNeuClick() {
    SessionCommand(7);
    StoreActiveFrame();
    if (!AskSaveChanges(0)) {
        return;
    }
    {
        TFormKundeNeu dialog(this);
        dialog.exec();
    }
    // Taken after the dialog has ended, so Back returns to the configuration as the dialog left
    // it.
    TakeSnapshot();
    GlobalFkt->ShowSerialNumber();
}

// With a sender the user is closing the document: the service view ends first, and unsaved changes
// are asked about. A null sender closes at once and discards them.
void TMainForm::MenuDateiCloseClick(QObject* sender) {
    if (sender != nullptr) {
        EndServiceViewFirst();
    }
    if (sender != nullptr && Modified && AskDocumentQuestion("MsgMainFileSpeichern", MsgButtons::YesNo) ==
                                             MsgResult::Yes) {
        MenuDateiSaveClick(nullptr);
        // A document still modified after the save means that the save was cancelled or failed, so
        // it stays open. LastResult is reset because a leftover value would make the next save ask
        // for a file name.
        if (Modified) {
            LastResult = 0;
            return;
        }
    }
    EnableDocumentMenus(false);
    setWindowTitle(CaptionBase + " Version " + ProgramVersion);
    // EnableDocumentMenus has just written a lock text into this panel; without a document it is
    // blanked again.
    SetStatusPanelText(1, QString());
    DestroyAllFrames();
    TreeView->setVisible(false);
    GlobalFkt->ClearBackFlag();
    GlobalFkt->ClearModifiedFlag();
    ImageMain->move(166, ImageMain->y());
    ImageMain->setVisible(true);
    Clear(WorkingImage);
    Clear(WorkingOptionBlock);
    GlobalFkt->ShowSerialNumber();
}

void TMainForm::BitBtnBackClick() { RevertToSaved(); }

// Restores both data blocks before the page reloads, since the page takes its values from them.
// Reverting is set during the reload so that code running meanwhile can tell it from user input.
// StoreError is cleared at the end because the refused input has been replaced.
void TMainForm::RevertToSaved() {
    BackButtonHover = false;
    Reverting = true;
    WorkingImage = ReferenceImage;
    WorkingOptionBlock = ReferenceOptionBlock;
    if (activeFrame_) {
        activeFrame_->ReloadAfterBack();
    }
    Reverting = false;
    GlobalFkt->ClearBackFlag();
    StoreError = false;
}

void TMainForm::MenuDateiSperrenClick() {
    StoreActiveFrame();
    // Variant 1 offers no "No" button: pending changes are saved before the lock is set, or the
    // locking is given up.
    if (!AskSaveChanges(1)) {
        return;
    }
    WorkingOptionBlock.LockState = 1;
    GlobalFkt->ShowCustomerLock(false);
    SetActiveFrameEnabled(false);
}

void TMainForm::MenuExtraReportClick() {
    StoreActiveFrame();
    if (!AskSaveChanges(0) || !ShowReportWindow) {
        return;
    }
    ShowReportWindow(*this);
}

// Unlike locking, this neither stores the page nor asks about changes.
void TMainForm::MenuDateiEntSperrenClick() {
    WorkingOptionBlock.LockState = 0;
    GlobalFkt->ShowCustomerLock(false);
    SetActiveFrameEnabled(true);
}

// A Yes counts only when the save went through: a refused store, a cancelled dialog or a failed write
// keeps the changes and stops the caller.
bool TMainForm::AskSaveChanges(int variant) {
    if (!Modified) {
        return true;
    }
    // The page holds refused input, which cannot be saved, so the caller is stopped without a
    // question.
    if (StoreError) {
        return false;
    }
    static const char* const Keys[] = {"MsgMainFileSpeichern", "MsgMainFileSpeichern1",
                                       "MsgMainFileSpeichern2"};
    const MsgButtons buttons = variant == 0 ? MsgButtons::YesNoAbort : MsgButtons::YesAbort;
    const MsgResult answer = AskDocumentQuestion(Keys[std::clamp(variant, 0, 2)], buttons);
    if (answer == MsgResult::No) {
        return true;
    }
    if (answer != MsgResult::Yes) {
        return false;
    }
    MenuDateiSaveClick(nullptr);
    // 5 stands for a cancelled save dialog or a missing device family. It is reset because
    // MenuDateiSaveClick asks for a path whenever LastResult is not 0.
    if (LastResult == 5) {
        LastResult = 0;
    }
    return !Modified;
}

// The same question as AskSaveChanges(0), with the outcome as a code: 2 lets the caller go on
// because nothing is pending, the user said No or the save succeeded; 5 means cancelled or not
// saved; 6 means that the page holds refused input and no question was asked.
int TMainForm::AskSaveChangesCode() {
    if (!Modified) {
        return 2;
    }
    if (StoreError) {
        return 6;
    }
    const MsgResult answer = AskDocumentQuestion("MsgMainFileSpeichern", MsgButtons::YesNoAbort);
    if (answer == MsgResult::No) {
        return 2;
    }
    if (answer != MsgResult::Yes) {
        return 5;
    }
    MenuDateiSaveClick(nullptr);
    if (LastResult == 5) {
        LastResult = 0;
    }
    return Modified ? 5 : 2;
}

// Joins the parts with three blanks. A configuration type or subtype out of range leaves an empty
// part in its place, while a family out of range is left out entirely. In alarm box mode the
// subtype and the family are not shown.
void TMainForm::UpdateCaption() {
    QStringList parts{CaptionBase + " Version " + ProgramVersion};
    if (Settings.DateBuild != 0) {
        parts.append("21.06.2011");
    }
    parts.append(FieldText(WorkingImage.SystemName));
    const int type = WorkingImage.SystemTypeWords.ConfigType;
    parts.append(type >= 0 && type < MainTexts::ConfigTypeCount ? Texts.ConfigTypeTexts[type] : QString());
    if (Settings.AlarmBoxMode == 0) {
        const int subType = WorkingImage.SystemTypeWords.ConfigSubType;
        parts.append(subType >= 0 && subType < 6 ? Texts.IpTypeNames[subType] : QString());
        const int family = WorkingOptionBlock.DeviceFamily;
        if (family >= 0 && family < 4) {
            parts.append(FamilyNames[family]);
        }
    }
    setWindowTitle(parts.join("   "));
}

// Besides its argument it reads the configuration type and the lock state from the working data,
// so it has to run again after a document was loaded. Language and update work the other way round
// from the document commands: they are enabled only while no document is open.
void TMainForm::EnableDocumentMenus(bool open) {
    for (const char* name : {"MenuDateiClose", "MenuDateiSave", "MenuDateiSperren", "MenuBearbeitenCSVLaden",
                             "MenuExtraReport", "MenuExtraErwCfg"}) {
        MenuItem(name)->setEnabled(open);
    }
    BitBtnCfgCheck->setEnabled(open);
    MenuItem("MenuExtraSprache")->setEnabled(!open);
    MenuItem("MenuExtraUpdate")->setEnabled(!open);
    const int type = WorkingImage.SystemTypeWords.ConfigType;
    MenuItem("MenuExtraLtgPara")->setEnabled(type == 4 || type == 5 || type == 6);
    // Locking and unlocking share one place in the menu: only the entry that fits the current
    // state is visible.
    const bool locked = WorkingOptionBlock.LockState != 0;
    MenuItem("MenuDateiSperren")->setVisible(!locked);
    MenuItem("MenuDateiEntSperren")->setVisible(locked);
    SetStatusPanelText(1, Texts.LockTexts[WorkingOptionBlock.LockState == 1 ? 1 : 0]);
    if (Settings.AlarmBoxMode != 0) {
        for (const char* name :
             {"MenuBearbeitenWavPcm", "MenuBearbeitenCSVLaden", "MenuBearbeitenSmsFormat", "MenuExtraSprache",
              "MenuExtraErwCfg", "MenuExtraBSIDatei", "MenuExtraBSICardReader", "MenuExtraBSI",
              "MenuExtraPwdChange", "MenuExtraUpdate", "MenuExtraAES", "MenuExtraLtgPara", "MenuExtraModem",
              "MenuExtraUrdo", "MenuServiceCenter", "MenuServiceCenterHilfeholen",
              "MenuServiceCenteraktivieren", "MenuServiceCenterdeaktivieren", "MenuDateiEinstellungen"}) {
            MenuItem(name)->setVisible(false);
        }
    }
}

// Tells three callers apart. The menu entry offers an ordinary save first and then asks for a new
// name. The button arrives through BitBtnSpeichernClick, which has stored the page already. Null
// is a call from the program, for which the page is stored here. Nothing is returned: callers look
// at Modified, which a refused save leaves set, and at LastResult.
void TMainForm::MenuDateiSaveClick(QObject* sender) {
    const bool menu = sender != nullptr && sender == MenuItem("MenuDateiSave");
    const bool button = sender != nullptr && sender == BitBtnSpeichern;
    if (menu && (!StoreActiveFrame() || !AskSaveChanges(0))) {
        return;
    }
    const bool tracing = Settings.LogLevel == 8 || Settings.LogLevel == 9;
    if (tracing) {
        LogLine("SpeicherFunktion()");
    }
    // Waives the page store and the collection of announcement names for one save; the flag is
    // used up whoever the sender is.
    if (SkipSaveChecksOnce) {
        SkipSaveChecksOnce = false;
    } else if (sender == nullptr && (!StoreActiveFrame() || !GlobalFkt->CollectAnnouncementNames(0))) {
        return;
    }
    if (menu || button) {
        const QString text = GlobalFkt->CheckVirtualLineConsistency();
        // A single blank means no objection, so the comparison must not be replaced by a test for
        // an empty text. StoreError then also stops a later AskSaveChanges.
        if (text != " ") {
            StoreError = true;
            Dialogs::ShowMessage(text);
            return;
        }
    }
    // Called with false, both checks show their own message, so only whether a text came back
    // matters here.
    if (!GlobalFkt->CheckDuplicateLineKeys(false).isEmpty() ||
        !GlobalFkt->CheckKind9LinePartners(false).isEmpty()) {
        return;
    }
    if (!AskDeviceFamily()) {
        // The current reader refuses a file without device family; such a file is not written.
        Dialogs::ShowMessage(LangText(LanguageTexts(LanguageFilePath()), "Allg", "MsgGeraeteFamilieFehlt"));
        LastResult = 5;
        return;
    }
    const QString systemName = FieldText(WorkingImage.SystemName);
    // PlainFileName keeps a system name such as "A/B" from pointing into a folder "A": the file
    // stem becomes "A_B".
    QString path = ConfigurationPath(DataFolder(), PlainFileName(systemName.isEmpty() ? Texts.UnknownCustomerName
                                                                                      : systemName));
    // The service center's read batch runs unattended: a received configuration goes under its
    // system name without a dialog, by the rule of received files.
    const bool unattended = sender == nullptr && ServiceCenterMode && ServiceCentreReadMode();
    // Has to be read before AskSavePath, which resets LastResult to 0. Otherwise a received
    // configuration would go to the ordinary store function after its path was chosen.
    const bool received = LastResult == 1 || unattended;
    if (unattended) {
        LastResult = 0;
    } else if ((systemName == Texts.UnknownCustomerName || menu || LastResult != 0) && !AskSavePath(sender, path)) {
        // Reached without a save when the user cancels the dialog. It is shown for a still unknown
        // customer, for the menu entry and for any pending LastResult.
        return;
    }
    if (tracing) {
        LogLine("Speichern:" + path);
    }
    // On failure the flags and the snapshot stay as they are, so the document still counts as
    // modified and AskSaveChanges stops its caller.
    if (!(received ? StoreReceivedConfiguration(path) : GlobalFkt->StoreConfigurationFile(0, path))) {
        return;
    }
    GlobalFkt->ListAnnouncementFiles();
    GlobalFkt->ClearModifiedFlag();
    GlobalFkt->ClearBackFlag();
    TakeSnapshot();
    CustomerFileSaved = true;
}

// Changes the path only on success. The accepted name also becomes the system name in the image,
// so that the file, the title and the document carry the same name.
bool TMainForm::AskSavePath(QObject* sender, QString& path) {
    const bool menu = sender != nullptr && sender == MenuItem("MenuDateiSave");
    const QString customer = FieldText(WorkingOptionBlock.CustomerRecord.CustomerName);
    // A received configuration, marked by LastResult 1, proposes its system name. Otherwise the
    // customer name is proposed, or the text for unknown customers when that is empty.
    const QString proposed = LastResult == 1    ? FieldText(WorkingImage.SystemName)
                             : customer.isEmpty() ? Texts.UnknownCustomerName
                                                  : customer;

    // Each type's files carry its type text as extension.
    if (const int type = WorkingImage.SystemTypeWords.ConfigType; type >= 0 && type < MainTexts::ConfigTypeCount) {
        const QString extension = Texts.ConfigTypeTexts[type];
        saveDialogFilter_ = "Kunden(*." + extension + ")|*." + extension;
    }
    // The filter's pattern extension, the type name, is also the default extension.
    const qsizetype pattern = saveDialogFilter_.lastIndexOf("*.");
    // In "Kunden(*.IP)|*.IP" the last "*." stands at index 13, so mid(15) gives "IP".
    const QString suffix = pattern < 0 ? QString() : saveDialogFilter_.mid(pattern + 2);
    const QString chosen =
        Dialogs::SaveFileName(this, QString(), DataFolder(), saveDialogFilter_,
                              ConfigurationPath(QString(), PlainFileName(proposed)), suffix);
    if (chosen.isEmpty()) {
        // From the menu a cancel needs no trace. On the other ways 5 tells BitBtnSpeichernClick to
        // leave out its message and is reset by AskSaveChanges.
        if (!menu) {
            LastResult = 5;
        }
        return false;
    }
    const QString name = WithoutExtension(chosen);
    const qsizetype separator = LastSeparator(name);
    const QString stem = ShortenFileStem(name.mid(separator + 1));
    SetFieldText(WorkingImage.SystemName, stem);
    UpdateCaption();
    // The extension chosen in the dialog is dropped and that of the type put in its place: with
    // the type text "IP", "Muster.abc" is saved as "Muster.IP" in the chosen folder.
    path = ConfigurationPath(name.left(separator + 1), stem);
    LastResult = 0;
    // A file saved under a new name from the menu does not take over the serial number.
    if (menu) {
        SetText(WorkingOptionBlock.CustomerRecord.SerialNumber, "----");
        GlobalFkt->ShowSerialNumber();
    }
    return true;
}

void TMainForm::BitBtnSpeichernClick(QObject* sender) {
    if (sender != nullptr && sender == BitBtnSpeichern) {
        PanelCheckPending = true;
    }
    GlobalFkt->StopAnnouncementPlayback();
    const bool stored = StoreActiveFrame();
    // Only a modified document is written. The message about no active transmission path below
    // appears even when there was nothing to save, but not after a cancelled save.
    if (Modified) {
        if (!stored) {
            return;
        }
        MenuDateiSaveClick(sender);
    }
    // IsAnyPathActive requires these as outputs; only its return value is used.
    int first = 0;
    int second = 0;
    int flag = 0;
    if (!GlobalFkt->IsAnyPathActive(first, second, flag) && LastResult != 5) {
        Dialogs::ShowMessage(Texts.AllgText("MsgNoWayActiv") + " " + Texts.AllgText("MsgCfgIsStored"));
    }
    GlobalFkt->DeleteAnnouncementPcmFiles();
}

QString TMainForm::PlainFileName(QString name) {
    // Replaces separators, then removes leading dots and trailing blanks: ".A/B " becomes ".A_B ",
    // then "A_B " and finally "A_B". A name made only of dots ends up empty.
    for (const QChar separator : {QChar('/'), QChar('\\'), QChar(':')}) {
        name.replace(separator, '_');
    }
    while (name.startsWith('.')) {
        name.remove(0, 1);
    }
    while (name.endsWith(' ')) { // no blank before the extension
        name.chop(1);
    }
    return name;
}

// Up to 70 characters pass unchanged. A stem of 80 is reported and becomes its first 69 characters
// plus "~", which makes exactly 70.
QString TMainForm::ShortenFileStem(const QString& stem) {
    if (stem.size() <= FileStemLimit) {
        return stem;
    }
    Dialogs::ShowMessage("Dateiname zu lang, er wird auf 70 Zeichen gekürzt, letzte Zeichen ist '~'");
    return stem.left(FileStemLimit - 1) + "~";
}

// Only works out the name and creates the folder; the copy itself is left to the caller. Until
// that file exists, another call returns the same name.
QString TMainForm::NextHistoryCopyName() {
    const QString folder = DataFolder() + HistoryFolderName;
    QDir().mkpath(folder);
    const QString stem = ConfigurationPath(QString(), PlainFileName(FieldText(WorkingImage.SystemName)));
    const QString copy = folder + "/" + stem + ".~";
    // The highest copy number found per copy stem; the folder is listed once a stem.
    static std::map<QString, int> highestNumbers;
    // try_emplace keeps a number already known and reports through firstLook whether the folder
    // still has to be listed.
    const auto [known, firstLook] = highestNumbers.try_emplace(copy, 0);
    if (firstLook) {
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            if (name.contains(stem)) {
                // The number follows the last dot or tilde. In "Muster.IP.~3" that is the tilde,
                // so "3" is read and the next copy becomes "Muster.IP.~4". toInt gives 0 for a
                // rest that is not a number, so such a file does not raise the maximum.
                const qsizetype mark = std::max(name.lastIndexOf('.'), name.lastIndexOf('~'));
                known->second = std::max(known->second, name.mid(mark + 1).toInt());
            }
        }
    }
    // The copies written since the folder was listed.
    while (QFileInfo::exists(copy + QString::number(known->second + 1))) {
        ++known->second;
    }
    return copy + QString::number(known->second + 1);
}

void TMainForm::OnTreeCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    // The current item becomes null when the tree is emptied; there is no page to show then.
    if (current == nullptr) {
        return;
    }
    // The signal arrives after the tree has already moved, so leaving the old page and showing the
    // new one both happen here, and a refusal has to move the selection back.
    bool allowChange = true;
    TreeViewChanging(current, allowChange);
    if (!allowChange) {
        ReturnTreeToShownPage(previous);
        return;
    }
    TreeViewChange(current);
}

// A click selects its node after the change was refused, so the selection follows once the click
// is over as well.
void TMainForm::ReturnTreeToShownPage(QTreeWidgetItem* shown) {
    // The delayed call may run after the tree was rebuilt or deleted. The QPointer covers the
    // tree, and the node is only compared with those present before it is used. A null node
    // matches none, so nothing is selected.
    const auto select = [tree = QPointer<QTreeWidget>(TreeView), node = shown] {
        if (tree && TreeNodes(tree).contains(node)) {
            // Without the blocker the way back would count as another change of page.
            const QSignalBlocker blocker(tree.data());
            tree->setCurrentItem(node);
        }
    };
    select();
    QTimer::singleShot(0, TreeView, select);
}

// An index outside the tree is ignored, so callers may ask for node 1 even if the tree has only a
// root.
void TMainForm::SelectTreeNode(int absoluteIndex) {
    const QList<QTreeWidgetItem*> nodes = TreeNodes(TreeView);
    if (absoluteIndex >= 0 && absoluteIndex < nodes.size()) {
        TreeView->setCurrentItem(nodes[absoluteIndex]);
    }
}

void TMainForm::TreeViewChanging(QTreeWidgetItem*, bool& allowChange) {
    // The guard is nonzero from here until TreeViewChange runs or the change is refused. A second
    // change arriving in between, while the old page is still being left, is turned down and
    // resets the guard.
    if (TreeChangeGuard != 0) {
        allowChange = false;
        TreeChangeGuard = 0;
        return;
    }
    ++TreeChangeGuard;
    if (activeFrame_) {
        activeFrame_->BeforeLeave();
    }
    {
        // The pause ends with this block, before DestroyAllFrames, which does nothing while
        // ChangeTracking is false.
        const ChangeTrackingPause pause;
        StoreActiveFrame();
    }
    // The page with the refused input stays, so that the user can correct it.
    if (StoreError) {
        allowChange = false;
        TreeChangeGuard = 0;
        return;
    }
    DestroyAllFrames();
}

void TMainForm::TreeViewChange(QTreeWidgetItem* node) {
    TreeChangeGuard = 0;
    const QList<QTreeWidgetItem*> nodes = TreeNodes(TreeView);
    const qsizetype position = nodes.indexOf(node);
    if (position == 0) {
        ImageMain->setVisible(true);
        return;
    }
    // DestroyAllFrames keeps the old page while tracking is off, so no new one is created either.
    if (!ChangeTracking) {
        return;
    }
    // A board node's text carries its number, which is split off so that the rest can be looked up
    // in TreeTexts. A text not in the list gives the number of texts as its key, one past the last
    // index.
    const auto [text, boardNumber] = SplitTreeNodeText(node->text(0));
    const int key = static_cast<int>(std::find(std::begin(Texts.TreeTexts), std::end(Texts.TreeTexts), text) -
                                     std::begin(Texts.TreeTexts));
    const std::optional<NodeAction> action = NodeActionOf(key);
    if (!action) {
        return;
    }
    ImageMain->setVisible(false);
    int group = 0;
    // Board nodes look alike under lines and ports, so the nearest heading above decides. With the
    // nodes root, lines, board, ports, board and position 4, index 1 sets the group to lines and
    // index 3 then to ports, which is the result.
    for (qsizetype i = 0; action->BoardNode && i < position; ++i) {
        const QString nodeText = nodes[i]->text(0);
        if (nodeText == Texts.TreeTexts[TreeKeyLines] || nodeText == Texts.TreeTexts[TreeKeyPorts]) {
            group = nodeText == Texts.TreeTexts[TreeKeyLines] ? TreeKeyLines : TreeKeyPorts;
        }
    }
    const PageRequest request = PageRequestOf(key, *action, group, boardNumber);
    if (request.Kind == PageKind::None) {
        ImageMain->setVisible(action->ShowImage);
        return;
    }
    CreateFrame(request);
}

// Does nothing while a page exists, so the old one has to be destroyed first. The request is kept
// so that RecreateActiveFrame can build the same page again.
void TMainForm::CreateFrame(const PageRequest& request) {
    if (activeFrame_ || !PageFactory) {
        return;
    }
    PageFrame* page = PageFactory(*this, request);
    if (page == nullptr) {
        return;
    }
    activeFrame_ = page;
    activeRequest_ = request;
    PlaceFrame(page);
}

void TMainForm::PlaceFrame(QWidget* page) {
    // Changing the parent hides a widget, which is why show is called at the end.
    page->setParent(centralWidget());
    // Where the button below the tree is visible, its height is added so that the page reaches
    // down beside both. With the sizes of the layout the page starts at x = 4 + 120 = 124 and is
    // 1015 - 120 - 10 = 885 wide and 620 high.
    const int height =
        TreeView->height() + (ButtonChKndHlpDsk->isVisible() ? ButtonChKndHlpDsk->height() : 0);
    const int left = TreeView->x() + TreeView->width();
    page->setGeometry(left, TreeView->y(), width() - TreeView->width() - 10, height);
    page->show();
}

// The page reports refused input through StoreError, and AfterStore follows only when it is clear.
// Without a page the result still depends on a StoreError left from before.
bool TMainForm::StoreActiveFrame() {
    if (activeFrame_) {
        const ChangeTrackingPause pause;
        activeFrame_->TransferData(1);
        if (!StoreError) {
            activeFrame_->AfterStore();
        }
    }
    return !StoreError;
}

void TMainForm::ReloadActiveFrame() {
    if (activeFrame_) {
        activeFrame_->ReloadPage();
    }
}

void TMainForm::RecreateActiveFrame() {
    // The service view stands over the hidden page: it is placed again, the page stays as it is.
    if (ServiceViewWindow && ServiceViewWindow->IsShown()) {
        PlaceFrame(ServiceViewWindow->ViewWidget());
        return;
    }
    if (!activeFrame_) {
        return;
    }
    // The page's input is stored before the page is deleted, because the new page starts from the
    // working data.
    activeFrame_->TransferData(1);
    delete activeFrame_.data();
    if (activeFrame_) {
        return;
    }
    CreateFrame(activeRequest_);
}

// The snapshot makes the changes of the page being left part of the state that Back returns to.
// Deleting the page also empties activeFrame_, a guarded pointer, which CreateFrame needs before
// it makes the next one. The result is true in either case.
bool TMainForm::DestroyAllFrames() {
    if (!ChangeTracking) {
        return true;
    }
    GlobalFkt->ClearBackFlag();
    TakeSnapshot();
    delete activeFrame_.data();
    return true;
}

void TMainForm::ShowActiveFrame(bool show) {
    if (activeFrame_) {
        activeFrame_->setVisible(show);
    }
}

void TMainForm::SetActiveFrameEnabled(bool enable) {
    if (activeFrame_) {
        activeFrame_->SetPageEnabled(enable);
    }
}

// Moving the mouse onto the tree or opening a menu need not take the focus from the field being
// edited, so the checks that normally run on leaving it are started here.
void TMainForm::TreeViewMouseEnter() {
    if (activeFrame_) {
        const ChangeTrackingPause pause;
        activeFrame_->RunExitValidators();
    }
}
