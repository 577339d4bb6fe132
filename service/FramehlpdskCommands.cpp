// The service commands of the service view and the operations that serve them.
#include "service/Framehlpdsk.h"

#include "common/Scrambler.h"
#include "link/SessionTimer.h"
#include "model/ConfigImage.h"
#include "service/FormClock.h"
#include "service/ServiceViewHost.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <string>

namespace {

// Dispatcher actions.
constexpr int ActionTerminal = 1;
constexpr int ActionRawByte = 2;
constexpr int ActionHistory = 3;
constexpr int ActionPasswordFunction = 5;
constexpr int ActionSimulation = 8;
constexpr int ActionQueueConsole = 13;
constexpr int ActionSignalTest = 22;

// Groups and codes of the password-protected functions.
struct PasswordFunction {
    // Matched by its text against the name passed to AskPasswordOf, so a renamed button has to be
    // renamed here too.
    const char* button;
    int group;
    int code;
};
constexpr PasswordFunction PasswordFunctions[] = {
    {"ButtonWarteSDel", 2, 0},
    {"ButtonErstAuslDel", 4, 0},
    {"ButtonSaboRueck", 10, 0},
};
// Not in the table above because the two directions differ: ButtonWartClick asks for a password to
// switch maintenance on but sends the switch-off directly.
constexpr int GroupMaintenance = 3;
constexpr int MaintenanceOff = 0;
constexpr int MaintenanceOn = 1;

constexpr int AccessLines = 0;
constexpr int AccessAreas = 1;
constexpr int UploadFunction = 27;

constexpr int SimulatePathFault = 1;
constexpr int SimulateLineTrigger = 2;

// History buttons and the kind each asks for.
constexpr std::pair<const char*, int> HistoryButtons[] = {
    {"ButtonHistError", 1},    {"ButtonHistServ", 2},      {"ButtonHistSystem", 3},    {"ButtonHistErstaus", 4},
    {"ButtonHistPort", 5},     {"ButtonHistWaySts", 6},    {"ButtonHistEventAll", 7},  {"ButtonHistEventLine", 8},
    {"ButtonEreignisSp", 13},  {"ButtonAsKey", 11},        {"ButtonHistAll", 12},
};

// Terminal shortcut characters.
constexpr char ShortcutSystem = '0';
constexpr char ShortcutGsm = '5';
constexpr char ShortcutModem = '6';
constexpr std::uint8_t CarriageReturn = 13;

// Path kinds.
constexpr int PathX31 = 2;
constexpr int PathGsm = 3;
constexpr int PathIp = 4;
constexpr int PathGprs = 6;
constexpr int PathUmts = 7;

constexpr int LineFunctionA = 2;
constexpr int LineFunctionB = 4;

constexpr int PlaceGap = 10;

bool IsOneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// `widget` placed `gap` pixels below `above`, in the coordinates of their common parent.
void PlaceBelow(QWidget* widget, const QWidget* above, int gap = PlaceGap) {
    // Only the vertical position changes. The height of `above` is read now, so it must already
    // have its final place and size; stacks are therefore built from top to bottom.
    widget->move(widget->x(), above->y() + above->height() + gap);
}

template <std::size_t N> int IndexOf(const std::array<QPushButton*, N>& buttons, const QPushButton* sender) {
    // A button outside the array gives -1, which callers must test before they use the result as
    // an index.
    const auto it = std::find(buttons.begin(), buttons.end(), sender);
    return it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
}

// The text of a zero-terminated field of the configuration.
template <std::size_t N> std::string FieldText(const char (&field)[N]) {
    // The search ends at N, so a field filled to its last byte without a zero yields all N
    // characters and nothing beyond the array is read.
    return std::string(field, std::find(field, field + N, '\0'));
}

} // namespace

// Meant to run once, after the button arrays are filled. Qt does not recognise equal lambda
// connections as duplicates, so a second call would make each press run its handler twice.
void TFrame_HlpDsk::ConnectCommandButtons() {
    const std::pair<const char*, void (TFrame_HlpDsk::*)()> handlers[] = {
        {"ButtonWarteschl", &TFrame_HlpDsk::ButtonWarteschlClick},
        {"ButtonWarteSDel", &TFrame_HlpDsk::ButtonWarteSDelClick},
        {"ButtonErstAuslDel", &TFrame_HlpDsk::ButtonErstAuslDelClick},
        {"ButtonSaboRueck", &TFrame_HlpDsk::ButtonSaboRueckClick},
        {"ButtonWart", &TFrame_HlpDsk::ButtonWartClick},
        {"ButtonIsdnStoer", &TFrame_HlpDsk::ButtonIsdnStoerClick},
        {"Button2WegStoer", &TFrame_HlpDsk::Button2WegStoerClick},
        {"ButtonSim", &TFrame_HlpDsk::ButtonSimClick},
        {"ButtonClockSet", &TFrame_HlpDsk::ButtonClockSetClick},
        {"ButtonSigTest", &TFrame_HlpDsk::ButtonSigTestClick},
        {"ButtonUmtsSigTest", &TFrame_HlpDsk::ButtonSigTestClick},
        {"ButtonVirt1", &TFrame_HlpDsk::ButtonVirt1Click},
        {"ButtonVirt2", &TFrame_HlpDsk::ButtonVirt2Click},
        {"ButtonDetails1Weg", &TFrame_HlpDsk::ButtonDetails1WegClick},
        {"ButtonDetails2Weg", &TFrame_HlpDsk::ButtonDetails2WegClick},
        {"ButtonDetailsSystem", &TFrame_HlpDsk::ButtonDetailsSystemClick},
        {"ButtonModemInfos", &TFrame_HlpDsk::ButtonModemInfosClick},
        {"ButtonIpParaClose", &TFrame_HlpDsk::ButtonIpParaCloseClick},
        {"ButtonBack", &TFrame_HlpDsk::ButtonIpParaCloseClick},
        {"Button18", &TFrame_HlpDsk::Button18Click},
        {"ButtonZAJUpload", &TFrame_HlpDsk::ButtonZAJUploadClick},
    };
    for (const auto& entry : handlers) {
        // Copied out and captured by value, because the table and the loop variable no longer
        // exist when the button is pressed.
        const auto handler = entry.second;
        connect(Get<QPushButton>(entry.first), &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
    // The shared handlers of a button group act for the button pressed.
    const auto connectGroup = [this](QPushButton* button, void (TFrame_HlpDsk::*handler)(QPushButton*)) {
        connect(button, &QPushButton::clicked, this, [this, button, handler] { (this->*handler)(button); });
    };
    // The kind is not bound here; ButtonHistErrorClick finds it again from the button, so both
    // places depend on the same table.
    for (const auto& [name, kind] : HistoryButtons) {
        connectGroup(Get<QPushButton>(name), &TFrame_HlpDsk::ButtonHistErrorClick);
    }
    for (QPushButton* button : PortButtons) {
        connectGroup(button, &TFrame_HlpDsk::ButtonPort1Click);
    }
    for (QPushButton* button : LineButtons) {
        connectGroup(button, &TFrame_HlpDsk::ButtonBL1Click);
    }
    // Connected on its own because ButtonBL1Click does not count on finding it in LineButtons; it
    // gives this button row 15 itself.
    connectGroup(ButtonBL16, &TFrame_HlpDsk::ButtonBL1Click);
    for (QPushButton* button : AreaButtons) {
        connectGroup(button, &TFrame_HlpDsk::ButtonBer0Click);
    }
    for (QPushButton* button : UnblockButtons) {
        connectGroup(button, &TFrame_HlpDsk::ButBlockAufh0Click);
    }
}

void TFrame_HlpDsk::FlagLinesByFunction() {
    const ConfigImage& image = host_.WorkingConfiguration();
    // The flag array sets the loop bound, so LineTable needs at least as many entries. Each flag
    // is overwritten, which clears marks left from an earlier configuration.
    for (std::size_t i = 0; i < LineFunctionFlags.size(); ++i) {
        LineFunctionFlags[i] = IsOneOf(image.LineTable[i].Kind, {LineFunctionA, LineFunctionB});
    }
}

void TFrame_HlpDsk::CollectNslTargets() {
    const ConfigImage& image = host_.WorkingConfiguration();
    for (std::size_t k = 0; k < FaultCallTargets.size(); ++k) {
        const NslTargetEntry& target = image.NslTargetTable[k];
        // A target counts only if it is linked, has no substitute and carries a name. One failed
        // condition is enough to make it unused.
        const bool used = target.LinkOption != 0 && target.SubstituteTarget == NoSubstituteTarget &&
                          !FieldText(target.Name).empty();
        FaultCallTargets[k].Used = used ? 1 : 0;
        // Unused targets get path 0 instead of keeping the value of an earlier call.
        FaultCallTargets[k].Path = used ? target.PathSelect : 0;
    }
}

QString TFrame_HlpDsk::FormatDeviceAddress(int line) {
    int sum = 0;
    for (std::size_t n = 0; n < SlotLineCounts.size(); ++n) {
        sum += SlotLineCounts[n];
        // For lines from 1 up, a slot with no lines is skipped by itself: it leaves the sum
        // unchanged, and the previous sum was already too small.
        if (sum >= line) {
            return QString("(Ger:%1 Adr:%2)").arg(static_cast<int>(n) - 1).arg(line - (sum - SlotLineCounts[n]));
        }
    }
    return {};
}

void TFrame_HlpDsk::CloseConfirmDialog() {
    ConfirmDialog.Close();
}

// Decides whether ButtonBL1Click accepts ButtonBL16. One matching setting of the panel variant,
// the GMA variant or the panel interface is enough.
bool TFrame_HlpDsk::Line16ButtonInUse() const {
    const ConfigImage& image = host_.WorkingConfiguration();
    return image.SystemTypeWords.PanelVariant == 2 || image.SystemTypeWords.GmaVariant != 0 ||
           IsOneOf(image.SystemFlagsTail.PanelInterface, {2, 3});
}

// The node kinds for which ButtonSimClick sends a line trigger.
bool TFrame_HlpDsk::LineSimulationNode() const {
    return IsOneOf(SelectedNodeKind, {27, 30, 31, 39});
}

// Path and modem details.

void TFrame_HlpDsk::ButtonDetails1WegClick() {
    // IP, GPRS and UMTS paths open the details panel, while a GSM path is queried through the
    // terminal. Other kinds do nothing.
    if (IsOneOf(Path1Kind, {PathIp, PathGprs, PathUmts})) {
        PathDetailsShown = 1;
        ShowPathDetails(1);
    } else if (Path1Kind == PathGsm) {
        SendTerminalShortcut(ShortcutGsm);
    }
}

void TFrame_HlpDsk::ButtonDetails2WegClick() {
    // Unlike path 1, this path also opens the panel for X.31, which has its own layout in
    // ShowPathDetails.
    if (IsOneOf(Path2Kind, {PathX31, PathIp, PathGprs, PathUmts})) {
        PathDetailsShown = 2;
        ShowPathDetails(2);
    } else if (Path2Kind == PathGsm) {
        // Configuration types 1 and 4 use the shortcut that ButtonModemInfosClick also sends; the
        // other types use the one for path 1.
        SendTerminalShortcut(IsOneOf(DeviceConfigType, {1, 4}) ? ShortcutModem : ShortcutGsm);
    }
}

void TFrame_HlpDsk::ButtonDetailsSystemClick() {
    SendTerminalShortcut(ShortcutSystem);
}

void TFrame_HlpDsk::ButtonModemInfosClick() {
    SendTerminalShortcut(ShortcutModem);
}

void TFrame_HlpDsk::ButtonIpParaCloseClick() {
    // 0 stands for no path; the details buttons store 1 or 2 here. ButtonBack is connected to this
    // handler as well.
    PathDetailsShown = 0;
    Component("PanelDetailWeg")->hide();
}

void TFrame_HlpDsk::Button18Click() {
    Component("PanelIpIntPara")->hide();
}

// The height of a path panel: 15 below the top of its last fault-call LED shown, else of its LED.
void TFrame_HlpDsk::FitPathPanel(const char* panel, const char* ledPrefix, const char* led) {
    // Start value for the case that none of the four fault-call LEDs is shown.
    int top = Component(led)->y();
    for (int i = 4; i >= 1; --i) {
        QWidget* image = Component(QString("%1%2").arg(ledPrefix).arg(i));
        // isHidden() tells the LED's own state, so the search also works while the surrounding
        // panel is hidden; isVisible() would then be false for all four.
        if (!image->isHidden()) {
            top = image->y();
            break;
        }
    }
    QWidget* widget = Component(panel);
    // If LED 3 is the last one shown and lies at y = 80, the panel becomes 95 high. The width
    // stays as it is.
    widget->resize(widget->width(), 15 + top);
}

// Lays out the details for path 1 or 2: it shows the parts that fit the path kind, stacks them
// downwards and puts the back button under the last one. Parts are hidden or shown explicitly,
// since the panel still has the state of the previous call.
void TFrame_HlpDsk::ShowPathDetails(int path) {
    QWidget* details = Component("PanelDetailWeg");
    QWidget* path1 = Component("Panel1Weg");
    QWidget* path2 = Component("Panel2Weg");
    QWidget* keyLabel = Component("LabelKey");
    QWidget* keyLed = Component("ImageLedKey");
    QWidget* ipPanel = Component("PanelIPPara");
    QWidget* ipIntPanel = Component("PanelIpIntPara");
    QWidget* back = Component("ButtonBack");
    details->show();
    auto* box = Get<QScrollArea>("ScrollBoxDetailWeg");
    box->raise();
    box->verticalScrollBar()->setValue(0); // the details start at their top
    keyLabel->hide();
    keyLed->hide();
    // Both heights are set before the stacking starts, because PlaceBelow works with the height of
    // the panel above.
    FitPathPanel("Panel1Weg", "ImageW1KWOD", "ImageLedISDN");
    FitPathPanel("Panel2Weg", "ImageW2KWOD", "ImageLed2Weg");

    const auto showKeyBelow = [&](QWidget* above) {
        keyLabel->show();
        PlaceBelow(keyLabel, above);
        keyLed->show();
        // The LED follows the label one pixel higher, so the label has to be placed first.
        keyLed->move(keyLed->x(), keyLabel->y() - 1);
    };
    const auto path2InPlaceOfPath1 = [&] {
        path1->hide();
        path2->show();
        // A hidden widget keeps its position, so path 1 still supplies the top edge for path 2.
        path2->move(path2->x(), path1->y());
    };
    // The lowest part of the stack, under which the back button goes. It stays null when no branch
    // below applies.
    QWidget* anchor = nullptr;
    int gap = PlaceGap;
    if (path == 1 && Path1Kind == PathIp) {
        path1->show();
        path2->hide();
        showKeyBelow(path1);
        ipPanel->show();
        PlaceBelow(ipPanel, keyLabel);
        ipIntPanel->show();
        PlaceBelow(ipIntPanel, ipPanel);
        anchor = ipIntPanel;
    } else if (path == 2 && IsOneOf(Path2Kind, {PathIp, PathGprs})) {
        path2InPlaceOfPath1();
        showKeyBelow(path2);
        if (Path2Kind == PathGprs) {
            ipPanel->hide();
            ipIntPanel->hide();
            // GPRS has no IP panels, so the key row is the end of the stack.
            anchor = keyLed;
        } else if (DeviceVariant != 4) {
            ipPanel->show();
            PlaceBelow(ipPanel, keyLabel);
            ipIntPanel->show();
            PlaceBelow(ipIntPanel, ipPanel);
            anchor = ipIntPanel;
        } else {
            ipPanel->hide();
            ipIntPanel->show();
            PlaceBelow(ipIntPanel, keyLabel);
            anchor = ipIntPanel;
        }
    } else if (path == 1 && Path1Kind == PathUmts) {
        QWidget* modem = Component("ButtonModemInfos");
        path1->show();
        path2->hide();
        ipPanel->hide();
        ipIntPanel->hide();
        modem->show();
        PlaceBelow(modem, path1);
        // PlaceBelow leaves x alone, so the modem button is lined up with the back button in a
        // second move.
        modem->move(back->x(), modem->y());
        anchor = modem;
        // The back button follows the modem button closely, at 2 instead of 10 pixels.
        gap = 2;
    } else if (path == 2 && Path2Kind == PathX31) {
        path2InPlaceOfPath1();
        ipPanel->hide();
        anchor = path2;
    }
    // Without an anchor the back button keeps its place, and the height below is worked out from
    // there.
    if (anchor) {
        PlaceBelow(back, anchor, gap);
    }
    const QWidget* gsm = Component("PanelGsmSig");
    // The panel must reach below both the back button and PanelGsmSig. A back button at y = 300
    // with height 25 needs 335; a signal panel ending at 320 is then covered too.
    details->resize(details->width(), std::max(back->y() + back->height() + PlaceGap, gsm->y() + gsm->height()));
}

// Plays a fixed key sequence into the terminal: 'L', the password and a carriage return, then 's',
// the shortcut character and a carriage return, and last 'l'. The device receives the bytes as
// typed input, so their order must stay.
void TFrame_HlpDsk::SendTerminalShortcut(int character) {
    std::string password;
    for (const PasswordEntry& entry : host_.WorkingConfiguration().PasswordTable) {
        // The first entry with the first right set supplies the password; later entries with that
        // right are not looked at. If there is none, the password stays empty.
        if (entry.Right[0] != 0) {
            // FieldText cuts the stored field at its first zero byte before ScrambleBytes converts
            // it.
            password = ScrambleBytes(FieldText(entry.Password));
            break;
        }
    }
    // The terminal action has to precede the raw bytes that are meant for it.
    host_.SessionCommand(ActionTerminal, 0, 0, {});
    const auto send = [this](std::uint8_t byte, int flag = 0) { host_.SessionCommand(ActionRawByte, byte, flag, {}); };
    send('L');
    for (const char c : password) {
        // Only the password characters carry the hidden flag. The cast keeps characters above 127
        // positive where char is signed.
        send(static_cast<std::uint8_t>(c), ServiceViewHost::RawByteHidden);
    }
    send(CarriageReturn);
    send('s');
    send(static_cast<std::uint8_t>(character));
    send(CarriageReturn);
    send('l');
}

// Queries, password-protected functions, simulations.

void TFrame_HlpDsk::ButtonHistErrorClick(QPushButton* sender) {
    for (const auto& [name, kind] : HistoryButtons) {
        if (Component(name) == sender) {
            // Switched off before the request goes out, so that the redirection no longer applies
            // when the answer arrives.
            host_.SetTerminalRedirected(false);
            host_.SessionCommand(ActionHistory, kind, 0, {});
        }
    }
}

void TFrame_HlpDsk::ButtonWarteschlClick() {
    host_.SetTerminalRedirected(false);
    host_.SessionCommand(ActionQueueConsole, 0, 0, {});
}

// Looks up group and code by button name and passes them to the host's password request. A name
// that is not in the table has no effect.
void TFrame_HlpDsk::AskPasswordOf(const char* button) {
    for (const PasswordFunction& function : PasswordFunctions) {
        // The string_view makes this a comparison of characters; two plain pointers would be
        // compared by address.
        if (std::string_view(function.button) == button) {
            host_.AskPasswordFunction(function.group, function.code);
        }
    }
}

void TFrame_HlpDsk::ButtonWarteSDelClick() {
    AskPasswordOf("ButtonWarteSDel");
}

void TFrame_HlpDsk::ButtonErstAuslDelClick() {
    AskPasswordOf("ButtonErstAuslDel");
}

void TFrame_HlpDsk::ButtonSaboRueckClick() {
    AskPasswordOf("ButtonSaboRueck");
}

void TFrame_HlpDsk::ButtonWartClick() {
    // The caption serves as the state: if it offers switching off, maintenance is on. The text
    // must therefore come from Texts wherever it is set.
    if (Get<QPushButton>("ButtonWart")->text() == Texts.ButtonTxtWartAus) {
        host_.SessionCommand(ActionPasswordFunction, GroupMaintenance, MaintenanceOff, QStringList(5, QString()));
    } else {
        host_.AskPasswordFunction(GroupMaintenance, MaintenanceOn);
    }
}

void TFrame_HlpDsk::ButtonBL1Click(QPushButton* sender) {
    int row = IndexOf(LineButtons, sender);
    // IndexOf does not find this button, so row 15 is filled in, provided the configuration uses
    // it.
    if (row < 0 && sender == ButtonBL16 && Line16ButtonInUse()) {
        row = 15;
    }
    const int line = FirstLine + row;
    if (row < 0 || line >= LineCount) {
        return;
    }
    // Asks for the opposite of the stored flag: 0 if the line is flagged, 1 if it is not.
    const int second = AreaSwitchingLineFlags[static_cast<std::size_t>(line)] ? 0 : 1;
    host_.AskHelpdeskAccess(line, second, AccessLines);
}

void TFrame_HlpDsk::ButBlockAufh0Click(QPushButton* sender) {
    const int area = IndexOf(UnblockButtons, sender);
    if (area < 0) {
        return;
    }
    bool number = false;
    const int line = AreaLineLabels[static_cast<std::size_t>(area)]->text().toInt(&number);
    if (number && line >= 1) {
        host_.AskHelpdeskAccess(line - 1, 0, AccessLines);
    }
}

void TFrame_HlpDsk::ButtonBer0Click(QPushButton* sender) {
    const int area = IndexOf(AreaButtons, sender);
    if (area >= 0) {
        // The index is used directly as the area, as this list does not scroll like lines and
        // ports.
        host_.AskHelpdeskAccess(area, 1, AccessAreas);
    }
}

void TFrame_HlpDsk::ButtonPort1Click(QPushButton* sender) {
    const int row = IndexOf(PortButtons, sender);
    // The visible row is shifted by the first port on display; buttons beyond the last port are
    // ignored below.
    const int port = FirstPort + row;
    if (row < 0 || port >= PortCount) {
        return;
    }
    host_.SendDeviceControl(port, PortState[static_cast<std::size_t>(port)], 0, QString());
}

void TFrame_HlpDsk::SendPathFaultSimulation(const char* button, const char* path) {
    // The caption tells whether a simulation is running: 0 ends it, 1 starts it. The path goes out
    // as text, "0" for path 1 and "1" for path 2.
    const bool ending = Get<QPushButton>(button)->text() == Texts.ButtonTxtEntStoe;
    host_.SessionCommand(ActionSimulation, SimulatePathFault, ending ? 0 : 1, {path});
}

void TFrame_HlpDsk::ButtonIsdnStoerClick() {
    SendPathFaultSimulation("ButtonIsdnStoer", "0");
}

void TFrame_HlpDsk::Button2WegStoerClick() {
    SendPathFaultSimulation("Button2WegStoer", "1");
}

void TFrame_HlpDsk::ButtonSimClick() {
    // The button acts only while its caption offers switching on.
    if (ButtonSim->text() != Texts.ButtonSimEin) {
        return;
    }
    if (LineSimulationNode()) {
        const QTreeWidgetItem* node = host_.ServiceTree()->currentItem();
        const QString caption = node ? node->text(0) : QString();
        const qsizetype close = caption.indexOf(')');
        // Takes the text between the first character and the closing bracket: in "(12) Name" the
        // bracket is at 3, so two characters from position 1 give "12". Without a bracket the
        // length -1 takes everything after the first character.
        const QString board = caption.mid(1, close < 0 ? -1 : close - 1);
        host_.SessionCommand(ActionSimulation, SimulateLineTrigger, 1, {board});
    }
    // Blocks another press until the button is enabled again elsewhere.
    ButtonSim->setEnabled(false);
}

void TFrame_HlpDsk::ButtonClockSetClick() {
    TForm_Clock dialog(host_, this, TimerClock);
    if (dialog.exec() == QDialog::Accepted) {
        // The device's clock reads as the local wall-clock time sent.
        const QDateTime sent(dialog.SentDate, dialog.SentTime, Qt::UTC);
        // Read as UTC, the time keeps its digits: 14:30 gives the seconds of 14:30 UTC, without a
        // shift for time zone or summer time.
        ShowDeviceClock(static_cast<std::uint32_t>(sent.toSecsSinceEpoch()));
    }
}

void TFrame_HlpDsk::ButtonSigTestClick() {
    host_.SessionCommand(ActionSignalTest, 0, 0, {});
}

void TFrame_HlpDsk::ButtonVirt1Click() {
    VirtualHalf = 1;
    ShowLinePanel(SelectedNodeIndex(), 0);
}

void TFrame_HlpDsk::ButtonVirt2Click() {
    VirtualHalf = 2;
    // Same call as for the first half, but with 16 instead of 0.
    ShowLinePanel(SelectedNodeIndex(), 16);
}

void TFrame_HlpDsk::ButtonZAJUploadClick() {
    // Sent straight to the session, without the password request that AskPasswordOf makes.
    host_.SessionCommand(ActionPasswordFunction, UploadFunction, 0, {});
}

// Timers.

void TFrame_HlpDsk::TimerHlpDskTermTimer() {
    TimerHlpDskTerm->SetInterval(0);
    if (host_.ServiceTree()->isVisible()) {
        host_.PassTerminalByte(0, 1, 2);
    }
}

void TFrame_HlpDsk::TimerLedFremdTimer() {
    // In this mode the blinking stops and both LEDs stay as they are.
    if (host_.AlarmBoxMode()) {
        return;
    }
    QWidget* led = Component("ImageLedISDN");
    led->setVisible(led->isHidden());
    // Reads the LED again after the switch, so both images blink in step even if they differed
    // before.
    Component("ImageLedWeg1")->setVisible(!led->isHidden());
}

void TFrame_HlpDsk::TimerBeepTimer() {
    QApplication::beep();
}
