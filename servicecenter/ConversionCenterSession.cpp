// The service center's connection side: dialling a row, the session's messages and timers, the
// controls that follow the link, hanging up.
#include "common/Cp1252.h"
#include "common/ini/IniFile.h"
#include "link/Cfgdatenfkt.h"
#include "link/SessionHost.h"
#include "link/SessionTimer.h"
#include "link/proto/Geraetebefehle.h"
#include "model/ConfigImage.h"
#include "model/FieldText.h"
#include "platform/dialogs/Dialogs.h"
#include "servicecenter/FormConversionCenter.h"
#include "servicecenter/ServiceCentreHost.h"
#include "widgets/TextChecks.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace G = Geraetebefehle;
using namespace SessionMessages;

namespace {

constexpr int DialWaitMs = 500;
constexpr int DisconnectWaitMs = 1000;
constexpr int DisconnectTicks = 15;
constexpr std::uint8_t BannerRequest = 0x6C;
constexpr int StateIdentification = 65;
constexpr int StateCallBackIdentification = 21;
constexpr int JobReceive = 5;
constexpr int JobSend = 4;
constexpr int JobFirmware = 2;
constexpr int JobService = 6;
constexpr int JobTerminal = 3;
constexpr int HangupConfigRead = 98;

// The path kinds a row may name: the transfer way and the suffix of the server's dial string.
struct PathKind {
    // Compared exactly with the row's way column; a name not in the table makes the row
    // undiallable.
    const char* Name;
    int Way;
    const char* Suffix; // null: the address as it stands (TCP)
};
constexpr PathKind PathKinds[] = {
    {"ISDN", Cfg_Daten_Fkt::WayIsdnServer, "C18"},
    {"GSM", Cfg_Daten_Fkt::WayIsdnServer, "C11"},
    {"PSTN", Cfg_Daten_Fkt::WayModemServer, "C4"},
    {"IP", Cfg_Daten_Fkt::WayTcp, nullptr},
};

// Returns null for an unknown name, which DialCurrentRow turns into a refusal.
const PathKind* FindPathKind(const std::string& name) {
    const auto found = std::find_if(std::begin(PathKinds), std::end(PathKinds),
                                    [&name](const PathKind& kind) { return name == kind.Name; });
    return found == std::end(PathKinds) ? nullptr : found;
}

// True for an empty text as well, so the caller tests for emptiness separately.
bool OnlyDigits(const QString& number) {
    return std::all_of(number.begin(), number.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

QString Shown(const std::string& cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

} // namespace

// Each session gets its own link. Once DeleteSession has cleared Current, messages still coming
// from the old session end here and cannot disturb the one that follows.
void TFormConversion_Center::SessionLink::HandleSessionMessage(const SessionMessage& message) {
    if (Current) {
        Window.HandleSessionMessage(message);
    }
}

void TFormConversion_Center::SessionLink::HandleDeviceText(const QByteArray& text) {
    if (Current) {
        Window.HandleDeviceText(text);
    }
}

void TFormConversion_Center::DeleteSession() {
    if (!Session) {
        return;
    }
    // The link is cut before the session is put aside. Deletion waits for the event loop because
    // this may be called from within one of the session's own messages, and destroying it there
    // would pull the object from under running code. The link is kept along with it, since the
    // session was built on a reference to it.
    sessionLink_->Current = false;
    retired_.push_back({std::move(sessionLink_), std::unique_ptr<Cfg_Daten_Fkt>(std::exchange(Session, nullptr))});
    QTimer::singleShot(0, this, [this] { retired_.clear(); });
}

void TFormConversion_Center::ShowInfo(const QString& text) { RichEditVerbInfos->append(text); }

void TFormConversion_Center::ShowBox(const QString& text) {
    Dialogs::Message(this, text, windowTitle(), MsgButtons::Ok, MsgIcon::None);
}

bool TFormConversion_Center::AskYesNo(const QString& text) {
    return Dialogs::Message(this, text, windowTitle(), MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

void TFormConversion_Center::After(int milliseconds, std::function<void()> step) {
    // The steps passed in capture the window. The weak pointer shows whether it still exists when
    // the time is up, and without that check a late step would use a destroyed window.
    clock_->Defer(milliseconds, [alive = std::weak_ptr<bool>(alive_), step = std::move(step)] {
        if (!alive.expired()) {
            step();
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Dialling

void TFormConversion_Center::ButtonAnwahlClick() {
    // The flag stands from ContinueDial until the connection, a hang-up or SetState(0), so a click
    // in between does not dial again.
    if (ConnectingFlag != 0) {
        ShowInfo(Text("MsgVerbImAufbau"));
        return;
    }
    host_.Sessions().SetCallBackAnnounced(false);
    ClearNotRead();
    RemoteWay = 1;
    RetryState = 0;
    // Read mode works through the selected rows from index 0, and the row under the cursor plays
    // no special part.
    if (ReadMode()) {
        ReadRowCount = static_cast<int>(SelectedRecords().size());
        ReadNextIndex = 0;
        ReadNextSelectedRow(0);
        return;
    }
    // RetryState picks the path to dial: 0 the first, 1 the second. The first wins when both have
    // numbers, and CmConnect sets -1 once connected.
    if (!TableConVer.Value(ColRufnummer).empty()) {
        RetryState = 0;
    } else if (!TableConVer.Value(ColRufnummer2).empty()) {
        RetryState = 1;
    }
    // A link that is still up is used for the next job instead of being dialled again.
    if (Session && Session->LinkAlive()) {
        StartActionOnLink();
    } else {
        DialCurrentRow();
    }
}

// One refusal, two forms: a batch notes the row and moves on, a single dial shows a box. In read
// mode the next row may already be under way on return, so callers must leave at once.
bool TFormConversion_Center::RefuseRow(const QString& text, NotReadReason reason) {
    if (ReadMode()) {
        SkipReadRow(text, reason);
    } else {
        ShowBox(text);
    }
    return false;
}

void TFormConversion_Center::SkipReadRow(const QString& text, NotReadReason reason) {
    Trace("ConvTool: nicht gelesen: " + text);
    ShowInfo(Shown(TableConVer.Value(ColStandort)) + ": " + text);
    // The row dialled before is settled first, so its pending reason is not mixed with this row's.
    // RetryState then goes back to 0, because the next row begins with its first path.
    CountPendingRow();
    ++NotReadCounts[reason];
    RetryState = 0;
    ReadNextSelectedRow(ReadNextIndex);
}

void TFormConversion_Center::CountPendingRow() {
    // A dialled row is marked in advance as not read and reaches the totals here, when the next
    // one is dialled or skipped, provided the mark still stands.
    if (NotReadCounted) {
        ++NotReadCounts[PendingReason];
    }
    NotReadCounted = false;
}

void TFormConversion_Center::ClearNotRead() {
    NotReadCounts = {};
    NotReadCounted = false;
}

// Checks the row and gathers what the dial needs in members, because ContinueDial runs later and
// takes no arguments. The old session goes first, and any check that fails leaves the window
// without one.
void TFormConversion_Center::DialCurrentRow() {
    if (!host_.Sessions().ServiceCentreMode()) {
        return;
    }
    DuplicateRefused = false;
    DeleteSession();
    RichEditVerbInfos->clear();
    // Read anew on each dial, so changed server settings apply without a restart.
    const IniFile settings(host_.SettingsFile().toStdString());
    ServerHost = QString::fromStdString(settings.ReadString("Urdo", "UrdoHost", "")).trimmed();
    const QString prefix = QString::fromStdString(settings.ReadString("Urdo", "Amt", "")).trimmed();
    // Unposted edits must be stored before dialling; if that fails, nothing is dialled.
    if (TableConVer.CurrentState() != SiteCursor::State::Browse && !PostRow()) {
        return;
    }
    const bool readMode = ReadMode();
    // A single dial checks both numbers, including the one not dialled now. Read mode skips this
    // and leaves the dialled number to the check below, which does not stop the batch with a box.
    // IP paths are exempt because addresses contain points.
    if (!readMode) {
        for (const auto& [number, kind] : {std::pair{ColRufnummer, ColWeg}, std::pair{ColRufnummer2, ColWeg2}}) {
            if (TableConVer.Value(kind) != "IP" && !CheckNumberDigits(Shown(TableConVer.Value(number)))) {
                return;
            }
        }
    }
    const bool first = RetryState == 0;
    if (TableConVer.Value(first ? ColWeg : ColWeg2).empty()) {
        RefuseRow(Text("MsgNoWay"), NotReadNoPath);
        return;
    }
    if (DBEditPwd->text().isEmpty()) {
        ShowBox(Text("MsgRemoteOhnePWD"));
        return;
    }
    if (DBEditUser->text().isEmpty()) {
        ShowBox(Text("MsgUserError"));
        return;
    }
    const QString number = Shown(TableConVer.Value(first ? ColRufnummer : ColRufnummer2)).trimmed();
    const PathKind* kind = FindPathKind(TableConVer.Value(first ? ColWeg : ColWeg2));
    if (!kind) {
        RefuseRow(Text("MsgNoWay"), NotReadNoPath);
        return;
    }
    if (kind->Suffix) {
        // Only digits reach the server's dial line, in read mode as well.
        if (number.isEmpty() || !OnlyDigits(number)) {
            RefuseRow(Text("MsgIsdnNotationError"), NotReadRefused);
            return;
        }
        // Prefix "0", number "301234" and way ISDN give "0301234C18".
        DialString = prefix + number + kind->Suffix;
    } else {
        // The suffix and the exchange prefix have no place in an address, so it is used as entered
        // once it parses.
        if (!TextChecks::ParseIpAddress(number, false)) {
            RefuseRow(host_.MainText("Allg", "MsgIpErrorDatF"), NotReadRefused);
            return;
        }
        DialString = number;
    }
    TransferWay = kind->Way;

    FirmwareFile.clear();
    if (RadioButtonEmpf->isChecked()) {
        JobCode = JobReceive;
    } else if (RadioButtonSenden->isChecked()) {
        // Preparation can fail, and then the dial ends here before JobCode changes.
        if (!PrepareSend()) {
            return;
        }
        JobCode = JobSend;
    } else if (RadioButtonUpdate->isChecked()) {
        if (!PrepareFirmware()) {
            return;
        }
        JobCode = JobFirmware;
    } else if (RadioButtonHelpdesk->isChecked()) {
        JobCode = JobService;
        host_.StartServiceSession();
    } else if (RadioButtonTerminal->isChecked()) {
        JobCode = JobTerminal;
    }
    // A row without a file name names no configuration to work with, so the job becomes a receive
    // whatever was chosen above. The button is set as well, because CmConnect and the timers look
    // at the buttons.
    if (TableConVer.Value(ColDateiname).empty()) {
        RadioButtonEmpf->setChecked(true);
        JobCode = JobReceive;
    }
    // The text is converted to code page 1252 before scrambling, so the scrambled bytes are those
    // of the single-byte form.
    ScrambledPassword = host_.Sessions().ScrambleText(QByteArray::fromStdString(Utf8ToCp1252(DBEditPwd->text().toStdString())));
    if (ServerHost.isEmpty()) {
        ShowBox(Text("MsgKeinUrdo"));
        return;
    }
    if (AutoStart == "1") {
        host_.StartServer();
    }
    // The wait returns to the event loop instead of blocking the window, and it applies whether or
    // not a server was started.
    After(DialWaitMs, [this] { ContinueDial(); });
}

void TFormConversion_Center::ContinueDial() {
    Trace("Verb. Aufbau zu RufNr/Adr:" + DialString);
    if (ReadMode()) {
        // The previous row is settled before this one is marked. "No answer" is the reason assumed
        // until the row's outcome is known.
        CountPendingRow();
        NotReadCounted = true;
        PendingReason = NotReadNoAnswer;
    }
    Cfg_Daten_Fkt::Arguments arguments;
    arguments.Way = TransferWay;
    arguments.Address = DialString;
    arguments.FileName = FirmwareFile;
    arguments.JobKind = JobCode;
    arguments.Password = ScrambledPassword;
    // The window's info pane shows how a job ended; a box would stop a batch until someone clicks.
    arguments.Unattended = true;
    // A fresh link starts out current. It must exist before the session, which keeps hold of it.
    sessionLink_ = std::make_unique<SessionLink>(*this);
    Session = new Cfg_Daten_Fkt(*sessionLink_, host_.Sessions(), *clock_,
                                Cfg_Daten_Fkt::Timers{*TimerCfgData, *TimerCtrl, *TimerUserRequest}, arguments);
    ConnectingFlag = 1;
    // From here either the connection or this timer ends the attempt.
    TimerAufbau->Restart();
    SetState(1);
}

// ---------------------------------------------------------------------------------------------
// The controls follow the link

void TFormConversion_Center::SetState(int flag) {
    Trace("SetState Sts:" + QString::number(flag));
    linkInUse_ = flag == 1;
    const bool readMode = ReadMode();
    // A row without a file name yet is restricted too, so the grid shows the row in service from
    // the dial on; its receive renames the filter.
    const bool restrict = flag == 1 || !TableConVer.Value(ColDateiname).empty() || TableConVer.Filtered();
    if (restrict && !readMode) {
        QPushButton* newButton = host_.ToolButton("BitBtnNeu");
        if (flag == 1) {
            std::vector<SiteCursor::Condition> filter = CurrentRowFilter();
            // An unchanged filter is not set again, which spares the grid a reload when
            // SetState(1) is called repeatedly, as on dialling and then connecting.
            if (filter != TableConVer.Filter() || !TableConVer.Filtered()) {
                TableConVer.SetFilter(std::move(filter));
                TableConVer.SetFiltered(true);
                RefreshGrid();
            }
            newButton->setEnabled(false);
        } else {
            // Name and numbers are read before the filter goes, because the cursor may stand on
            // another row afterwards. LocateRow uses them to find the row again.
            const QString name = Shown(std::string(TextOf(host_.WorkingConfiguration().SystemName)));
            const QString first = Shown(TableConVer.Value(ColRufnummer));
            const QString second = Shown(TableConVer.Value(ColRufnummer2));
            host_.SetChangeTracking(false);
            TableConVer.SetFiltered(false);
            RefreshGrid();
            newButton->setEnabled(true);
            LocateRow({ColDateiname, ColRufnummer, ColRufnummer2}, {name, first, second});
            TableConVer.SetFilter({});
            host_.SetChangeTracking(true);
        }
    }
    if (readMode) {
        // Outside read mode the button stays usable: a click on a live link starts the next job,
        // and a click while dialling gives a message.
        ButtonAnwahl->setEnabled(flag == 0);
    }
    ButtonTrennen->setEnabled(flag == 1);
    for (QWidget* control : std::initializer_list<QWidget*>{DBNavigator, ButtonDatenScan, ButtonLoadFile,
                                                            ButtonExpFile, ChBoxReadModus}) {
        control->setEnabled(flag == 0);
    }
    if (flag == 1) {
        host_.Sessions().SetStatusPanelText(3, Text("MsgVerbunden"));
    } else {
        // Leaving the link also ends a dial still in progress; otherwise the connection timer
        // would report an error later.
        TimerAufbau->Disable();
        ConnectingFlag = 0;
        host_.Sessions().SetStatusPanelText(3, QString());
    }
}

void TFormConversion_Center::StopTimer() {
    // The dial timer and the disconnect countdown are left out, so a hang-up message does not stop
    // the countdown that finishes the hang-up.
    for (SessionTimer* timer : {TimerCfgData, TimerCtrl, TimerKeepAlive, TimerUserRequest}) {
        timer->Disable();
    }
    Trace("Stop Timer()");
}

// ---------------------------------------------------------------------------------------------
// Session messages

void TFormConversion_Center::HandleSessionMessage(const SessionMessage& message) {
    switch (message.Code) {
    case WM_PORTDATA:
        GetData(message.Data);
        break;
    case WM_PORTEND:
        CmAbbruch(message.WParam);
        break;
    case WM_PORTCONNECT:
        CmConnect();
        break;
    case WM_PORTHANGUP:
        CmHangUp(message.WParam);
        break;
    case WM_PORTSTATUS:
        Trace(QString::fromUtf8(message.Data));
        break;
    case WM_PORTCALLBACK:
        CallBackMessage(message.WParam);
        break;
    default:
        break;
    }
}

void TFormConversion_Center::GetData(const QByteArray& bytes) {
    Trace("GetData RemoteWay:" + QString::number(RemoteWay));
    Cfg_Daten_Fkt* session = ActiveSession();
    if (!session) {
        return;
    }
    // During the disconnect countdown bytes still reach the session, but they no longer mark the
    // link as alive. Otherwise late data would switch the controls back to connected in the middle
    // of hanging up.
    if (!TimerDisconnet->Enabled()) {
        session->SetLinkAlive(true);
        if (!linkInUse_) {
            SetState(1);
        }
    }
    session->Receive(bytes);
}

void TFormConversion_Center::HandleDeviceText(const QByteArray& text) {
    Cfg_Daten_Fkt* session = ActiveSession();
    if (!session) {
        return;
    }
    const int count = static_cast<int>(text.size());
    const bool terminal = JobCode == JobService || RadioButtonTerminal->isChecked();
    for (int i = 0; i < count; ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        // Banner text counts during an update, in the identification state, and after
        // TimerUserRequestTimer has sent its request and set BannerFlag.
        if (RadioButtonUpdate->isChecked() && session->StateCode() == StateIdentification && BannerFlag) {
            session->HandleBannerText(byte, count);
        }
        if (terminal) {
            host_.Sessions().PassTerminalByte(byte, i, count);
        }
    }
}

void TFormConversion_Center::CmConnect() {
    Trace(RadioButtonEmpf->isChecked() ? "CONNECT (Konfig) erhalten" : "CONNECT erhalten");
    ConnectingFlag = 0;
    TimerAufbau->Disable();
    // Marks the path as having worked, so neither path is waiting to be tried.
    RetryState = -1;
    if (Session) {
        Session->SetLinkAlive(true);
    }
    host_.ClearStoreError();
    SetState(1);
    // The session starts its own work last, when link state, filter and controls already show the
    // connection.
    if (Session) {
        Session->OnConnected();
    }
}

void TFormConversion_Center::CmHangUp(int code) {
    Trace("Timer Stopp:");
    StopTimer();
    if (code == HangupConfigRead) {
        // After a configuration has been read, the empty stem lets the row take its file name from
        // the image. Kind 2 keeps a site name already there, so no question appears at the end of
        // a transfer.
        UpdateRowFromConfiguration(QString(), 2);
        RefreshGrid();
    }
}

void TFormConversion_Center::CallBackMessage(int remote) {
    host_.LogLine("CallBackMessage");
    RemoteWay = remote;
    host_.Sessions().SetCallBackAnnounced(false);
    if (Cfg_Daten_Fkt* session = ActiveSession()) {
        // The state is set before the command goes out, so the answer meets a session that expects
        // it.
        session->SetStateCode(StateCallBackIdentification);
        session->SendCommand(G::BCTRL_REQUSER.group, G::BCTRL_REQUSER.command, 0);
        session->SetLinkAlive(true);
        SetState(1);
    }
    host_.Sessions().SetStatusPanelText(3, Text("MsgVerbunden"));
    ShowWindow();
}

// ---------------------------------------------------------------------------------------------
// Timers

void TFormConversion_Center::TimerAufbauTimer() {
    host_.LogLine("TimerAufbau");
    // In a batch this timer just stops; a single dial reports the failure and hangs up.
    if (ReadMode()) {
        TimerAufbau->Disable();
        return;
    }
    ShowInfo(Text("MsgVerbImAufbauError"));
    HangUp(false);
}

void TFormConversion_Center::TimerCfgDataTimer() {
    Cfg_Daten_Fkt* session = ActiveSession();
    // An exempt session ignores the timeout. With no session at all the code goes on to the
    // general ending, unlike TimerCtrlTimer, which then does nothing.
    if (session && session->TimersExempt()) {
        return;
    }
    host_.LogLine("CfgDataTimer");
    // As long as the session can repeat its last frame, it gets another chance and the timer is
    // left as it is. When it cannot, the job ends without an answer.
    if (session && session->ResendLastFrame()) {
        return;
    }
    EndWithoutAnswer();
}

void TFormConversion_Center::TimerCtrlTimer() {
    Cfg_Daten_Fkt* session = ActiveSession();
    if (!session || session->TimersExempt()) {
        return;
    }
    host_.LogLine("TimerCtrl");
    EndWithoutAnswer();
}

void TFormConversion_Center::EndWithoutAnswer() {
    Cfg_Daten_Fkt* session = ActiveSession();
    // Timers stop first: the box at the end runs its own event loop, and a further timeout there
    // would start this ending again.
    StopTimer();
    host_.LogLine("Timer: Gerät antwortet nicht");
    if (session) {
        session->SetLinkAlive(false);
    }
    // After a lost connection the next attempt begins with the first path; a RetryState of 0 or 1
    // stays as it is.
    if (RetryState == -1) {
        RetryState = 0;
    }
    SetState(0);
    ShowInfo(Text("MsgKeineAntwort"));
    Trace(Text("MsgKeineAntwort"));
    if (host_.ServiceViewInSession()) {
        host_.LeaveHelpdeskView(1);
    }
    if (Session) {
        Session->CloseTransferFile();
    }
    if (ReadMode() && ReadRowCount > 0) {
        // The batch goes on with the next row; this one stays counted as not read.
        EndReadRow();
        return;
    }
    ShowBox(Text("MsgKeineAntwort"));
}

void TFormConversion_Center::TimerKeepAliveTimer() {
    host_.LogLine("Timer KeepAlive");
    if (Cfg_Daten_Fkt* session = ActiveSession()) {
        session->SendKeepAlive();
    }
}

void TFormConversion_Center::TimerUserRequestTimer() {
    // Fires once per start, then acts by job: an update asks for the banner, a terminal gets its
    // session command, and other jobs end with a message that the session's text table supplies.
    TimerUserRequest->Disable();
    Cfg_Daten_Fkt* session = ActiveSession();
    if (RadioButtonUpdate->isChecked()) {
        // Set before the byte is sent, so the first byte of the reply already counts as banner
        // text.
        BannerFlag = true;
        if (session) {
            session->SendRawByte(BannerRequest);
        }
        return;
    }
    if (RadioButtonTerminal->isChecked()) {
        host_.Sessions().SessionCommand(1);
        return;
    }
    if (host_.ServiceViewExists()) {
        host_.DeleteServiceView();
    }
    StopTimer();
    const QString text =
        session ? session->Text("MsgOnlyBootKernel") : host_.MainText("CfgDatenFkt", "MsgOnlyBootKernel");
    host_.Sessions().AppendConnectionInfo(text);
    ShowBox(text);
    CmAbbruch(0);
}

// ---------------------------------------------------------------------------------------------
// Hanging up

void TFormConversion_Center::ButtonTrennenClick() {
    HangUp(true);
}

void TFormConversion_Center::HangUp(bool byUser) {
    // Remembered for the end of the countdown, where it decides whether a connection error is
    // shown.
    HangUpByUser = byUser;
    DisconnectCountdown = DisconnectTicks;
    RetryState = 1;
    ConnectingFlag = 0;
    TimerAufbau->Disable();
    TimerDisconnet->Restart();
    // A second click would restart the countdown and delay the end.
    ButtonTrennen->setEnabled(false);
    DisconnectActive();
}

void TFormConversion_Center::DisconnectActive() {
    if (Cfg_Daten_Fkt* session = ActiveSession()) {
        session->Disconnect();
    }
    // The view goes a second later, so the disconnect is sent while it still exists. After drops
    // the step if the window has gone by then.
    After(DisconnectWaitMs, [this] { DeleteServiceView(); });
}

void TFormConversion_Center::DeleteServiceView() { host_.DeleteServiceView(); }

void TFormConversion_Center::TimerDisconnetTimer() {
    // HangUp sets 15, so the first 14 ticks repeat the disconnect and the fifteenth finishes the
    // hang-up.
    if (--DisconnectCountdown > 0) {
        if (Cfg_Daten_Fkt* session = ActiveSession()) {
            session->Disconnect();
        }
        return;
    }
    TimerDisconnet->Disable();
    // SetState depends on read mode, so it runs before the box is cleared below; in read mode it
    // is what enables the dial button again.
    SetState(0);
    PrepareTransferPanel(JobSend);
    host_.Sessions().HideDataPanel();
    if (ChBoxReadModus->isChecked()) {
        ChBoxReadModus->setChecked(false);
        // setChecked does not emit clicked, so the handler is called by hand to carry out the
        // leaving of read mode.
        ChBoxReadModusClick();
    } else {
        Trace("ConvTool: ChBoxReadModus false");
    }
    // The session goes after the last disconnect attempt. Since it is put aside rather than
    // destroyed here, the call also holds when a message of its own led to this point.
    DeleteSession();
    // The user's own Trennen is no connection error.
    if (!HangUpByUser) {
        ShowInfo(Text("MsgConnetionError"));
    }
}
