#include "shell/Main.h"

#include "common/LanguageTexts.h"
#include "common/ini/IniCache.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "widgets/ControlEvents.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QWindow>

TMainForm* MainForm = nullptr;

namespace {

constexpr const char* ProgramFileStem = "KorvelNG";
constexpr const char* DropInLanguageFile = "Korvel.txt";
constexpr const char* AnnouncementWavExtension = ".wav";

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
      {"MenuServiceCenteraktivieren", "aktivieren"},
      {"MenuServiceCenterdeaktivieren", "deaktivieren"}}},
    {"Test", "Test", {{"Korveltxt", "Korvel.txt"}}},
};

// The Service Center menu and its items, captioned by the special mode.
const char* const ServiceCenterItems[] = {"MenuServiceCenter", "MenuServiceCenterHilfeholen",
                                          "MenuServiceCenteraktivieren", "MenuServiceCenterdeaktivieren"};
const char* const ConversionCenterKeys[] = {"MenuConversionCenter", "MenuConversionCenterHilfeholen",
                                            "MenuConversionCenteraktivieren", "MenuConversionCenterdeaktivieren"};

struct ButtonDefinition {
    QPushButton* TMainForm::*field;
    const char* name;
    const char* caption;
};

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

template <typename T> T* Named(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace

TMainForm::TMainForm(const QString& programDirectory, const QString& commandLine, QWidget* owner)
    : QMainWindow(owner), traceLog_(programDirectory.toStdString()) {
    MainForm = this;
    setObjectName("MainForm");
    setFont(QFont("Tahoma", 8));
    resize(1015, 755);
    ProgramDirectory = QDir(programDirectory).absolutePath() + "/";
    HelpFile = ProgramDirectory + "Korvel.HLP";
    traceLog_.SetErrorReporter([](const std::string& text) {
        Dialogs::PostMessage(QString::fromStdString(text), QApplication::applicationDisplayName(), MsgButtons::Ok,
                             MsgIcon::Error);
    });
    BuildLayout();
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
    if (file.size() >= 2 && file.startsWith('"') && file.endsWith('"')) {
        file = file.mid(1, file.size() - 2);
    }
    if (!file.isEmpty()) {
        OpenConfigurationFile(file);
    }
}

TMainForm::~TMainForm() {
    ShutDown();
    if (MainForm == this) {
        MainForm = nullptr;
    }
}

std::filesystem::path TMainForm::LanguageFilePath() const {
    return (ProgramDirectory + ProgramFileStem + ".txt").toStdString();
}

std::filesystem::path TMainForm::SettingsFilePath() const {
    return (ProgramDirectory + ProgramFileStem + ".ini").toStdString();
}

bool TMainForm::CheckLanguageFile() {
    const QString language = QString::fromStdString(LanguageFilePath().string());
    const QString dropIn = ProgramDirectory + DropInLanguageFile;
    if (QFile::exists(dropIn)) {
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
    BoardLineCountsPlain = {0, 8, 15, 2, 8, 2, 15, 16, 8, 0, 16, 3, 9, 2};
    BoardPortCountsPlain = {0, 2, 8, 3, 2, 4, 8, 0, 2, 0, 8, 1, 3, 4};
    BoardLineCountsLiFkt = {0, 8, 16, 2, 8, 2, 15, 16, 8, 0, 16, 3, 9, 2};
    BoardPortCountsLiFkt = {0, 2, 10, 3, 2, 4, 8, 0, 2, 0, 8, 1, 3, 4};
    BoardLineCounts = BoardLineCountsPlain;
    BoardPortCounts = BoardPortCountsPlain;
}

void TMainForm::LoadPictures() {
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
    auto* central = Named<QWidget>(this, "Central");
    setCentralWidget(central);
    BuildButtons(central);
    BuildPanels(central);
    BuildMenus();
    BuildStatusBar();
}

void TMainForm::BuildButtons(QWidget* central) {
    int left = 4;
    for (const auto& button : ButtonDefinitions) {
        QPushButton* created = Named<QPushButton>(central, button.name);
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
    ControlEvents& back = ControlEvents::Of(BitBtnBack);
    back.OnMouseEnter = [this](QWidget*) { BackButtonHover = true; };
    back.OnMouseLeave = [this](QWidget*) { BackButtonHover = false; };
    back.OnExit = [this](QWidget*) { BackButtonHover = false; };
}

void TMainForm::BuildPanels(QWidget* central) {
    PanelDaten = Named<QFrame>(central, "PanelDaten");
    LabelAktionText = Named<QLabel>(PanelDaten, "LabelAktionText");
    LabelDataSize = Named<QLabel>(PanelDaten, "LabelDataSize");
    Named<QLabel>(PanelDaten, "ImageTrf1");
    Named<QLabel>(PanelDaten, "ImageTrf2");
    ProgressBarAktion = Named<QProgressBar>(PanelDaten, "ProgressBarAktion");
    LabelAktionText->setGeometry(4, 2, 200, 16);
    LabelDataSize->setGeometry(210, 2, 86, 16);
    ProgressBarAktion->setGeometry(4, 22, 292, 16);
    PanelKndgesperrt = Named<QFrame>(central, "PanelKndgesperrt");
    PanelKndgesperrt->setStyleSheet("#PanelKndgesperrt { background: red; }");
    Named<QFrame>(PanelKndgesperrt, "Panelgesperrt")->setGeometry(4, 4, 292, 35);
    PVoiceRec = Named<QFrame>(central, "PVoiceRec");
    LabelPlayVoice = Named<QLabel>(PVoiceRec, "LabelPlayVoice");
    ButtonPlay = Named<QPushButton>(PVoiceRec, "ButtonPlay");
    ButtonStopp = Named<QPushButton>(PVoiceRec, "ButtonStopp");
    ButtonPlay->setText(">");
    ButtonStopp->setText("[]");
    LabelPlayVoice->setGeometry(4, 12, 200, 16);
    ButtonPlay->setGeometry(210, 8, 40, 27);
    ButtonStopp->setGeometry(254, 8, 40, 27);
    for (QFrame* panel : {PanelDaten, PanelKndgesperrt, PVoiceRec}) {
        panel->setGeometry(610, 4, 300, 43);
        panel->setFrameShape(QFrame::Panel);
        panel->setVisible(false);
    }

    TreeView = Named<QTreeWidget>(central, "TreeView");
    TreeViewHlpdsk = Named<QTreeWidget>(central, "TreeViewHlpdsk");
    for (QTreeWidget* tree : {TreeView, TreeViewHlpdsk}) {
        tree->setGeometry(4, 56, 120, 620);
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(false);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setVisible(false);
    }
    ButtonChKndHlpDsk = Named<QPushButton>(central, "ButtonChKndHlpDsk");
    ButtonChKndHlpDsk->setGeometry(4, 676 - 25, 120, 25);
    ButtonChKndHlpDsk->setVisible(false);
    ImageMain = Named<QLabel>(central, "ImageMain");
    ImageMain->setGeometry(166, 56, 840, 620);
    LabelGofTyp = Named<QLabel>(central, "LabelGofTyp");
    LabelGofTyp->setVisible(false);
}

void TMainForm::BuildMenus() {
    menuBar()->setObjectName("MainMenu");
    for (const auto& definition : MenuDefinitions) {
        QMenu* menu = menuBar()->addMenu(definition.caption);
        menu->setObjectName(definition.name);
        menu->menuAction()->setObjectName(definition.name);
        for (const auto& item : definition.items) {
            QAction* action = menu->addAction(item.caption);
            action->setObjectName(item.name);
        }
        connect(menu, &QMenu::aboutToShow, this, &TMainForm::TreeViewMouseEnter);
    }
    MenuServiceCenter = menuBar()->findChild<QMenu*>("MenuServiceCenter");
    MenuItem("MenuExtraSprache")->setVisible(false);
    MenuItem("Test")->setVisible(false);
    connect(MenuItem("MenuDateiBeenden"), &QAction::triggered, this, &TMainForm::BitBtnBeendenClick);
}

void TMainForm::BuildStatusBar() {
    statusBar()->setObjectName("StatusBar");
    for (int panel = 0; panel < 5; ++panel) {
        statusPanels_[panel] = new QLabel(statusBar());
        statusPanels_[panel]->setObjectName(QString("StatusBarPanel%1").arg(panel));
        statusPanels_[panel]->setFixedWidth(StatusPanelWidths[panel]);
        statusBar()->addWidget(statusPanels_[panel]);
    }
}

QAction* TMainForm::MenuItem(const QString& name) const { return menuBar()->findChild<QAction*>(name); }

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
        const bool run = !activatedOnce_ || cameFromOwnWindow_;
        activatedOnce_ = true;
        cameFromOwnWindow_ = false;
        if (run && !ExitRequested) {
            FormActivate();
        }
        return;
    }
    const QWidget* widget = window ? QWidget::find(window->winId()) : nullptr;
    cameFromOwnWindow_ = widget && !qobject_cast<const QMessageBox*>(widget);
}

void TMainForm::FormActivate() {
    if (ReadSettings()) {
        ApplyTexts();
    }
}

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
        findChild<QWidget*>(key)->setProperty("text", LangText(texts, "MainForm", key));
    }
    if (Settings.AlarmBoxMode != 0 && !TreeView->isVisible()) {
        CaptionBase = LangText(texts, "MainForm", "MainFormName") + " " + LangText(texts, "CFGTyp", "CFGTyp4");
        setWindowTitle(CaptionBase + " Version " + ProgramVersion);
        SetDocumentMenus(false);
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
    Texts.Load(texts, WorkingImage.SystemTypeWords.PanelVariant);
    SetStatusPanelText(0, Texts.AllgText("MsgHilfe"));
    LabelAktionText->setText(Texts.AllgText("MsgAktionTxt"));
}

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
    ExitRequested = true;
    QCoreApplication::exit(0);
}

// What must happen before the process ends, by the exit command or the destructor.
void TMainForm::ShutDown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    if (ServerStartedByUs) {
        StopServer();
    }
    globalFkt_.reset();
    GlobalFkt = nullptr;
    traceLog_.Close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (Modified) {
        event->ignore();
        BitBtnBeendenClick();
        return;
    }
    SessionCommand(14);
    SessionCommand(7);
    event->accept();
}

bool TMainForm::StoreActiveFrame() { return true; }

bool TMainForm::AskSaveChanges(int) { return true; }

int TMainForm::OpenConfigurationFile(const QString&) { return 2; }

void TMainForm::SessionCommand(int) {}

// No device session exists yet, so there is nothing to send.
void TMainForm::SendDeviceControl(int, bool, int, const QString&) {}

void TMainForm::SetDocumentMenus(bool) {}

void TMainForm::StartServer() {}

void TMainForm::StopServer() { ServerStartedByUs = false; }

void TMainForm::TreeViewMouseEnter() {}
