/*
 * Sets up the service view: it gives the controls their captions, LED pictures and signal bar
 * colours, and puts changes made to the host window back when it is destroyed. Most of the work is
 * driven by tables of object names, through which Get and Component find the controls, so a name
 * has to be spelled alike in both places. The constructor's order matters: components first, then
 * the path detail box and the control tables, then the texts, which need them all. Later an event
 * filter keeps the path detail box fitted, and message windows lock the two check panels while
 * they are open.
 */
#include "service/Framehlpdsk.h"

#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "link/SessionTimer.h"
#include "service/Errormsglist.h"
#include "service/Formhlpdskdbg.h"
#include "service/LedImages.h"
#include "service/ServiceViewHost.h"
#include "service/SignalBar.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <utility>

namespace {

// A label or button whose language key is not its own name.
struct KeyOf {
    // The control's object name, which KeyFor compares in full and with upper and lower case
    // distinguished.
    const char* name;
    // The key in [HlpDsk] whose text the control gets instead of the one under its own name.
    const char* key;
};

// The labels captioned from [HlpDsk], in reading order.
constexpr const char* CaptionedLabels[] = {
    "LabelHlpDsk",      "LabelRuhe",        "Labelausgel",     "LabelChange",        "LabelOffen",
    "LabelGeschlossen", "LabelOk",          "LabelStoerung",   "LabelInaktiv",       "LabelNetzSpg",
    "LabelBattSpg",     "LabelClock",       "LabelALWarte",    "LabelSmsWartes",     "LabelWartung",
    "LabelCfg",         "LabelDeviceType",  "LabelKunde",      "LabelKonfiguriert",  "LabelSerialNr",
    "LabelTime",        "LabelVoiceWartes", "LabelSim",        "LabelTreeOK",        "LabelTreeStoe",
    "LabelTreeInaktiv", "LabelTreeAusge",   "LabelKey",        "LabelGsmSig",        "LabelLedLineTrouble",
    "LabelHw",          "LabelIPTxt",       "LabelIpSubTxt",   "LabelIpGate1Txt",    "LabelIpGate2Txt",
    "LabelIpDns1Txt",   "LabelIpDns2Txt",   "LabelIpNtpTxt",   "LabelIPMacTxt",      "LabelLinkUp",
    "LabelMitDhcp",     "LabelOhneDhcp",    "LabelSysCheck",   "LabelInbetrieb",     "LabelInBNr",
    "LabelInbTest",     "LabelTestOk",      "LabelIPTest",     "LabelAdrPingen",     "LabelPingAnt1",
    "LabelPingAnt9",    "LabelPingAnt3",    "LabelPingAnt4",   "LabelPingAnt5",      "LabelPingAnt6",
    "LabelPingAnt7",    "LabelPingAnt8",    "LabelSysSts",     "LabelZustand",       "LabelInbSts",
    "LabelInbOk",       "LabelInbAktiv",    "LabelInbError",   "LabelInbNotAvail",   "LabelNotdone",
    "LabelSysChOk",     "LabelSysChAktiv",  "LabelSysChError", "LabelSysChNotAvail", "LabelSysChNotdone",
    "LabelKeyAvail",    "LabelVbTestZiele", "LabelInbZiele",   "LabelInbStsZ",       "LabelZiele",
    "LabelStsZ",        "LabelIPTxt1",      "LabelIpSubTxt1",  "LabelIpGate1Txt1",   "LabelIpNtpTxt1",
    "LabelIPMacTxt1",   "LabelMitDhcp1",    "LabelOhneDhcp1",  "LabelKey1",          "LabelPortInv4",
    "LabelPortInv3",    "LabelIpDns1Txt1",  "LabelIpDns2Txt1", "LabelStsVbCheck",    "LabelAufbau",
    "LabelInaktiv1",    "LabelUnscharf",    "LabelSBereit",    "LabelScharf",        "LabelZwScharf",
    "LabelBerH",        "LabelBlocken",     "Labelgeblockt",   "LabelSaboaktiv",     "LabelIntLink",
    "LabelIntIP",       "LabelIntSub",      "LabelIntMac",     "LableIntGate",       "LabelMitDhcp2",
    "LabelOhneDhcp2",   "LabelVbStoer",     "LabelVbStoer1",   "LabelSysGma",        "LabelPortInv1",
    "LabelPortInv2",    "LabelPortInv5",    "LabelPortInv6",   "LabelPortInv7",      "LabelPortInv8",
    "LabelPortInv9",    "LabelPortInv10",   "LabelAlarmBox",   "LabelOkWeg",         "LabelGestoertWeg",
    "LabelInaktivWeg",  "LabelAufbauWeg",   "LabelUmtsSig",    "LabelInaktiv2",      "LabelPingLen",
    "LabelRemoteCfg",
};

// Lets several labels share one text: LabelTreeOK, LabelInbOk, LabelSysChOk and LabelOkWeg all
// show LabelOk. A label that is missing here uses its own name as the key, so a new one needs an
// entry only if its key differs.
constexpr KeyOf LabelKeys[] = {
    {"LabelTreeOK", "LabelOk"},
    {"LabelInbOk", "LabelOk"},
    {"LabelSysChOk", "LabelOk"},
    {"LabelOkWeg", "LabelOk"},
    {"LabelTreeStoe", "LabelStoerung"},
    {"LabelGestoertWeg", "LabelStoerung"},
    {"LabelTreeInaktiv", "LabelInaktiv"},
    {"LabelInaktiv1", "LabelInaktiv"},
    {"LabelInaktivWeg", "LabelInaktiv"},
    {"LabelInaktiv2", "LabelInaktiv"},
    {"LabelTreeAusge", "Labelausgel"},
    {"LabelLedLineTrouble", "LabelSaboLed"},
    {"LabelPingAnt1", "LabelPingAnt"},
    {"LabelPingAnt3", "LabelPingAnt"},
    {"LabelPingAnt4", "LabelPingAnt"},
    {"LabelPingAnt5", "LabelPingAnt"},
    {"LabelPingAnt6", "LabelPingAnt"},
    {"LabelPingAnt7", "LabelPingAnt"},
    {"LabelPingAnt8", "LabelPingAnt"},
    {"LabelPingAnt9", "LabelPingAnt"},
    {"LabelInbSts", "LabelSysSts"},
    {"LabelInbAktiv", "LabelAktiv"},
    {"LabelSysChAktiv", "LabelAktiv"},
    {"LabelInbError", "LabelError"},
    {"LabelSysChError", "LabelError"},
    {"LabelInbNotAvail", "LabelNotAvail"},
    {"LabelSysChNotAvail", "LabelNotAvail"},
    {"LabelSysChNotdone", "LabelNotdone"},
    {"LabelZiele", "LabelInbZiele"},
    {"LabelStsZ", "LabelInbStsZ"},
    {"LabelIPTxt1", "LabelIPTxt"},
    {"LabelIntIP", "LabelIPTxt"},
    {"LabelIpSubTxt1", "LabelIpSubTxt"},
    {"LabelIntSub", "LabelIpSubTxt"},
    {"LabelIpGate1Txt1", "LabelIpGate1Txt"},
    {"LableIntGate", "LabelIpGate1Txt"},
    {"LabelIpNtpTxt1", "LabelIpNtpTxt"},
    {"LabelIPMacTxt1", "LabelIPMacTxt"},
    {"LabelIntMac", "LabelIPMacTxt"},
    {"LabelMitDhcp1", "LabelMitDhcp"},
    {"LabelMitDhcp2", "LabelMitDhcp"},
    {"LabelOhneDhcp1", "LabelOhneDhcp"},
    {"LabelOhneDhcp2", "LabelOhneDhcp"},
    {"LabelKey1", "LabelKey"},
    {"LabelPortInv1", "LabelInvert"},
    {"LabelPortInv2", "LabelInvert"},
    {"LabelPortInv3", "LabelInvert"},
    {"LabelPortInv4", "LabelInvert"},
    {"LabelPortInv5", "LabelInvert"},
    {"LabelPortInv6", "LabelInvert"},
    {"LabelPortInv7", "LabelInvert"},
    {"LabelPortInv8", "LabelInvert"},
    {"LabelPortInv9", "LabelInvert"},
    {"LabelPortInv10", "LabelInvert"},
    {"LabelIpDns1Txt1", "LabelIpDns1Txt"},
    {"LabelIpDns2Txt1", "LabelIpDns2Txt"},
    {"LabelIntLink", "LabelLinkUp"},
    {"LabelVbStoer1", "LabelVbStoer"},
    {"LabelAufbauWeg", "LabelAufbau"},
};

// The buttons captioned from [HlpDsk], in reading order.
constexpr const char* CaptionedButtons[] = {
    "ButtonWarteSDel",     "ButtonHistorie",     "ButtonTerminal",      "ButtonTrennen",     "ButtonAbbruch",
    "ButtonHistError",     "ButtonHistServ",     "ButtonHistSystem",    "ButtonHistErstaus", "ButtonHistPort",
    "ButtonHistWaySts",    "ButtonHistEventAll", "ButtonHistEventLine", "ButtonEreignisSp",  "ButtonWart",
    "ButtonWarteschl",     "ButtonAsInBTest",    "ButtonASKeyChange",   "ButtonAsKey",       "ButtonClockSet",
    "ButtonSim",           "ButtonHistAll",      "ButtonIPPara",        "ButtonSchliessen",  "ButtonSysCheck",
    "ButtonTestEnde",      "ButtonTestStart",    "ButtonInBStart",      "ButtonInBEnde",     "ButtonInbAbb",
    "ButtonBackHelpdesk",  "ButtonErstAuslDel",  "ButtonSaboRueck",     "ButtonIPIntPara",   "ButtonSigTest",
    "ButtonDebug",         "ButtonWartTest",     "ButtonDetails1Weg",   "ButtonDetails2Weg", "ButtonBack",
    "ButtonDetailsSystem", "ButtonModemInfos",   "ButtonZAJUpload",
};

// ButtonTrennen starts with the text ButtonVerb; ReadTexts keeps that text and the one under the
// button's own name in Texts.
constexpr KeyOf ButtonKeys[] = {
    {"ButtonTrennen", "ButtonVerb"},       {"ButtonWart", "ButtonTxtWartEin"},
    {"ButtonSim", "ButtonSimEin"},         {"ButtonHistAll", "ButtonAll"},
    {"ButtonInBStart", "ButtonTestStart"}, {"ButtonInBEnde", "ButtonTestEnde"},
    {"ButtonInbAbb", "ButtonSchliessen"},  {"ButtonIPIntPara", "ButtonIPPara"},
};

// Slots 7 and 9 stay empty.
constexpr std::pair<std::size_t, const char*> MessageSlots[] = {
    {0, "MsgNoError"},     {1, "MsgErrorCnt"},      {2, "MsgErrorZiel"},     {3, "MsgKeyError"},
    {4, "MsgVerbdeaktiv"}, {5, "MsgCheckStopUser"}, {6, "MsgWartTestAktiv"}, {8, "MsgNoWartPWD"},
};

// Each name serves twice, as the object name and as the key in [HlpDsk], so there is no table of
// differing keys for these.
constexpr const char* CheckBoxes[] = {
    "ChBoxIpLink",        "ChBoxIpDhcp",    "ChBoxIpPingArd", "ChBoxInBZiele", "ChBoxInBAlleZiele",
    "ChBoxIpAdrKonf",     "ChBoxIpGateWay", "ChBoxIpDns",     "ChBoxIpNtp",    "ChBoxPingIPZiel",
    "ChBoxPingAlleZiele", "ChBoxKey",       "ChBoxRoutine",   "ChBoxWeg1",     "ChBoxWeg2",
    "ChBoxNetz",          "ChBoxBatt",      "ChBoxZum",
};

// Searches from the top, and the first match counts. The lookup is a single step: "LabelZiele"
// gives "LabelInbZiele", which is not looked up again. A name without an entry is returned as it
// is.
const char* KeyFor(std::span<const KeyOf> table, const char* name) {
    for (const KeyOf& entry : table) {
        // One side is made a std::string so that the characters are compared; two plain pointers
        // would be compared by address.
        if (std::string(entry.name) == name) {
            return entry.key;
        }
    }
    return name;
}

// The 95 LEDs that ResetLeds turns grey, lines 1-16 and ports 1-8 first.
QStringList LedOrder() {
    // The order is part of the contract: ResetLeds with a count greys that many names from the
    // front, so a name added near the front shifts what such a call reaches.
    QStringList order;
    const auto series = [&](const char* prefix, int first, int last) {
        // Both ends are included: 1 to 16 gives sixteen names.
        for (int i = first; i <= last; ++i) {
            order << QString(prefix) + QString::number(i);
        }
    };
    series("ImageLEDLine", 1, 16);
    // The ports take indexes 16 to 25. A call of ResetLeds(24) thus greys the 16 lines and ports 1
    // to 8, but not ports 9 and 10.
    series("ImageLEDPort", 1, 10);
    order << "ImageLedAlWartes"
          << "ImageLedSmsWartes"
          << "ImageLedVoiceWartes"
          << "ImageLedWartung"
          << "ImageLedNetzSpg"
          << "ImageLedBattSpg"
          << "ImageLedClock"
          << "ImageLedISDN"
          << "ImageLed2Weg"
          << "ImageLedCfg"
          << "ImageLedKey"
          << "ImageLEDKeyAvail"
          << "ImageLedHw"
          << "ImageIP"
          << "ImageSub"
          << "ImageGate1"
          << "ImageNtp"
          << "ImageDns1"
          << "ImageGate2"
          << "ImageDns2";
    // Gives ImageZiel1R1 to ImageZiel1R4, since the number is put behind the whole prefix. With
    // them the list has 50 names.
    series("ImageZiel1R", 1, 4);
    order << "ImageIpLink"
          << "ImageIpDhcp"
          << "ImageIpPingArd"
          << "ImageIpKonf"
          << "ImageIpGateWay"
          << "ImageIpDns"
          << "ImageIpNTP"
          << "ImageIP1"
          << "ImageSub1"
          << "ImageGate1a"
          << "ImageNtp1"
          << "ImageDns1a"
          << "ImageDns2a"
          << "ImageLinkUp"
          << "ImageLinkUp1"
          << "ImageLedKey1"
          << "ImageLed2Weg1"
          << "ImageStsVbCheck";
    // The areas count from 0, unlike lines and ports. These sixteen bring the list to 84 names,
    // and the eleven below make it 95.
    series("ImageBer", 0, 15);
    order << "ImageSaboAktiv"
          << "ImageIP2"
          << "ImageSub2"
          << "ImageGate5"
          << "ImageLedState"
          << "ImageLedState1"
          << "ImageSysGma"
          << "ImageLEDALarmBox"
          << "ImageLedWeg1"
          << "ImageLedWeg2"
          << "ImageRemoteCfg";
    return order;
}

// A picture that explains a colour to the user. It is set once by LoadLedImages, and none of these
// names is in LedOrder, so a reset of the LEDs leaves them alone.
struct Legend {
    const char* name;
    // The index into LedImages::Led(); 1 is the grey picture that ResetLeds uses as well.
    int image;
};

constexpr Legend Legends[] = {
    {"ImageLedRuhe", 2},
    {"ImageLedOffen", 2},
    {"ImageLedOk", 2},
    {"ImageLedAusgeloest", 3},
    {"ImageLedGeschlossen", 3},
    {"ImageLedStoerung", 3},
    {"ImageLedInaktiv", 1},
    {"ImageLedSim", 4},
    {"ImageTreeOK", 2},
    {"ImageTreeStoe", 5},
    {"ImageTreeInaktiv", 1},
    {"ImageTreeAusge", 3},
    {"ImageLedLineTrouble", 5},
    {"ImageMitDhcp", 2},
    {"ImageOhneDhcp", 4},
    {"ImageSysCheckaktiv", 4},
    {"ImageSysCheckOK", 2},
    {"ImageSysCheckError", 3},
    {"ImageSysCheckNotAvail", 5},
    {"ImageInbaktiv", 4},
    {"ImageInbOk", 2},
    {"ImageInbError", 3},
    {"ImageInbNotAvail", 5},
    {"ImageMitDhcp1", 2},
    {"ImageOhneDhcp1", 4},
    {"ImageLEDAufbau", 5},
    {"ImageLedInaktiv1", 1},
    {"ImageSysCheckDefault", 1},
    {"ImageSysCheckDefault1", 1},
    {"ImageLEDUnscharf", 3},
    {"ImageSBereit", 5},
    {"ImageLEDScharf", 2},
    {"ImageMitDhcp2", 2},
    {"ImageOhneDhcp2", 4},
    {"ImageOKWeg", 2},
    {"ImageGestoertWeg", 3},
    {"ImageInaktivWeg", 1},
    {"ImageAufbauWeg", 5},
    {"ImageLedInaktiv2", 1},
};
// Ties the table to the constant in the class: after adding or removing a legend the build stops
// until LegendCount is changed too.
static_assert(std::size(Legends) == TFrame_HlpDsk::LegendCount);

// The three shades have half the intensity of the level colours in ReadSignalBarSettings and serve
// as a bar's background when its setting is 0.
const QColor SegmentRed(128, 0, 0);
const QColor SegmentYellow(128, 128, 0);
const QColor SegmentGreen(0, 128, 0);

// A [GSM] number: the default when the key is absent or not a number.
int ReadNumber(const IniFile& ini, const char* key, const char* def) {
    // Blanks around the number are accepted, so " 35 " gives 35, while "35%" is no number and
    // falls back to the default. The default is passed as text and therefore has to be a number
    // itself.
    bool ok = false;
    const int value = QString::fromStdString(ini.ReadString("GSM", key, def)).trimmed().toInt(&ok);
    return ok ? value : QString(def).toInt();
}

} // namespace

TFrame_HlpDsk::TFrame_HlpDsk(ServiceViewHost& host, QWidget* owner, ManualSessionClock* clock)
    : QWidget(owner), host_(host), windowTimers_(*this, clock) {
    setObjectName("Frame_HlpDsk");
    resize(894, 650);
    // Has to come first: the steps below look up controls by name, starting with the panel that
    // BuildPathDetailBox takes.
    BuildComponents();
    // Has to run before ReadTexts, which moves the scroll box created here.
    BuildPathDetailBox();
    BuildTimers();
    ImageRemoteCfg = Get<QLabel>("ImageRemoteCfg");
    RichEditHlpDsk = Get<QTextEdit>("RichEditHlpDsk");
    // ReadTexts works through this pointer, so it is set before that call.
    PageControl1 = Get<QTabWidget>("PageControl1");
    ButtonTrennen = Get<QPushButton>("ButtonTrennen");
    ButtonAbbruch = Get<QPushButton>("ButtonAbbruch");
    ButtonZAJUpload = Get<QPushButton>("ButtonZAJUpload");
    ButtonSim = Get<QPushButton>("ButtonSim");
    ButtonBL16 = Get<QPushButton>("ButtonBL16");
    RichEditHlpDsk->setReadOnly(true);

    VersionThreshold = 431;
    host_.SetHelpContext(11);
    // The state is read before the image is hidden, so that the destructor can put back what was
    // there and does not simply show it.
    MainImageWasVisible = host_.MainImageVisible();
    host_.SetMainImageVisible(false);
    KeyTestAllowed = false;
    // Comes before ReadTexts, which captions the unblock buttons through the table filled here.
    FillControlTables();
    ReadTexts();
    ReadSignalBarSettings();
    // Both check panels get the same place, so one covers the other if both are shown.
    Get<QWidget>("PanelSysCheck")->move(3, 28);
    Get<QWidget>("PanelInbetrieb")->move(3, 28);
    Get<QWidget>("PanelHistButton")->resize(Get<QWidget>("PanelHistButton")->width(), 120);
    IoLineTable.fill(255);
    VirtualHalf = 1;
    ResetSystemCheckImages();
    ResetCommissioningImages();
    // ImageRemoteCfg is among the LEDs that ReadTexts turns grey, so its state is shown only after
    // that call.
    ShowRemoteCfgLed();
    if (host_.AlarmBoxMode()) {
        ApplyAlarmBoxLayout();
    }
    connect(Get<QCheckBox>("CheckBox1"), &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    ConnectSessionButtons();
    TimerClock = clock;
    ConnectCommandButtons();
    ConnectCheckPanels();
    ConnectMaintenanceButtons();
}

TFrame_HlpDsk::~TFrame_HlpDsk() {
    // The dialog refers to this view, so it is deleted while the view is still whole and not left
    // to Qt's later deletion of the children. The member is cleared before the deletion, so
    // nothing can reach a half-destroyed dialog through it. Without a dialog, deleting null does
    // nothing.
    delete std::exchange(DebugDialog, nullptr);
    host_.SetMainImageVisible(MainImageWasVisible);
    host_.ServiceViewDestroyed(this, this);
    host_.SetHelpContext(1);
    RestoreMainLayout();
}

void TFrame_HlpDsk::BuildTimers() {
    // Each timer calls one method of this view. Two of them are enabled at the end; the others are
    // only created here.
    TimerHlpDskTraffic = &windowTimers_.Add(5000, [this] { TimerHlpDskTrafficTimer(); });
    TimerHlpDskTerm = &windowTimers_.Add(0, [this] { TimerHlpDskTermTimer(); });
    TimerLedFremd = &windowTimers_.Add(1000, [this] { TimerLedFremdTimer(); });
    TimerKeyChange = &windowTimers_.Add(60000, [this] { TimerKeyChangeTimer(); });
    TimerWartung = &windowTimers_.Add(60000, [this] { TimerWartungTimer(); });
    TimerBeep = &windowTimers_.Add(1000, [this] { TimerBeepTimer(); });
    TimerHlpDskTerm->Enable();
    TimerWartung->Enable();
}

void TFrame_HlpDsk::FillControlTables() {
    // Fills a table with consecutively numbered controls. The table's length decides how many are
    // fetched, and its element type decides which kind of widget is asked for, so the same code
    // serves labels and buttons.
    const auto fill = [this](auto& table, const char* prefix, int first) {
        using Control = std::remove_pointer_t<typename std::decay_t<decltype(table)>::value_type>;
        for (std::size_t i = 0; i < table.size(); ++i) {
            // The index is shifted by the first number: LineLedImages[0] is ImageLEDLine1, but
            // AreaButtons[0] is ButtonBer0. Code that turns a line or area number into an index
            // has to respect this.
            table[i] = Get<Control>(QString(prefix) + QString::number(first + static_cast<int>(i)));
        }
    };
    fill(PortButtons, "ButtonPort", 1);
    fill(LineLedImages, "ImageLEDLine", 1);
    fill(LineButtons, "ButtonBL", 1);
    fill(AreaButtons, "ButtonBer", 0);
    fill(UnblockButtons, "ButBlockAufh", 0);
    fill(AreaLedImages, "ImageBer", 0);
    // The prefix is LaberBerLi, counted from 1; LabelBerLi in the next call is a different set,
    // counted from 0. Correcting the spelling here alone would break the lookup.
    fill(LineAreaLabels, "LaberBerLi", 1);
    fill(AreaLineLabels, "LabelBerLi", 0);
    fill(AreaDeviceLabels, "LabelGerAdr", 0);
    fill(PortInvertLabels, "LabelPortInv", 1);
}

// The path detail panel sits in a box of its own that scrolls when the panel reaches past the
// pages' lower edge; the box follows the panel's visibility and height.
void TFrame_HlpDsk::BuildPathDetailBox() {
    QWidget* details = Get<QWidget>("PanelDetailWeg");
    auto* box = new QScrollArea(this);
    box->setObjectName("ScrollBoxDetailWeg");
    box->setFrameShape(QFrame::NoFrame);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The position is read before setWidget, which moves the panel into the box and so changes
    // what its coordinates refer to.
    box->move(details->pos());
    // isHidden tells whether the panel itself was hidden. isVisible would be of no use here, since
    // it is false for all children as long as the view is not shown.
    box->setVisible(!details->isHidden());
    box->setWidget(details);
    // Moving the panel into the box can change its own hidden flag. The box kept the state from
    // before, so it is copied back.
    details->setVisible(!box->isHidden());
    // Enters the box among the named components, so that it can be fetched with Get like the
    // others.
    components_.insert(box->objectName(), box);
    details->installEventFilter(this);
    // The view also filters its own events, since its height limits the room for the box.
    installEventFilter(this);
}

void TFrame_HlpDsk::FitPathDetailBox() {
    auto* box = Get<QScrollArea>("ScrollBoxDetailWeg");
    const QWidget* details = box->widget();
    // The two hidden flags are compared, not the visibility: inside a hidden box the panel is
    // invisible in any case, and the box could not come back when the panel is shown again.
    if (details->isHidden() != box->isHidden()) {
        box->setVisible(!details->isHidden());
    }
    // It stays over the pages: the command buttons below them stay in reach.
    const int room = std::max(0, std::min(height(), PageControl1->geometry().bottom() + 1) - box->y());
    // With the box at y 50, the pages' last row at 449 and a view 650 high, the room is min(650,
    // 450) - 50 = 400. A panel 500 high then scrolls in a box 400 high; one of 300 gets a box of
    // 300 and no bar.
    const bool scrolls = details->height() > room;
    const int bar = scrolls ? box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    // The box grows by the scroll bar's width, so that the bar stands beside the panel and does
    // not cover its right edge, which could not be scrolled into view.
    box->resize(details->width() + bar, std::min(details->height(), room));
    if (!box->isHidden()) {
        // The pages lie at the same place, so the box has to be lifted above them.
        box->raise();
    }
}

bool TFrame_HlpDsk::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Of the view itself only a change of size counts; of the panel also being shown or hidden.
    // ShowToParent and HideToParent follow the panel's own flag, which FitPathDetailBox copies.
    // The fitting resizes the box and not the panel, so it does not set itself off again.
    if ((watched == this && type == QEvent::Resize) ||
        (watched != this && (type == QEvent::Resize || type == QEvent::ShowToParent ||
                             type == QEvent::HideToParent))) {
        FitPathDetailBox();
    }
    return QWidget::eventFilter(watched, event);
}

void TFrame_HlpDsk::ReadTexts() {
    const LanguageTexts texts(LanguageFile().toStdString());
    const auto text = [&](const char* section, const char* key) {
        return QString::fromStdString(texts.Text(section, key));
    };
    const auto hlp = [&](const char* key) { return text("HlpDsk", key); };
    const auto setText = [&](const char* name, const QString& caption) {
        QWidget* widget = Component(name);
        // Labels and buttons have no common base with setText, hence the two casts;
        // QAbstractButton covers push buttons and check boxes. A widget of another kind is left
        // unchanged.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            label->setText(caption);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->setText(caption);
        }
    };

    for (const char* name : CaptionedLabels) {
        setText(name, hlp(KeyFor(LabelKeys, name)));
    }
    Get<QCheckBox>("CheckBox1")->setText(text("FormTerm", "StopRefresh"));
    setText("LabelAbschaltete", text("FrameSystem", "LabelAbSchaltL"));
    Texts.LabelAbSchaltL = text("FrameSystem", "LabelAbSchaltL");
    Texts.NichtAktiv = text("FrameSystem", "NichtAktiv");
    Texts.LabelGerAdr = hlp("LabelGerAdr");
    for (const char* name : {"LabelSts", "LabelProv", "LabelUmtsSts", "LabelUmtsProv"}) {
        setText(name, QString());
    }
    Get<QGroupBox>("GroupBoxLine")->setTitle(hlp(host_.AlarmBoxMode() ? "LabelGrpAlarmBox" : "GroupBoxLine"));
    Get<QGroupBox>("GroupBoxPorts")->setTitle(hlp("GroupBoxPorts"));
    PageControl1->setTabText(0, hlp("GroupBoxSystem"));
    PageControl1->setTabText(1, hlp("GroupBoxBereich"));
    // Gives the box its final place, measured from the pages' corner. FitPathDetailBox reckons the
    // free room from this y.
    Get<QWidget>("ScrollBoxDetailWeg")->move(PageControl1->x() + 6, PageControl1->y() + 26);

    for (const char* name : CaptionedButtons) {
        setText(name, hlp(KeyFor(ButtonKeys, name)));
    }
    // The two labels repeat the captions of their buttons, so this has to follow the loop that
    // sets those.
    setText("LabelWayDetails1", Get<QPushButton>("ButtonIPPara")->text());
    setText("LabelWayDetails2", Get<QPushButton>("ButtonIPIntPara")->text());
    for (QPushButton* button : UnblockButtons) {
        button->setText(hlp("BBlockAufheben"));
    }
    Texts.ButtonTrennen = hlp("ButtonTrennen");
    Texts.ButtonVerb = hlp("ButtonVerb");
    Texts.ButtonIPPara = hlp("ButtonIPPara");
    Texts.ButtonTxtPara1 = hlp("ButtonTxtPara1");
    Texts.ButtonTxtPara2 = hlp("ButtonTxtPara2");
    Texts.ButtonZAJUpload = hlp("ButtonZAJUpload");
    Texts.ButtonTxtWartEin = hlp("ButtonTxtWartEin");
    Texts.ButtonTxtWartAus = hlp("ButtonTxtWartAus");
    Texts.LabelLinkUp = hlp("LabelLinkUp");
    Texts.LabelLinkDown = hlp("LabelLinkDown");
    Texts.LabelAlleZiele = hlp("LabelAlleZiele");
    Texts.LabelSchnittstDeaktiv = hlp("LabelSchnittstDeaktiv");
    Texts.ButtonTxtAlleEin = hlp("ButtonTxtAlleEin");
    Texts.ButtonTxtAlleAus = hlp("ButtonTxtAlleAus");
    setText("ButtonAlle", Texts.ButtonTxtAlleAus);

    // Shown once the device turns out to be a PSTN type (ShowSystemInfo).
    PathBusyHint = QString::fromStdString(texts.TextLines("HlpDsk", "HintFremdBelegt"));
    Get<QWidget>("ButtonSigTest")
        ->setToolTip(QString::fromStdString(texts.TextLines("HlpDsk", "HintSigTest")));
    const QString help = QString::fromStdString(texts.Text("HlpDsk", "ButtonTxt", ""));
    for (int i = 0; i <= 17; ++i) {
        // The temporary text behind qPrintable lives until the end of the statement, which is long
        // enough for this call; a pointer kept in a variable would dangle.
        setText(qPrintable("Button" + QString::number(i)), help);
    }

    PspecTexts = {hlp("PSPEC_NAK"), hlp("PSPEC_SUM")};
    Texts.ButtonSimEin = hlp("ButtonSimEin");
    Texts.ButtonTxtStoe = hlp("ButtonTxtStoe");
    Texts.ButtonTxtEntStoe = hlp("ButtonTxtEntStoe");
    Texts.StrLabelMode = hlp("StrLabelMode");
    Texts.StrTreeKnoten0 = hlp("StrTreeKnoten0");
    Texts.WartungAktivTxt = hlp("WartungAktivTxt");
    Texts.WartungVerlTxt = hlp("WartungVerlTxt");
    for (const char* name :
         {"ButtonNetzSpgStoer", "ButtonBattSpgStoer", "ButtonIsdnStoer", "Button2WegStoer"}) {
        setText(name, Texts.ButtonTxtStoe);
    }
    // The position in this list is the index into PathNames: 0 is QXTYP_NO, 3 is QXTYP_GSM. A key
    // inserted in the middle would give the paths behind it wrong names. The loop runs to the size
    // of PathNames, so the list must not be shorter.
    const char* pathKeys[] = {"QXTYP_NO", "QXTYP_ISDN", "QXTYP_X31",  "QXTYP_GSM",
                              "QXTYP_IP", "QXTYP_PSTN", "QXTYP_GPRS", "QXTYP_UMTS"};
    for (std::size_t i = 0; i < PathNames.size(); ++i) {
        PathNames[i] = text("MainForm", pathKeys[i]);
    }
    setText("LabelISDN", "---");
    setText("Label2Weg", "---");
    Texts.PageCtrlNsl = text("PageCtrl", "PageCtrlNsl");
    setText("LabelWeg1", "---");
    setText("LabelWeg2", "---");
    for (std::size_t i = 0; i < StatusNames.size(); ++i) {
        StatusNames[i] = hlp(qPrintable("Stat" + QString::number(i)));
    }
    for (const auto& [slot, key] : MessageSlots) {
        // Each text goes to the slot named beside its key, so gaps in the numbering are simply not
        // written.
        MessageTexts[slot] = hlp(key);
    }
    for (const char* name : CheckBoxes) {
        Get<QCheckBox>(name)->setText(hlp(name));
    }

    PageControl1->setCurrentIndex(0);
    // The second page is hidden and not removed, so its index 1 and the caption set above stay
    // valid.
    PageControl1->setTabVisible(1, false);
    host_.ServiceTree()->clear();
    ResetLeds(0);
    LoadLedImages();
    if (host_.SpecialFunctionMode()) {
        for (const char* name : {"ButtonSaboRueck", "ImageSaboAktiv", "LabelSaboaktiv"}) {
            Component(name)->hide();
        }
    }
    host_.UpdateServiceCenterMenu(false, true);
}

void TFrame_HlpDsk::ReadSignalBarSettings() {
    const IniFile ini(host_.SettingsFile().toStdString());
    // The three limits are read before the table below is used, because the bars' widths are
    // worked out from them through pointers.
    GsmRedLimit = ReadNumber(ini, "Rot", "20");
    GsmYellowLimit = ReadNumber(ini, "Gelb", "40");
    GsmGreenLimit = ReadNumber(ini, "Grün", "100");
    // One row describes a colour for both signal bars, GSM and UMTS, which share limits, colours
    // and background setting. The pointers lead to the view's members, so the loop reads the limit
    // and stores the background there.
    struct Segment {
        const char* gsm;
        const char* umts;
        QColor colour;
        QColor level;
        int* limit;
        int* background;
        const char* backgroundKey;
    };
    const Segment segments[] = {
        {"PanelRed", "PanelUmtsRed", SegmentRed, QColor(255, 0, 0), &GsmRedLimit, &GsmRedBackground,
         "RotHinterg"},
        {"PanelYellow", "PanelUmtsYellow", SegmentYellow, QColor(255, 255, 0), &GsmYellowLimit,
         &GsmYellowBackground, "GelbHinterg"},
        {"PanelGreen", "PanelUmtsGreen", SegmentGreen, QColor(0, 255, 0), &GsmGreenLimit, &GsmGreenBackground,
         "GrünHinterg"},
    };
    // The left edges of the red bars serve for all three colours, so the bars of one signal start
    // at the same x and lie over one another.
    const int left = Get<QWidget>("PanelRed")->x();
    const int umtsLeft = Get<QWidget>("PanelUmtsRed")->x();
    for (const Segment& segment : segments) {
        *segment.background = ReadNumber(ini, segment.backgroundKey, "0");
        // A setting of 0 gives the colour's own dark shade, 1 a medium grey, and any other value a
        // pale cream.
        const QColor background = *segment.background == 0   ? segment.colour
                                  : *segment.background == 1 ? QColor(128, 128, 128)
                                                             : QColor(255, 251, 240);
        // One unit is 1.5 pixels wide: the defaults 20, 40 and 100 give 30, 60 and 150. The
        // fraction is cut off, so a limit of 25 gives 37.
        const int width = static_cast<int>(*segment.limit * 1.5);
        for (const auto& [name, x] : {std::pair{segment.gsm, left}, std::pair{segment.umts, umtsLeft}}) {
            auto* bar = Get<SignalBar>(name);
            bar->SetBackground(background);
            bar->SetLevelColour(segment.level);
            bar->setGeometry(x, bar->y(), width, bar->height());
        }
    }
}

void TFrame_HlpDsk::SetLed(QLabel* image, int index) const {
    // The index has to exist in LedImages::Led(); the calls in ResetLeds and LoadLedImages use 1
    // to 5.
    image->setPixmap(LedImages::Led().at(static_cast<std::size_t>(index)));
}

void TFrame_HlpDsk::ResetLeds(int count) {
    // The list is built on the first call and then shared by all later ones, since the names do
    // not change.
    static const QStringList order = LedOrder();
    // A count of 0 means all the LEDs, not none. A count beyond the list is harmless, as the loop
    // also stops at its end.
    const int last = count == 0 ? LedCount : count;
    for (int i = 0; i < last && i < order.size(); ++i) {
        SetLed(Get<QLabel>(order[i]), 1);
    }
}

void TFrame_HlpDsk::LoadLedImages() {
    for (const Legend& legend : Legends) {
        SetLed(Get<QLabel>(legend.name), legend.image);
    }
}

QString TFrame_HlpDsk::LanguageFile() const {
    return host_.LanguageFile();
}

void TFrame_HlpDsk::WindowMessage(int message, int, const QString&) {
    // Undoes the lock set by OpenMessageWindow; other messages have no effect here.
    if (message == TFormErrorMsgTxt::WM_MSGDIALOGCLOSED) {
        Component("PanelSysCheck")->setEnabled(true);
        Component("PanelInbetrieb")->setEnabled(true);
    }
}

void TFrame_HlpDsk::ShowMessageWindow(const QString& text) {
    OpenMessageWindow({text});
}

void TFrame_HlpDsk::OpenMessageWindow(const QStringList& lines) {
    // The view is passed twice: as the Qt parent, which destroys the window in the end, and as the
    // owner, which supplies the language file and hears of the closing. Closing merely hides the
    // window, so the pointers kept in MessageWindows stay valid until then.
    auto* window = new TFormErrorMsgTxt(this, *this);
    MessageWindows.push_back(window);
    for (const QString& line : lines) {
        window->AddLine(line);
    }
    // The window is not modal, so show returns at once. Disabling the two check panels takes the
    // place of modality: they stay locked until the closing reaches WindowMessage, while the rest
    // of the view can still be used.
    window->show();
    Component("PanelSysCheck")->setEnabled(false);
    Component("PanelInbetrieb")->setEnabled(false);
}
