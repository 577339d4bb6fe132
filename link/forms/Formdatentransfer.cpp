// The data transfer window: construction, texts, the way and action controls and the OK step.
#include "link/forms/Formdatentransfer.h"

#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/ini/IniCache.h"
#include "common/ini/IniFile.h"
#include "link/Cfgdatenfkt.h"
#include "link/HelpdeskView.h"
#include "link/ManualSessionClock.h"
#include "link/QtSessionClock.h"
#include "link/forms/LinkWindowHost.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>

namespace {

// Section of the language file that holds the window's own texts; the short lists further down
// name the sections for the rest.
constexpr const char* Section = "FormDatTrans";
// ChooseProgrammeFile appends this to ProgramDirectory without a separator, so ProgramDirectory
// has to end in one.
constexpr const char* FirmwareFolder = "Betriebssoftware";
constexpr const char* FirmwareFilter = "Programmdatei (*.bin)|*.bin";
// Four groups of eight hexadecimal digits, upper case, typed over blanks; the dashes are not part
// of the key.
constexpr const char* KeyMask = ">hhhhhhhh--hhhhhhhh--hhhhhhhh--hhhhhhhh; ";
// Four groups of eight digits, 4 * 8 = 32, which is 16 key bytes in hexadecimal. The entry field
// itself allows 38 characters, since the mask adds three double dashes.
constexpr int RelayKeyLength = 32;
// Limits the entry field and is applied again in PrepareStart before the text is copied into the
// working image, whose TransferUserText must have room for 20 characters.
constexpr int UserTextLength = 20;
// The last user text, offered again by every new window.
constexpr const char* UserSection = "Datentransfer";
// Read from the settings file by the constructor and written back by PrepareStart.
constexpr const char* UserKey = "Benutzer";
// Right edge of the information pane plus a margin: 710 + 250 + 10 = 970.
constexpr int FormWidth = 970;

// Texts that ReadTexts loads once into texts_. Text() looks them up there by key alone, so a key
// used with Text() but absent from these lists yields LanguageTexts::Missing instead of its
// caption.
constexpr const char* MessageKeys[] = {
    "MsgKeinPrgUpFile",
    "MsgKeineAntwort",
    "MsgIsdnNotationError",
    "MsgTxtTCPAdr",
    "MsgTxtRufNr",
    "MsgKeinUrdo",
    "MsgDelKonfig",
    "MsgUserError",
    "MsgDelRemote",
    "MsgRemoteOhnePWD",
    "MsgCaptionHlpdesk",
    "MsgCaptionBsiKey",
    "MsgCaptionGsmPrv",
    "MsgVerbTrennen",
    "MsgAbbruchWartung",
    "MsgCaptionUmtsPrv",
    "MsgVXR_IDError",
    "MsgZAJMessung",
    "MsgVXRDevDisConn",
    "MsgVXRKeyError",
    // The relay texts.
    "MsgVXRRegOk",
    "MsgVXRDevTrenn0",
    "MsgVXRDevTrenn1",
    "MsgVXRDevTrenn2",
    "MsgVXRDevTrenn3",
    "MsgVXRDevTrenn4",
    "MsgVXRDevConn",
    "MsgVXRAbbruch",
    "MsgVRX_PWD_ERROR",
    "MsgVRX_Connect",
    // Captions.
    "FormDatTransferName",
    "RadioWeg",
    "RadioAktion",
    "LabelPassw",
    "LabelVerbInfos",
    "LabelUser",
    "LabelPort",
    "LabelDev_ID",
    "LabelKey",
    "LabelVXR",
    "HintButtonEditIni",
    "ButtonVXRVerbVerb",
    "ButtonVXRVerbTrennen",
};
// These and the next list come from other sections but land in the same map, so a key must not
// repeat across the lists with a different meaning.
constexpr const char* SessionKeys[] = {"MsgAbortUser", "MsgDisconnect", "MsgNoAktion"};
constexpr const char* AllgKeys[] = {"MsgIPPortError", "MsgIpErrorDatF", "MsgAktionTxt"};

// One entry of the history box. Key names its text in the section "HlpDsk", Kind is handed to the
// session as the history selector, and AlarmBox tells whether the entry is still offered when
// AlarmBoxMode is not zero.
struct HistoryRow {
    const char* Key;
    int Kind;
    bool AlarmBox;
};
// The order here is the order in the box. With AlarmBoxMode zero all 11 rows appear and index 4
// means kind 4; otherwise 7 rows remain and index 4 means kind 5. The box index must therefore be
// translated through HistoryKinds and not through this table.
constexpr HistoryRow HistoryRows[] = {
    {"ButtonAll", 12, true},         {"ButtonHistError", 1, true},    {"ButtonHistServ", 2, true},
    {"ButtonHistSystem", 3, true},   {"ButtonHistErstaus", 4, false}, {"ButtonHistPort", 5, true},
    {"ButtonHistWaySts", 6, true},   {"ButtonHistEventAll", 7, true}, {"ButtonHistEventLine", 8, false},
    {"ButtonEreignisSp", 13, false}, {"ButtonAsKey", 11, false},
};

// Opening modes.
constexpr int ModeChecked = 0;
// Makes ChooseJob pick the receive job 5 for the service view, unless one of the receive, send,
// update or terminal buttons is checked; ChooseJob and PrepareServiceJob also switch to this mode
// later on.
constexpr int ModeService = 6;
// Leads to job 12 without a key entry in ChooseJob.
constexpr int ModeBsiKey = 12;
// The mode number is also the job number that ChooseJob gives the session.
constexpr int ModeAesKey = 16;
// Shares job 12 with ModeBsiKey.
constexpr int ModeBsiCardKey = 17;
constexpr int ModeProviders = 19;
// This mode and the next are passed on unchanged as the job, so their values must agree with the
// job numbers the session knows.
constexpr int ModeZajRest = 28;
constexpr int ModeZajAlarm = 29;

// The key entries of the main window, by their outcome index.
enum KeyEntry { KeyBsiFile = 0, KeyBsiCardReader = 1, KeyBsi = 2, KeyAes = 3 };

// Enable bits of the user and number fields.
constexpr int BitLabelUser = 1;
// UpdateJobControls combines these bits: 7 = 1 + 2 + 4 switches on the user field, 56 = 8 + 16 +
// 32 the number field, and 63 both.
constexpr int BitEditUser = 2;
constexpr int BitEditUserWhite = 4;
constexpr int BitLabelRufNr = 8;
constexpr int BitEditRufNr = 16;
constexpr int BitEditRufNrWhite = 32;

// Changes just the background. The grey is taken from the default palette, so switching back and
// forth does not depend on the colour the control had before; enabling it is left to the caller.
void SetWhite(QWidget* control, bool white) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, white ? QColor(Qt::white) : QPalette().color(QPalette::Button));
    control->setPalette(palette);
}

// A number with every part between "." and ":" in plain decimal.
QString WithoutLeadingZeros(const QString& address) {
    QString out;
    for (const QString& part : address.split(QRegularExpression("(?=[.:])|(?<=[.:])"))) {
        bool number = false;
        // Base 10 is the default of toInt, so "010" is ten and not an octal eight. Separators fail
        // to convert and are copied as they are.
        const int value = part.toInt(&number);
        out += number ? QString::number(value) : part;
    }
    return out;
}

// Gives the fallback when the text cannot be parsed as an integer, so a damaged settings entry
// acts like a missing one.
int NumberOr(const std::string& text, int fallback) {
    int value = 0;
    return IniFile::ParseInteger(text, value) ? value : fallback;
}

} // namespace

// Each timer is registered with windowTimers_ while the members are initialised. Members are built
// in the order of their declaration, so windowTimers_ must stay declared ahead of the timers. The
// clock may be null here.
TFormDatTransfer::TFormDatTransfer(LinkWindowHost& main, const QString& mode, ManualSessionClock* clock)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint), windowTimers_(*this, clock),
      TimerCfgData(windowTimers_.Add(8000, [this] { TimerCfgDataTimer(); })),
      TimerKeepAlive(windowTimers_.Add(8000, [this] { TimerKeepAliveTimer(); })),
      TimerCtrl(windowTimers_.Add(60000, [this] { TimerCtrlTimer(); })),
      TimerUserRequest(windowTimers_.Add(5000, [this] { TimerUserRequestTimer(); })),
      DestroyClass(windowTimers_.Add(200, [this] { DestroyClassTimer(); })),
      TimerConnect(windowTimers_.Add(500, [this] { TimerConnectTimer(); })),
      TimerVXRKeepAlive(windowTimers_.Add(RelayIdleMs, [this] { TimerVXRKeepAliveTimer(); })), main_(main) {
    setObjectName("FormDatTransfer");
    if (clock) {
        // A clock handed in still belongs to the caller and has to outlive the window, because the
        // session and the dial wait use it; without one the window owns its own.
        clock_ = clock;
    } else {
        ownClock_ = std::make_unique<QtSessionClock>(this);
        clock_ = ownClock_.get();
    }
    // A mode text that is not a number opens the window as mode 1, which is none of the named
    // modes.
    OpeningMode = NumberOr(mode.toStdString(), 1);
    // The controls must exist before ReadTexts gives them their captions, and the captions must be
    // set before CheckLastWay, which recognises the last way by its caption.
    BuildLayout();
    ReadTexts();
    const auto ini = IniCache::Get(main_.SettingsFilePath());
    // Kept as text; ChooseDialledAddress starts the server on exactly "1", which is also the
    // default.
    ServerAutoStart = QString::fromStdString(ini->ReadString("Urdo", "AutoStart", "1"));
    ModemPause = NumberOr(ini->ReadString("Urdo", "PausePSTN", "2000"), 2000);
    // Fills the port box, so it has to come before ShowComPortNames, which works on the current
    // entry.
    main_.GlobalFkt->ListComPorts(ComboBoxSerielle);
    main_.NumbersFromConfiguration = NumberOr(ini->ReadString("System", "RufNrCfg", "0"), 0) != 0;
    ShowComPortNames(ComboBoxSerielle->currentIndex());
    EditUser->setText(QString::fromStdString(ini->ReadString(UserSection, UserKey, "")));
    ApplyFixedLayout();
    // Selecting the way comes first because UpdateJobControls derives the fields, their lengths
    // and the window height from the checked way.
    CheckLastWay();
    UpdateJobControls();
    const auto& name = main_.WorkingImage.SystemName;
    const bool named = name[0] != '\0';
    // Sending needs a named system in the working image, and mode 0 does not offer it at all.
    RadioButtonSenden->setEnabled(named && OpeningMode != ModeChecked);
    // The label is a child of the window while the button's position counts from the group, so the
    // group's own top is added.
    SetTop(LAllgAktionTxt, GroupBoxAktion->y() + RadioButtonEmpfoAns->y());
    if (!AnyOfModes({ModeService, ModeBsiKey, ModeAesKey, ModeBsiCardKey, 18, ModeProviders, ModeZajRest,
                     ModeZajAlarm})) {
        // In a mode that brings no job of its own, the terminal is the preset action.
        RadioButtonTerminal->setChecked(true);
    }
    // With an alarm box only the serial and USB ways stay visible, as ApplyFixedLayout has already
    // hidden the remaining dialled one. The actions that are left move up into the gaps.
    if (main_.Settings.AlarmBoxMode != 0) {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 RadioButtonBSIKey, RadioButtonBSIScKey, RadioButtonCHIASMUSKey, RadioButtonAESKey,
                 RadioButtonEmpfoAns, RadioButtonISDNGSM, RadioButtonModPSTN, RadioButtonModGSM,
                 RadioButtonTCP, RadioButtonVXR}) {
            control->setVisible(false);
        }
        SetTop(RadioButtonUpdate, 91);
        SetTop(RadioButtonHlpDsk, 120);
        SetTop(RadioButtonHistory, 145);
        SetTop(CoboBoxHist, 143);
    }
    // Connected last, so that filling and checking controls during construction cannot set off the
    // handlers on a half-built window.
    ConnectHandlers();
}

TFormDatTransfer::~TFormDatTransfer() {
    *alive_ = false;
    // Hiding a shown window sends a hide event, and inside this destructor the event still reaches
    // this class's hideEvent. The call after it covers a window that was not shown and so gets no
    // event.
    hide();
    EnableMainWindow();
    // The session holds references to this window and its timers, so it has to go while both still
    // exist.
    session_.reset();
    SessionActive = false;
    for (SessionTimer* timer : {&TimerCfgData, &TimerKeepAlive, &TimerCtrl, &TimerUserRequest, &DestroyClass,
                                &TimerConnect, &TimerVXRKeepAlive}) {
        timer->Disable();
    }
    // The host may already point to a newer window; clearing the pointer without this test would
    // lose that one.
    if (main_.DatTransferWindow == this) {
        main_.DatTransferWindow = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Layout and texts

void TFormDatTransfer::BuildLayout() {
    resize(FormWidth, 400);
    // Created first because the way group and the address fields become its children and hide
    // together with it.
    PanelWay = NewControl<QFrame>(this, "PanelWay");
    PanelWay->setGeometry(0, 0, 440, 315);
    BuildWayGroup();
    BuildAddressFields();
    BuildActionGroup();
    BuildButtons();
    LabelVerbInfos = NewControl<QLabel>(this, "LabelVerbInfos");
    LabelVerbInfos->setGeometry(710, 8, 250, 17);
    RichEditVerbInfos = NewControl<QTextEdit>(this, "RichEditVerbInfos");
    RichEditVerbInfos->setGeometry(710, 25, 250, 290);
    RichEditVerbInfos->setReadOnly(true);
}

// The rows stand 25 apart as a first placement. USB at 170 and the relay at 195 reach past the
// group's height of 175 until ApplyFixedLayout moves them to 45 and 145.
void TFormDatTransfer::BuildWayGroup() {
    GroupBoxWeg = NewControl<QGroupBox>(PanelWay, "GroupBoxWeg");
    GroupBoxWeg->setGeometry(8, 8, 255, 175);
    const auto radio = [this](const char* name, int top) {
        auto* button = NewControl<QRadioButton>(GroupBoxWeg, name);
        button->setGeometry(10, top, 150, 21);
        return button;
    };
    RadioButtonSeriell = radio("RadioButtonSeriell", 20);
    RadioButtonISDNISDN = radio("RadioButtonISDNISDN", 45);
    RadioButtonISDNGSM = radio("RadioButtonISDNGSM", 70);
    RadioButtonModPSTN = radio("RadioButtonModPSTN", 95);
    RadioButtonModGSM = radio("RadioButtonModGSM", 120);
    RadioButtonTCP = radio("RadioButtonTCP", 145);
    RadioButtonUSB = radio("RadioButtonUSB", 170);
    RadioButtonVXR = radio("RadioButtonVXR", 195);
    // One way is checked from the start. Radio buttons in one group exclude each other, so
    // CheckedWay finds a way even before the user chooses.
    RadioButtonSeriell->setChecked(true);
    ComboBoxSerielle = NewControl<ComboBox>(GroupBoxWeg, "ComboBoxSerielle");
    ComboBoxSerielle->setGeometry(95, 18, 125, 23);
    ButtonEditIni = NewControl<QPushButton>(GroupBoxWeg, "ButtonEditIni");
    ButtonEditIni->setGeometry(224, 18, 23, 23);
    ButtonEditIni->setText("...");
}

void TFormDatTransfer::BuildAddressFields() {
    const auto label = [this](const char* name, int left, int top) {
        auto* control = NewControl<QLabel>(PanelWay, name);
        control->setGeometry(left, top, 160, 17);
        return control;
    };
    const auto edit = [this](const char* name, int left, int top, int width, int length) {
        auto* control = NewControl<Edit>(PanelWay, name);
        control->setGeometry(left, top, width, 23);
        control->setMaxLength(length);
        return control;
    };
    LabelRufNr = label("LabelRufNr", 272, 10);
    // 19 characters suit a dial number; UpdateJobControls raises the limit to 255 when the field
    // takes an address.
    EditRufNr = edit("EditRufNr", 272, 27, 160, 19);
    LabelPort = label("LabelPort", 397, 10);
    // Five digits are enough for the highest port, 65535.
    EditIp5 = edit("EditIp5", 397, 27, 40, 5);
    AuswListe = NewControl<QListWidget>(PanelWay, "AuswListe");
    AuswListe->setGeometry(272, 50, 160, 60);
    AuswListe->setVisible(false);
    LabelPassw = label("LabelPassw", 272, 85);
    EditPassw = edit("EditPassw", 272, 102, 160, 19);
    EditPassw->setEchoMode(QLineEdit::Password);
    LabelUser = label("LabelUser", 272, 130);
    EditUser = edit("EditUser", 272, 147, 160, UserTextLength);

    LabelKey = label("LabelKey", 8, 240);
    // 32 digits plus the six dashes of the mask make 38 characters.
    EditKey = edit("EditKey", 8, 257, 424, RelayKeyLength + 6);
    BuildDeviceFields();
}

// The device fields of the relay way stay when the way panel hides for a registered relay, so
// they are the window's own children, below the place of the way group.
void TFormDatTransfer::BuildDeviceFields() {
    const auto label = [this](const char* name, int left) {
        auto* control = NewControl<QLabel>(this, name);
        control->setGeometry(left, 195, 120, 17);
        return control;
    };
    const auto edit = [this](const char* name, int left) {
        auto* control = NewControl<Edit>(this, name);
        control->setGeometry(left, 212, 120, 23);
        control->setMaxLength(12);
        return control;
    };
    LabelDev_ID = label("LabelDev_ID", 8);
    EditVXR_ID = edit("EditVXR_ID", 8);
    LabelDevPwd = label("LabelDevPwd", 140);
    EditDevPwd = edit("EditDevPwd", 140);
    EditDevPwd->setEchoMode(QLineEdit::Password);
    const auto button = [this](const char* name, int left) {
        auto* control = NewControl<QPushButton>(this, name);
        control->setGeometry(left, 290, 100, 25);
        control->setAutoDefault(false);
        return control;
    };
    ButtonDevConnect = button("ButtonDevConnect", 8);
    ButtonDevDisconnect = button("ButtonDevDisconnect", 116);
    ButtonBackground = button("ButtonBackground", 224);
    // Until a relay has registered the window there is no device to connect.
    for (QWidget* control :
         std::initializer_list<QWidget*>{LabelDev_ID, EditVXR_ID, LabelDevPwd, EditDevPwd, ButtonDevConnect,
                                         ButtonDevDisconnect, ButtonBackground}) {
        // UpdateJobControls shows and hides these fields with the relay way but leaves their
        // enabled state alone, so it has to be set here.
        control->setEnabled(false);
    }
    // The relay's state stands where the way group stood.
    LabelVXRInfo = NewControl<QLabel>(this, "LabelVXRInfo");
    LabelVXRInfo->setGeometry(16, 16, 247, 40);
    LabelVXRInfo->setVisible(false);
}

void TFormDatTransfer::BuildActionGroup() {
    GroupBoxAktion = NewControl<QGroupBox>(this, "GroupBoxAktion");
    GroupBoxAktion->setGeometry(450, 8, 250, 280);
    const auto radio = [this](const char* name, int top) {
        auto* button = NewControl<QRadioButton>(GroupBoxAktion, name);
        button->setGeometry(10, top, 230, 21);
        return button;
    };
    RadioButtonTerminal = radio("RadioButtonTerminal", 20);
    RadioButtonSenden = radio("RadioButtonSenden", 45);
    RadioButtonEmpf = radio("RadioButtonEmpf", 70);
    RadioButtonEmpfoAns = radio("RadioButtonEmpfoAns", 95);
    RadioButtonUpdate = radio("RadioButtonUpdate", 120);
    RadioButtonHlpDsk = radio("RadioButtonHlpDsk", 145);
    RadioButtonBSIKey = radio("RadioButtonBSIKey", 170);
    RadioButtonBSIScKey = radio("RadioButtonBSIScKey", 195);
    RadioButtonCHIASMUSKey = radio("RadioButtonCHIASMUSKey", 220);
    RadioButtonAESKey = radio("RadioButtonAESKey", 245);
    RadioButtonHistory = radio("RadioButtonHistory", 270);
    // Narrowed so that the button ends at 10 + 100 = 110, just left of the history box at 115.
    SetWidth(RadioButtonHistory, 100);
    CoboBoxHist = NewControl<ComboBox>(GroupBoxAktion, "CoboBoxHist");
    CoboBoxHist->setGeometry(115, 268, 125, 23);
    // It stands in the group's place while the group is hidden, so it is not the group's child.
    LAllgAktionTxt = NewControl<QLabel>(this, "LAllgAktionTxt");
    LAllgAktionTxt->setGeometry(GroupBoxAktion->x() + 10, GroupBoxAktion->y() + 95, 230, 40);
    LAllgAktionTxt->setWordWrap(true);
    LAllgAktionTxt->setVisible(false);
}

void TFormDatTransfer::BuildButtons() {
    const auto button = [this](const char* name, int left) {
        auto* control = NewControl<QPushButton>(this, name);
        control->setGeometry(left, 325, 100, 25);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in an entry field
        // would then press one, for instance starting a transfer.
        control->setAutoDefault(false);
        return control;
    };
    ButtonDatTransOK = button("ButtonDatTransOK", 8);
    ButtonVerbTrennen = button("ButtonVerbTrennen", 116);
    ButtonDatTransAbb = button("ButtonDatTransAbb", 224);
    ButtonDatUebern = button("ButtonDatUebern", 332);
    ButtonVerbTrennen->setEnabled(false);
    ButtonDatUebern->setVisible(false);
}

// Loads the captions and fills the history box. It may run just once per window, because
// HistoryKinds is appended to and would no longer match the box after a second run.
void TFormDatTransfer::ReadTexts() {
    const LanguageTexts texts(main_.LanguageFilePath());
    // The key lists are taken by reference as whole arrays, so the loop knows their length and a
    // new key needs no count to be changed.
    const auto read = [&](const char* section, const auto& keys) {
        for (const char* key : keys) {
            texts_[key] = LangText(texts, section, key);
        }
    };
    read(Section, MessageKeys);
    read("CfgDatenFkt", SessionKeys);
    read("Allg", AllgKeys);
    texts_["MsgKeyCodeError"] = LangText(texts, "FormPwdCheck", "MsgKeyCodeError");
    relayStatus_ = {QString(), Text("MsgVRX_Connect")};

    setWindowTitle(Text("FormDatTransferName"));
    GroupBoxWeg->setTitle(Text("RadioWeg"));
    GroupBoxAktion->setTitle(Text("RadioAktion"));
    // The device password reuses the caption of the relay password, hence the one key that appears
    // twice.
    const std::pair<QLabel*, const char*> labels[] = {
        {LabelPassw, "LabelPassw"},  {LabelVerbInfos, "LabelVerbInfos"}, {LabelUser, "LabelUser"},
        {LabelPort, "LabelPort"},    {LabelDev_ID, "LabelDev_ID"},       {LabelKey, "LabelKey"},
        {LabelDevPwd, "LabelPassw"},
    };
    for (const auto& [label, key] : labels) {
        label->setText(Text(key));
    }
    // These captions are set straight from the language file and not kept in texts_, so Text()
    // cannot supply them later.
    const std::pair<QRadioButton*, const char*> radios[] = {
        {RadioButtonSeriell, "RadioSeriell"},
        {RadioButtonISDNISDN, "RadioButtonISDNISDN"},
        {RadioButtonISDNGSM, "RadioButtonISDNGSM"},
        {RadioButtonModGSM, "RadioButtonModGSM"},
        {RadioButtonModPSTN, "RadioButtonModPSTN"},
        {RadioButtonTCP, "RadioTCP"},
        {RadioButtonSenden, "RadioSenden"},
        {RadioButtonEmpf, "RadioEmpf"},
        {RadioButtonUpdate, "RadioUpdate"},
        {RadioButtonTerminal, "RadioButtonTerminal"},
        {RadioButtonUSB, "RadioButtonUSB"},
        {RadioButtonBSIKey, "RadioButtonBSIKey"},
        {RadioButtonCHIASMUSKey, "RadioButtonCHIASMUSKey"},
        {RadioButtonAESKey, "RadioButtonAESKey"},
        {RadioButtonHlpDsk, "RadioButtonHlpDsk"},
        {RadioButtonHistory, "RadioButtonHistory"},
        {RadioButtonEmpfoAns, "RadioButtonEmpfoAns"},
        {RadioButtonBSIScKey, "RadioButtonBSIScKey"},
        {RadioButtonVXR, "RadioButtonVXR"},
    };
    for (const auto& [radio, key] : radios) {
        radio->setText(LangText(texts, Section, key));
    }
    // The object name doubles as the text key here: renaming one of these buttons in its Build
    // method also changes which text it looks for.
    for (QPushButton* button : {ButtonDatTransOK, ButtonVerbTrennen, ButtonDatTransAbb, ButtonDatUebern,
                                ButtonDevConnect, ButtonDevDisconnect, ButtonBackground}) {
        button->setText(LangText(texts, Section, button->objectName().toStdString()));
    }
    ButtonEditIni->setToolTip(Text("HintButtonEditIni"));
    QStringList entries;
    for (const HistoryRow& row : HistoryRows) {
        if (main_.Settings.AlarmBoxMode == 0 || row.AlarmBox) {
            entries << LangText(texts, "HlpDsk", row.Key);
            // Grows in step with the entries, so that a box index and the kind behind it stay
            // paired.
            HistoryKinds.push_back(row.Kind);
        }
    }
    CoboBoxHist->SetItems(entries);
    CoboBoxHist->SetItemIndex(0);
}

// An unknown key does not fail; it shows the placeholder for missing texts.
QString TFormDatTransfer::Text(const QString& key) const {
    return texts_.value(key, LanguageTexts::Missing);
}

// Closes the gaps left by the hidden entries. The action rows are shifted relative to where they
// stand (220 to 195, 245 to 220, 270 to 245, the history box 268 to 243), so a second call would
// shift them again.
void TFormDatTransfer::ApplyFixedLayout() {
    RadioButtonBSIScKey->setVisible(false);
    for (QWidget* control : std::initializer_list<QWidget*>{RadioButtonCHIASMUSKey, RadioButtonAESKey,
                                                            RadioButtonHistory, CoboBoxHist}) {
        SetTop(control, control->y() - 25);
    }
    RadioButtonISDNISDN->setVisible(false);
    RadioButtonModPSTN->setVisible(false);
    // USB takes the row at 45. The visible ways then stand at 20, 45, 70, 97, 120 and 145.
    RadioButtonUSB->move(RadioButtonISDNISDN->pos());
    SetTop(RadioButtonModGSM, 97);
    SetTop(RadioButtonTCP, 120);
    SetTop(RadioButtonVXR, 145);
    LabelRufNr->setText(Text("MsgTxtRufNr"));
}

// Restores the way of the last start, which ChooseWay left in the main window. The comparison is
// by caption: with no earlier start, or after a change of language, nothing matches and the serial
// way stays checked.
void TFormDatTransfer::CheckLastWay() {
    for (QRadioButton* way : {RadioButtonSeriell, RadioButtonISDNISDN, RadioButtonISDNGSM, RadioButtonModGSM,
                              RadioButtonModPSTN, RadioButtonTCP, RadioButtonUSB, RadioButtonVXR}) {
        if (!main_.LastWayText.isEmpty() && way->text() == main_.LastWayText) {
            // setChecked sends no clicked signal, so the history is loaded by hand; the
            // constructor calls UpdateJobControls afterwards.
            way->setChecked(true);
            // As a click on it: a way with recent entries fills them in.
            if (!SerialOrUsbWay()) {
                LoadNumberHistory();
            }
            return;
        }
    }
}

// The buttons are connected through clicked, which reports user clicks but not setChecked. Code
// that checks a button itself has to call UpdateJobControls where the controls must follow.
void TFormDatTransfer::ConnectHandlers() {
    for (QRadioButton* way : {RadioButtonSeriell, RadioButtonUSB}) {
        connect(way, &QRadioButton::clicked, this, &TFormDatTransfer::UpdateJobControls);
    }
    for (QRadioButton* way : {RadioButtonISDNISDN, RadioButtonISDNGSM, RadioButtonModPSTN, RadioButtonModGSM,
                              RadioButtonTCP, RadioButtonVXR}) {
        connect(way, &QRadioButton::clicked, this, [this] {
            // This order matters: UpdateJobControls first sets the length limit of the address
            // field, so an address from the history is not cut at the 19 characters of a dial
            // number.
            UpdateJobControls();
            LoadNumberHistory();
        });
    }
    for (QRadioButton* action : {RadioButtonTerminal, RadioButtonSenden, RadioButtonEmpf, RadioButtonEmpfoAns,
                                 RadioButtonUpdate, RadioButtonHlpDsk, RadioButtonBSIKey, RadioButtonBSIScKey,
                                 RadioButtonCHIASMUSKey, RadioButtonAESKey, RadioButtonHistory}) {
        connect(action, &QRadioButton::clicked, this, &TFormDatTransfer::UpdateJobControls);
    }
    // Picking a kind of history also selects the history action, so the choice is not ignored on
    // OK.
    CoboBoxHist->OnChange = [this](QWidget*) { RadioButtonHistory->setChecked(true); };
    ComboBoxSerielle->OnChange = [this](QWidget*) { ComboBoxSerielleChange(); };
    connect(ButtonEditIni, &QPushButton::clicked, this, &TFormDatTransfer::ButtonEditIniClick);
    connect(AuswListe, &QListWidget::itemClicked, this, &TFormDatTransfer::AuswListeClick);
    connect(ButtonDatTransOK, &QPushButton::clicked, this, &TFormDatTransfer::ButtonDatTransOKClick);
    connect(ButtonDatTransAbb, &QPushButton::clicked, this, &TFormDatTransfer::ButtonDatTransAbbClick);
    connect(ButtonVerbTrennen, &QPushButton::clicked, this, &TFormDatTransfer::ButtonVerbTrennenClick);
    connect(ButtonDevConnect, &QPushButton::clicked, this, &TFormDatTransfer::ButtonDevConnectClick);
    connect(ButtonDevDisconnect, &QPushButton::clicked, this, &TFormDatTransfer::ButtonDevDisconnectClick);
    connect(ButtonBackground, &QPushButton::clicked, this, &TFormDatTransfer::ButtonBackgroundClick);
    connect(ButtonDatUebern, &QPushButton::clicked, this, &TFormDatTransfer::ButtonDatUebernClick);
    ConnectEntryFields();
}

void TFormDatTransfer::ConnectEntryFields() {
    for (QWidget* field : {static_cast<QWidget*>(EditRufNr), static_cast<QWidget*>(EditIp5)}) {
        Events(field).OnClick = [this](QWidget*) { AuswListe->setVisible(true); };
        Events(field).OnExit = [this](QWidget*) {
            // When the focus moves into the list itself, the list must stay, or it would vanish
            // before an entry can be clicked.
            if (!AuswListe->hasFocus()) {
                AuswListe->setVisible(false);
            }
        };
    }
    for (QWidget* field : {static_cast<QWidget*>(EditRufNr), static_cast<QWidget*>(EditIp5)}) {
        field->installEventFilter(this);
    }
    Events(AuswListe).OnExit = [this](QWidget*) { AuswListe->setVisible(false); };
    // Typing means a new entry: the list closes and drops its selection, so no old entry remains
    // marked. Which characters pass depends on the way, names and addresses for TCP and relay,
    // dial characters for the others.
    Events(EditRufNr).OnKeyPress = [this](QWidget*, QChar& key) {
        AuswListe->setVisible(false);
        AuswListe->clearSelection();
        AuswListe->setCurrentRow(-1);
        if (TcpOrRelayWay()) {
            Global_Fkt::FilterKeyDomainName(key);
        } else {
            Global_Fkt::FilterKeyDialDigits(key);
        }
    };
    Events(EditIp5).OnKeyPress = [](QWidget*, QChar& key) { Global_Fkt::FilterKeyDigits(key); };
    // An emptied port field stays empty, so that it can be typed again.
    EditIp5->OnChange = [this](QWidget*) {
        const QString text = EditIp5->text();
        // Brings the port to plain decimal: "0080" becomes "80", and text that is no number
        // becomes "0". A further change report from setText ends here, since text and value then
        // agree. The range is checked later in ChooseTcpAddress.
        const QString value = QString::number(text.toInt());
        if (!text.isEmpty() && text != value) {
            EditIp5->setText(value);
        }
    };
    Events(EditVXR_ID).OnKeyPress = [](QWidget*, QChar& key) { Global_Fkt::FilterKeyDigits(key); };
    // Catches text that arrives without key presses, such as a paste, which the key filter does
    // not see.
    EditVXR_ID->OnChange = [this](QWidget*) {
        if (!Global_Fkt::IsDigitsOnly(EditVXR_ID)) {
            ShowBox(main_.GlobalFkt->MsgOnlyNumeric);
            EditVXR_ID->clear();
        }
    };
    Events(EditKey).OnClick = [this](QWidget*) {
        // The mask is set on the first click into the empty field. With a mask the text holds at
        // least its dashes, so later clicks skip this and leave the cursor where the user puts it.
        if (EditKey->text().isEmpty()) {
            EditKey->setInputMask(KeyMask);
            EditKey->setCursorPosition(0);
        }
    };
    Events(EditKey).OnKeyPress = [](QWidget*, QChar& key) {
        Global_Fkt::FilterKeyHex(key);
        // The mask turns letters to upper case, but it is missing while the field has not been
        // clicked, for instance when it was reached with Tab.
        key = key.toUpper();
    };
    EditKey->OnChange = [this](QWidget*) {
        // An empty key matches too, so clearing the field raises no message. The length is not
        // judged here, as the key is still being typed; ChooseWay does that.
        static const QRegularExpression hex("^[0-9A-Fa-f]*$");
        if (!hex.match(RelayKeyText()).hasMatch()) {
            ShowBox(Text("MsgKeyCodeError"));
            EditKey->clear();
        }
    };
}

// ---------------------------------------------------------------------------------------------
// Ways and actions

bool TFormDatTransfer::SerialOrUsbWay() const {
    return RadioButtonSeriell->isChecked() || RadioButtonUSB->isChecked();
}

// Both ways share the number field for a host and the port field beside it.
bool TFormDatTransfer::TcpOrRelayWay() const {
    return RadioButtonTCP->isChecked() || RadioButtonVXR->isChecked();
}

// Ways that go through the dial server; for these the OK step waits before it goes on.
bool TFormDatTransfer::DialledWay() const {
    return RadioButtonISDNISDN->isChecked() || RadioButtonISDNGSM->isChecked() ||
           RadioButtonModPSTN->isChecked() || RadioButtonModGSM->isChecked();
}

// The key without the dashes and blanks of its mask.
QString TFormDatTransfer::RelayKeyText() const {
    // An untouched mask reads as six dashes, which leaves an empty text here, and ChooseWay
    // accepts that as no key given.
    return EditKey->text().remove('-').remove(' ');
}

bool TFormDatTransfer::RelayWayChosen() const {
    return RadioButtonVXR->isChecked();
}

// Gives a button in every case, so callers may use the result without a null test.
QRadioButton* TFormDatTransfer::CheckedWay() const {
    for (QRadioButton* way : {RadioButtonSeriell, RadioButtonUSB, RadioButtonISDNISDN, RadioButtonISDNGSM,
                              RadioButtonModPSTN, RadioButtonModGSM, RadioButtonTCP, RadioButtonVXR}) {
        if (way->isChecked()) {
            return way;
        }
    }
    return RadioButtonSeriell;
}

bool TFormDatTransfer::AnyOfModes(std::initializer_list<int> modes) const {
    return std::find(modes.begin(), modes.end(), OpeningMode) != modes.end();
}

bool TFormDatTransfer::ReceiveChecked() const {
    return RadioButtonEmpf->isChecked() || RadioButtonEmpfoAns->isChecked();
}

// Brings every control in line with the checked way, the checked action and the opening mode. It
// works from the present state rather than from the last change, so it can be called again at any
// time.
void TFormDatTransfer::UpdateJobControls() {
    const bool relay = RadioButtonVXR->isChecked();
    // An enabled disconnect button on the relay way means a relay connection is up. The layout
    // then stays untouched, and the mode is reset so that it no longer decides the job.
    if (relay && ButtonVerbTrennen->isEnabled()) {
        OpeningMode = 0;
        return;
    }
    resize(width(), 400);
    AuswListe->setVisible(false);
    // In these modes the job is fixed, so a caption takes the place of the action group.
    if (AnyOfModes({ModeService, ModeBsiKey, ModeAesKey, ModeProviders, ModeZajRest, ModeZajAlarm})) {
        ButtonDatTransOK->setEnabled(true);
        ButtonVerbTrennen->setEnabled(false);
        GroupBoxAktion->setVisible(false);
        LAllgAktionTxt->setVisible(true);
        if (OpeningMode == ModeService) {
            LAllgAktionTxt->setText(Text("MsgCaptionHlpdesk"));
        } else if (OpeningMode == ModeZajRest || OpeningMode == ModeZajAlarm) {
            LAllgAktionTxt->setText(Text("MsgZAJMessung"));
        } else if (OpeningMode == ModeBsiKey || OpeningMode == ModeAesKey) {
            LAllgAktionTxt->setText(Text("MsgCaptionBsiKey"));
        } else if (main_.UmtsPage) {
            LAllgAktionTxt->setText(Text("MsgCaptionUmtsPrv"));
        } else if (main_.GsmPage) {
            LAllgAktionTxt->setText(Text("MsgCaptionGsmPrv"));
        }
    } else if (!RadioButtonSenden->isChecked() && !RadioButtonEmpf->isChecked() &&
               !RadioButtonUpdate->isChecked() && !RadioButtonTerminal->isChecked()) {
        ButtonDatTransOK->setEnabled(true);
        ButtonVerbTrennen->setEnabled(false);
    }
    // On the serial and USB ways the number field is emptied and off, and the user field is on
    // just for sending (7, else 0). On the other ways the number field is on, with the user field
    // added for sending (63, else 56).
    int bits = 0;
    if (SerialOrUsbWay()) {
        EditRufNr->clear();
        bits = RadioButtonSenden->isChecked() ? 7 : 0;
    } else {
        bits = RadioButtonSenden->isChecked() ? 63 : 56;
    }
    LabelUser->setEnabled(bits & BitLabelUser);
    EditUser->setEnabled(bits & BitEditUser);
    SetWhite(EditUser, bits & BitEditUserWhite);
    LabelRufNr->setEnabled(bits & BitLabelRufNr);
    EditRufNr->setEnabled(bits & BitEditRufNr);
    SetWhite(EditRufNr, bits & BitEditRufNrWhite);

    const bool tcp = TcpOrRelayWay();
    LabelRufNr->setText(Text(tcp ? "MsgTxtTCPAdr" : "MsgTxtRufNr"));
    LabelPort->setVisible(tcp);
    EditIp5->setVisible(tcp);
    SetTop(EditIp5, EditRufNr->y());
    // Next to a port field the address ends at 272 + 120 = 392, short of the port at 397. Without
    // it the number takes the whole width up to 432.
    SetWidth(EditRufNr, tcp ? 120 : 160);
    // Lowering the limit makes Qt cut a longer text that is already in the field.
    EditRufNr->setMaxLength(tcp ? 255 : 19);

    // The user text stays for the window's life.
    if (RadioButtonSenden->isChecked() && isVisible()) {
        EditUser->setFocus();
    }
    // The relay needs a user text for every action, not just for sending. Because PrepareStart
    // demands a text whenever the field is enabled, this also makes it compulsory there.
    if (relay) {
        LabelUser->setEnabled(true);
        EditUser->setEnabled(true);
        SetWhite(EditUser, true);
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{ButtonDevConnect, ButtonDevDisconnect, ButtonBackground, LabelDev_ID,
                                         EditVXR_ID, LabelDevPwd, EditDevPwd, LabelKey, EditKey}) {
        control->setVisible(relay);
    }
    // The button row moves down 30 on the relay way, and the way panel ends 10 above it: 345 high
    // instead of 315.
    const int top = relay ? 355 : 325;
    resize(width(), relay ? 500 : 400);
    for (QPushButton* button : {ButtonDatTransOK, ButtonDatTransAbb, ButtonDatUebern, ButtonVerbTrennen}) {
        SetTop(button, top);
    }
    SetHeight(PanelWay, top - 10);
    ApplyWayTexts();
}

void TFormDatTransfer::ApplyWayTexts() {
    const bool relay = RadioButtonVXR->isChecked();
    // The captions are rebuilt from the stored texts and not from what the labels show, so the
    // suffix does not pile up when the user switches back and forth.
    const QString suffix = relay ? " " + Text("LabelVXR") : QString();
    LabelPassw->setText(Text("LabelPassw") + suffix);
    LabelUser->setText(Text("LabelUser") + suffix);
    LabelKey->setText(Text("LabelKey") + suffix);
    // The normal captions of these two buttons are not in texts_, so they are read again from the
    // language file.
    const LanguageTexts texts(main_.LanguageFilePath());
    ButtonDatTransOK->setText(relay ? Text("ButtonVXRVerbVerb")
                                    : LangText(texts, Section, "ButtonDatTransOK"));
    ButtonVerbTrennen->setText(relay ? Text("ButtonVXRVerbTrennen")
                                     : LangText(texts, Section, "ButtonVerbTrennen"));
}

bool TFormDatTransfer::CheckDialNumber() {
    // At least one character is required, so an empty number is refused as well. The message is
    // shown here, and the caller just stops.
    static const QRegularExpression dial("^[0-9#*]+$");
    if (dial.match(EditRufNr->text()).hasMatch()) {
        return true;
    }
    ShowBox(Text("MsgIsdnNotationError"));
    return false;
}

// ---------------------------------------------------------------------------------------------
// The OK step

void TFormDatTransfer::ButtonDatTransOKClick() {
    // The start passes through PrepareStart, ChooseWay, ContinueStart with ChooseJob, and
    // CreateSession, each adding to this record. A step that refuses has already told the user or
    // was cancelled by them, so nothing more is reported here.
    Start start;
    if (!PrepareStart(start) || !ChooseWay(start)) {
        return;
    }
    if (!DialledWay()) {
        ContinueStart(start);
        return;
    }
    // ChooseDialledAddress may just have launched the dial server, and the wait gives it time to
    // come up. The record is copied because the local one is gone by then, and the weak pointer
    // shows whether the window was destroyed meanwhile.
    clock_->Defer(DialWaitMs, [this, start, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) {
            ContinueStart(start);
        }
    });
}

bool TFormDatTransfer::PrepareStart(Start& start) {
    // The old session must end first. Assigning a new one to session_ would destroy the old one
    // only after the new one was built, and for that time both would use the same timers.
    DeleteSession();
    main_.LabelAktionText->setText(Text("MsgAktionTxt"));
    DisconnectShown = false;
    main_.CallBackAnnouncedFlag = false;
    // CreateSession reads this flag after building the session, so a failure left from an earlier
    // start must not remain.
    StartFailed = false;
    RichEditVerbInfos->clear();
    TimerUserRequest.SetInterval(UserRequestMs);
    // The field is enabled for sending and for the relay way; elsewhere an empty user text is
    // accepted.
    if (EditUser->text().isEmpty() && EditUser->isEnabled()) {
        ShowBox(Text("MsgUserError"));
        return false;
    }
    // Just the ways over a local cable may start without a password.
    if (!SerialOrUsbWay() && EditPassw->text().isEmpty()) {
        ShowBox(Text("MsgRemoteOhnePWD"));
        return false;
    }
    const QString typedUser = EditUser->text().left(UserTextLength);
    // An empty text does not overwrite the remembered one.
    if (!typedUser.isEmpty()) {
        IniFile(main_.SettingsFilePath()).WriteString(UserSection, UserKey, typedUser.toStdString());
    }
    auto& userText = main_.WorkingImage.TransferUserText;
    const std::string user = Utf8ToCp1252(typedUser.toStdString());
    // Cleared to the end first, so that a shorter text leaves no remainder of a longer one.
    // Windows-1252 uses one byte per character, so the 20 characters become 20 bytes at most.
    std::fill(std::begin(userText), std::end(userText), '\0');
    std::copy(user.begin(), user.end(), std::begin(userText));
    // A configuration to be sent is stored to its file beforehand, and a failure there stops the
    // start.
    if (OpeningMode != ModeService && RadioButtonSenden->isChecked() &&
        !main_.GlobalFkt->StoreConfigurationFile(0, QString())) {
        return false;
    }
    const QByteArray typed = QByteArray::fromStdString(Utf8ToCp1252(EditPassw->text().toStdString()));
    // The relay way takes the password as typed, in Windows-1252 bytes; every other way gets it
    // scrambled.
    start.Password = RadioButtonVXR->isChecked() ? typed : main_.ScrambleText(typed);
    // The password does not stay in the window, so each further attempt needs it typed again, even
    // if ChooseWay refuses the address next.
    EditPassw->clear();
    return true;
}

bool TFormDatTransfer::ChooseWay(Start& start) {
    // Remembered before the address is checked, so the next window offers this way even if the
    // start is refused below.
    main_.LastWayText = CheckedWay()->text();
    if (RadioButtonSeriell->isChecked()) {
        start.Way = Cfg_Daten_Fkt::WaySerial;
        // The box entry may carry a description after the port: "COM3 Adapter" gives "COM3".
        start.Address = ComboBoxSerielle->Text().section(' ', 0, 0);
        return true;
    }
    if (RadioButtonUSB->isChecked()) {
        start.Way = Cfg_Daten_Fkt::WayUsb;
        return true;
    }
    if (RadioButtonTCP->isChecked()) {
        start.Way = Cfg_Daten_Fkt::WayTcp;
        return ChooseTcpAddress(start);
    }
    if (RadioButtonVXR->isChecked()) {
        const QString key = RelayKeyText();
        // No key at all is allowed, but a partial one is not: 31 digits are refused, and blanks
        // left in the mask do not count as digits.
        if (!key.isEmpty() && key.size() < RelayKeyLength) {
            ShowBox(Text("MsgVXRKeyError"));
            if (isVisible()) {
                EditKey->setFocus();
            }
            return false;
        }
        if (!ChooseTcpAddress(start)) {
            return false;
        }
        // Set once key and address have both been accepted, so a refused start leaves it
        // unchanged.
        main_.RelayMessageKind = 1;
        start.Way = Cfg_Daten_Fkt::WayRelay;
        start.RelayKey = key;
        return true;
    }
    return ChooseDialledAddress(start);
}

bool TFormDatTransfer::ChooseTcpAddress(Start& start) {
    bool number = false;
    const int port = EditIp5->text().toInt(&number);
    // An empty or unreadable port is refused with the same message as one outside 1 to 65535.
    if (!number || port < 1 || port > 65535) {
        ShowBox(Text("MsgIPPortError"));
        return false;
    }
    QString address = EditRufNr->text() + ":" + QString::number(port);
    // A host name goes on as typed; an entry that looks like a numeric address must also parse as
    // one.
    if (Global_Fkt::LooksLikeIpAddress(address)) {
        if (!Global_Fkt::ParseIpAddress(address, false)) {
            ShowBox(Text("MsgIpErrorDatF"));
            return false;
        }
        // Many address parsers read a part with a leading zero as octal, so "010" could otherwise
        // end up as 8.
        address = WithoutLeadingZeros(address);
    }
    start.Address = address;
    return true;
}

bool TFormDatTransfer::ChooseDialledAddress(Start& start) {
    if (!CheckDialNumber()) {
        return false;
    }
    const auto ini = IniCache::Get(main_.SettingsFilePath());
    // Checked here merely for being set: without a configured server host no dialled way can
    // start. The address below does not contain it.
    const QString host = QString::fromStdString(ini->ReadString("Urdo", "UrdoHost", ""));
    const QString prefix = QString::fromStdString(ini->ReadString("Urdo", "Amt", ""));
    if (host.isEmpty()) {
        ShowBox(Text("MsgKeinUrdo"));
        return false;
    }
    if (!SessionActive && ServerAutoStart == "1") {
        main_.StartServer();
    }
    const bool isdn = RadioButtonISDNISDN->isChecked() || RadioButtonISDNGSM->isChecked();
    start.Way = isdn ? Cfg_Daten_Fkt::WayIsdnServer : Cfg_Daten_Fkt::WayModemServer;
    // The ending tells the ways apart: prefix "0" and number "12345" give "012345C18" for
    // RadioButtonISDNISDN, "012345C11" for RadioButtonISDNGSM and "012345C4" for either modem way.
    const char* suffix = !isdn ? "C4" : RadioButtonISDNISDN->isChecked() ? "C18" : "C11";
    start.Address = prefix + EditRufNr->text() + suffix;
    return true;
}

void TFormDatTransfer::ContinueStart(Start start) {
    // The job is chosen after the dial wait, so its dialogs and the storing of the active frame
    // also happen then.
    if (!ChooseJob(start)) {
        return;
    }
    const int way = start.Way;
    // Sending a configuration (jobs 1 and 4) whose remote access mode is 0 over a dialled or TCP
    // way needs a yes from the user. The question is the last condition, so it appears just when
    // all the others hold.
    if (main_.WorkingOptionBlock.RemoteAccessMode == 0 &&
        (way == Cfg_Daten_Fkt::WayIsdnServer || way == Cfg_Daten_Fkt::WayModemServer ||
         way == Cfg_Daten_Fkt::WayTcp) &&
        (start.Job == 1 || start.Job == 4) &&
        Dialogs::Message(this, Text("MsgDelRemote"), windowTitle(), MsgButtons::YesNo, MsgIcon::Question) !=
            MsgResult::Yes) {
        return;
    }
    // Job 0 is what ChooseJob leaves when no action fits.
    if (start.Job == 0) {
        ShowBox(Text("MsgNoAktion"));
        return;
    }
    if (RadioButtonVXR->isChecked()) {
        ShowVxrMode(true);
    } else {
        ButtonDatTransOK->setEnabled(false);
        ButtonVerbTrennen->setEnabled(true);
    }
    // Way and action are locked while the session runs; CreateSession unlocks them again if the
    // start fails.
    GroupBoxAktion->setEnabled(false);
    GroupBoxWeg->setEnabled(false);
    SaveNumberHistory();
    CreateSession(start);
}

// The order of the tests is the priority: a checked receive, send, update or terminal button wins
// over an opening mode, and the modes come into play after that. A false result ends the start
// without a further message.
bool TFormDatTransfer::ChooseJob(Start& start, bool deviceConnect) {
    const bool relay = RadioButtonVXR->isChecked();
    // On the relay way the OK step only registers: the key entry, the service view and the
    // firmware file wait for the device connect.
    const bool deferred = relay && !deviceConnect;
    // The entry reports through KeyCommandStatus, which is cleared first; any flag set afterwards
    // stops the start. With no key entry installed the flags stay clear and the start goes on.
    const auto keyEntry = [this, deferred](int kind) {
        if (deferred) {
            return true;
        }
        main_.KeyCommandStatus = {};
        if (main_.RunKeyEntry) {
            main_.RunKeyEntry(kind);
        }
        return std::none_of(main_.KeyCommandStatus.begin(), main_.KeyCommandStatus.end(),
                            [](bool set) { return set; });
    };
    const auto serviceDataPanel = [this] {
        main_.DoNotEnableSaveBack = true;
        main_.PanelDaten->setGeometry(693, main_.PanelDaten->y(), 300, main_.PanelDaten->height());
        main_.PanelDaten->raise();
    };
    // May be null, hence the test before IsShown below.
    HelpdeskView* view = main_.ServiceViewWindow;
    if (ReceiveChecked()) {
        start.Job = 5;
    } else if (RadioButtonSenden->isChecked()) {
        // Edits in the open frame have to reach the working image before it is sent; if they
        // cannot be stored, nothing is sent.
        if (!main_.StoreActiveFrame()) {
            return false;
        }
        // Job 4 when there are announcements to send along, job 1 without any.
        start.Job = main_.GlobalFkt->Announcements.Count > 0 ? 4 : 1;
    } else if (RadioButtonUpdate->isChecked()) {
        start.Job = 2;
        return deferred || ChooseFirmwareFile(start);
    } else if (RadioButtonTerminal->isChecked()) {
        start.Job = 3;
        main_.TerminalRedirected = false;
        // While a terminal runs, the cancel button is usable on the relay way and off on the
        // others.
        ButtonDatTransAbb->setEnabled(relay);
    } else if (OpeningMode == ModeService || (view && view->IsShown())) {
        serviceDataPanel();
        start.Job = 5;
    } else if (RadioButtonHlpDsk->isChecked()) {
        if (!deferred) {
            // From here the window counts as opened for the service view, so a later pass takes
            // the branch above and does not open the view again.
            OpeningMode = ModeService;
            main_.DoNotEnableSaveBack = true;
            main_.KeyCommandStatus = {};
            if (main_.OpenServiceView) {
                main_.OpenServiceView();
            }
            if (std::any_of(main_.KeyCommandStatus.begin(), main_.KeyCommandStatus.end(),
                            [](bool set) { return set; })) {
                return false;
            }
        }
        serviceDataPanel();
        start.Job = 5;
    } else if (OpeningMode == ModeBsiKey || OpeningMode == ModeBsiCardKey) {
        start.Job = 12; // the key was entered before the window opened
    } else if (RadioButtonBSIKey->isChecked() || RadioButtonBSIScKey->isChecked() ||
               RadioButtonCHIASMUSKey->isChecked()) {
        const int kind = RadioButtonBSIKey->isChecked()     ? KeyBsiFile
                         : RadioButtonBSIScKey->isChecked() ? KeyBsiCardReader
                                                            : KeyBsi;
        if (!keyEntry(kind)) {
            return false;
        }
        start.Job = 12;
    } else if (OpeningMode == ModeAesKey) {
        start.Job = 16;
    } else if (RadioButtonAESKey->isChecked()) {
        if (!keyEntry(KeyAes)) {
            return false;
        }
        start.Job = 16;
    } else if (OpeningMode == ModeProviders) {
        start.Job = 19;
    } else if (RadioButtonHistory->isChecked()) {
        start.Job = 25;
        const int index = CoboBoxHist->ItemIndex();
        // Nothing selected gives index -1, which falls back to kind 0 instead of reading outside
        // the list.
        start.HistoryKind =
            index >= 0 && index < static_cast<int>(HistoryKinds.size()) ? HistoryKinds[index] : 0;
    } else if (OpeningMode == ModeZajAlarm || OpeningMode == ModeZajRest) {
        start.Job = OpeningMode;
    } else if (!deviceConnect) {
        start.Job = 0; // the device connect keeps the session's job
    }
    return true;
}

bool TFormDatTransfer::ChooseFirmwareFile(Start& start) {
    const QString path = ChooseProgrammeFile();
    // An empty path means the user cancelled, which needs no message; a name that does not exist
    // does get one.
    if (path.isEmpty()) {
        return false;
    }
    if (!QFileInfo::exists(path)) {
        ShowBox(Text("MsgKeinPrgUpFile"));
        return false;
    }
    AppendInfo(path);
    start.FileName = path;
    return true;
}

QString TFormDatTransfer::ChooseProgrammeFile() {
    return Dialogs::OpenFileName(this, QString(), main_.ProgramDirectory + FirmwareFolder, FirmwareFilter);
}

QString TFormDatTransfer::MissingFileText() const {
    return Text("MsgKeinPrgUpFile");
}

void TFormDatTransfer::CreateSession(const Start& start) {
    main_.ReceiveWithoutAnnouncementsChosen = (start.Job == 5 && RadioButtonEmpfoAns->isChecked()) ||
                                              OpeningMode == ModeService || RadioButtonHlpDsk->isChecked();
    Cfg_Daten_Fkt::Arguments arguments;
    arguments.Way = start.Way;
    arguments.Address = start.Address;
    arguments.FileName = start.FileName;
    arguments.JobKind = start.Job;
    arguments.Password = start.Password;
    arguments.HistorySelector = start.HistoryKind;
    arguments.RelayKey = start.RelayKey;
    sessionUserAbort_ = false;
    // The constructor receives this window, and a failed start is seen in StartFailed, which is
    // therefore read directly afterwards.
    session_ = std::make_unique<Cfg_Daten_Fkt>(
        *this, main_, *clock_, Cfg_Daten_Fkt::Timers{TimerCfgData, TimerCtrl, TimerUserRequest}, arguments);
    // Takes back what ContinueStart changed, so that the user can correct the entries and press OK
    // again.
    if (StartFailed) {
        DeleteSession();
        if (RadioButtonVXR->isChecked()) {
            ShowVxrMode(false);
        } else {
            ButtonDatTransOK->setEnabled(true);
            ButtonVerbTrennen->setEnabled(false);
        }
        GroupBoxAktion->setEnabled(true);
        LAllgAktionTxt->setVisible(AnyOfModes({ModeService, ModeProviders, ModeZajRest, ModeZajAlarm}));
        GroupBoxWeg->setEnabled(true);
        return;
    }
    SessionActive = true;
    connected_ = true;
    // On the relay way no terminal is opened yet, because this step only registers and the device
    // is connected later.
    if (!RadioButtonVXR->isChecked() &&
        (start.Job == 3 || RadioButtonTerminal->isChecked() || RadioButtonHistory->isChecked())) {
        main_.CreateTerminalForm();
        main_.SessionCommand(1, 0, 1);
    }
    // Only the local ways use the connect timer, which runs for 500 ms.
    if (SerialOrUsbWay()) {
        LogAt9("TimerConnect Start 1");
        TimerConnect.Restart();
    }
}

// ---------------------------------------------------------------------------------------------
// Helpers

void TFormDatTransfer::ShowBox(const QString& text) {
    Dialogs::Message(this, text, windowTitle(), MsgButtons::Ok, MsgIcon::Information);
}

void TFormDatTransfer::AppendInfo(const QString& text, Qt::GlobalColor colour) {
    AppendColouredInfo(text, colour);
}

void TFormDatTransfer::AppendColouredInfo(const QString& text, const QColor& colour) {
    // append uses the current character format, so the colour has to be set before the line is
    // added.
    RichEditVerbInfos->setTextColor(colour);
    RichEditVerbInfos->append(text);
}

void TFormDatTransfer::LogLine(const QString& text) {
    main_.LogLine(text);
}

void TFormDatTransfer::LogAt9(const QString& text) {
    // Written at exactly level 9, not from 9 upwards.
    if (main_.TraceLevel() == 9) {
        LogLine(text);
    }
}

// While the window is shown the main window stays disabled; hiding the window enables it.
void TFormDatTransfer::EnableMainWindow() {
    // A minimised window also receives a hide event but still counts as visible in Qt, so the main
    // window stays disabled then. With ModalTransfer set, this method leaves the main window
    // alone.
    if (!main_.ModalTransfer && !isVisible()) {
        main_.HostWindow()->setEnabled(true);
    }
}

// Ends the session and clears its flag together; SessionActive must not stay true without a
// session.
void TFormDatTransfer::DeleteSession() {
    session_.reset();
    SessionActive = false;
}

void TFormDatTransfer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred anew at each showing: with the main window's centre at (960, 540), a window of 970
    // by 400 has its own centre at (484, 199) and moves to (476, 341).
    move(main_.HostWindow()->geometry().center() - rect().center());
    main_.HostWindow()->setEnabled(false);
}

// Every way of hiding the window gives the main window back.
void TFormDatTransfer::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    EnableMainWindow();
}

void TFormDatTransfer::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Set on every activation, so that F1 in keyPressEvent opens the help page for this
        // window.
        main_.HelpContext = HelpContextTransfer;
    }
}

// A double click on the number or port field hides the list of recent entries.
bool TFormDatTransfer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && (watched == EditRufNr || watched == EditIp5)) {
        AuswListe->setVisible(false);
    }
    // The event is passed on, so the field still handles the double click itself.
    return QDialog::eventFilter(watched, event);
}

void TFormDatTransfer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        main_.MenuHilfeHelpClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Puts an existing window into service mode. Checking the button from code sends no clicked
// signal, so the controls are brought up to date at the end by hand.
void TFormDatTransfer::PrepareServiceJob(bool loadNumberHistory) {
    OpeningMode = ModeService;
    RadioButtonHlpDsk->setChecked(true);
    const auto ini = IniCache::Get(main_.SettingsFilePath());
    main_.NumbersFromConfiguration = NumberOr(ini->ReadString("System", "RufNrCfg", "0"), 0) != 0;
    if (loadNumberHistory) {
        LoadNumberHistory();
    }
    // With a relay connection up, UpdateJobControls would return early and reset the mode to 0,
    // losing the service mode set above. The connected layout is therefore applied directly, and
    // the caption is set here.
    if (RadioButtonVXR->isChecked() && ButtonVerbTrennen->isEnabled()) {
        ShowVxrMode(true);
        HelpdeskView* view = main_.ServiceViewWindow;
        if (view && view->IsShown()) {
            GroupBoxAktion->setVisible(false);
            LAllgAktionTxt->setText(Text("MsgCaptionHlpdesk"));
            LAllgAktionTxt->setVisible(true);
        }
        return;
    }
    UpdateJobControls();
}
