// The service center over a connected link: the actions of the action group, their checks, the
// quality query, and the end of a job.
#include "common/Cp1252.h"
#include "link/Cfgdatenfkt.h"
#include "link/SessionHost.h"
#include "link/SessionTimer.h"
#include "link/proto/Geraetebefehle.h"
#include "model/ConfigImage.h"
#include "model/FieldText.h"
#include "platform/dialogs/Dialogs.h"
#include "servicecenter/FormConversionCenter.h"
#include "servicecenter/ServiceCentreHost.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace G = Geraetebefehle;

namespace {

// Job codes given to the session's SetJobKind. All but JobQuality are also kept in JobCode.
constexpr int JobReceive = 5;
constexpr int JobSend = 4;
constexpr int JobFirmware = 2;
constexpr int JobService = 6;
constexpr int JobTerminal = 3;
constexpr int JobQuality = 19;
// The CmAbbruch result that leads to the second number or to the connection error.
constexpr int ResultDisconnected = 99;
constexpr int ReceivedPlain = 0;
// The configuration type whose signal quality is asked for twice, see SendQualityQuery.
constexpr int TwoModuleType = 11;
// Minimum versions in the form VersionNumber returns: 209 stands for 2.09 and 514 for 5.14.
constexpr int FirstFirmwareUpdate = 209;
constexpr int FirstQualityVersion = 514;
// Counted in Windows-1252 bytes. PrepareSend copies up to this many, so TransferUserText must not
// be shorter.
constexpr std::size_t TransferUserLimit = 20;
constexpr const char* FirmwareFolder = "Betriebssoftware";
constexpr const char* FirmwareFilter = "Programmdatei (*.bin)|*.bin";

// Configuration types with a GSM module whose signal quality the device reports.
constexpr int QualityTypes[] = {1, 3, 4, 7, 8, 10, 11};

// Table values are Windows-1252 bytes and need this conversion before they are shown or compared
// with a QString.
QString Shown(const std::string& cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

// A firmware version as the column holds it ("5.14", "10.02"): major × 100 + minor, 0 when it is none.
int VersionNumber(const std::string& text) {
    // "5.14" gives 514 and "5" gives 500, but "5.1" gives 501, because the minor part is read as a
    // whole number. Text that does not parse gives 0 and so fails every minimum version check.
    const QString version = QString::fromStdString(text).trimmed();
    const qsizetype point = version.indexOf('.');
    bool majorOk = false;
    // Without a point there is no minor part to parse, so it counts as valid from the start.
    bool minorOk = point < 0;
    const int major = version.left(point < 0 ? version.size() : point).toInt(&majorOk);
    const int minor = point < 0 ? 0 : version.mid(point + 1).toInt(&minorOk);
    return majorOk && minorOk ? major * 100 + minor : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Checks before a send and a firmware load

bool TFormConversion_Center::PrepareSend() {
    // The open frame is stored first, so that the data check sees its latest input. The first step
    // that returns false cancels the whole send.
    if (!host_.StoreActiveFrame() || !RunDataCheck()) {
        return false;
    }
    ConfigImage& image = host_.WorkingConfiguration();
    // Cut after the conversion, where a character such as "ü" is one byte. Cutting the UTF-8 text
    // could split it in two.
    const std::string user = Utf8ToCp1252(DBEditUser->text().toStdString()).substr(0, TransferUserLimit);
    // Cleared over the full length, so that a short name leaves no tail of a longer one.
    std::fill(std::begin(image.TransferUserText), std::end(image.TransferUserText), '\0');
    std::copy(user.begin(), user.end(), std::begin(image.TransferUserText));
    // The user name has to be in the image before StoreSendFile runs. The number checks come last
    // and are skipped if storing fails.
    return host_.StoreSendFile() && CheckSendNumbers() && CheckSiteIdentification();
}

bool TFormConversion_Center::RunDataCheck() { return host_.CheckBeforeSend(); }

// Compares the numbers of the row with those in the configuration about to be sent. A mismatch is
// put to the user, and a true answer from AskYesNo stops the send; otherwise the checks go on.
bool TFormConversion_Center::CheckSendNumbers() {
    if (!RadioButtonSenden->isChecked()) {
        return true;
    }
    const ConfigImage& image = host_.WorkingConfiguration();
    const std::pair<int, int> paths[] = {{ColRufnummer, ColWeg}, {ColRufnummer2, ColWeg2}};
    // The own numbers of the dialled paths: the row's number must stand within them.
    const std::pair<const char*, std::string> ownNumbers[] = {
        {"ISDN", std::string(TextOf(image.IsdnPathBlock.WegNr))},
        {"PSTN", std::string(TextOf(image.PstnPathBlock.WegNr))},
    };
    // With the own number "0301234" a row holding "1234" passes, while "1235" raises the question.
    // An empty number on either side is not compared.
    for (const auto& [number, kind] : paths) {
        for (const auto& [name, own] : ownNumbers) {
            const std::string& row = TableConVer.Value(number);
            if (TableConVer.Value(kind) == name && !own.empty() && !row.empty() && own.find(row) == std::string::npos &&
                AskYesNo(QString(name) + ": " + Text("MsgSendRufNrError"))) {
                return false;
            }
        }
    }
    const auto& wan = image.IpPathBlock.WanAddress1;
    const QString wanAddress = QString("%1.%2.%3.%4").arg(wan[0]).arg(wan[1]).arg(wan[2]).arg(wan[3]);
    const int wanPort = image.IpPathBlock.TcpRPort;
    for (const auto& [number, kind] : paths) {
        const QString row = Shown(TableConVer.Value(number));
        if (TableConVer.Value(kind) != "IP" || row.isEmpty()) {
            continue;
        }
        const qsizetype colon = row.indexOf(':');
        const QString address = colon < 0 ? row : row.left(colon);
        const int port = colon < 0 ? 0 : row.mid(colon + 1).toInt();
        if (wanAddress != "0.0.0.0" && wanAddress != address && AskYesNo("IP: " + Text("MsgSendIPAdrError"))) {
            return false;
        }
        if (wanPort != 0 && port != wanPort && AskYesNo("IP: " + Text("MsgSendIPAdrPortError"))) {
            return false;
        }
    }
    return true;
}

bool TFormConversion_Center::PrepareFirmware() {
    // A version that cannot be read counts as 0 and is refused here as well.
    if (VersionNumber(TableConVer.Value(ColLWVers)) < FirstFirmwareUpdate) {
        ShowBox(Text("MsgPrgUpDateAb209"));
        return false;
    }
    JobCode = JobFirmware;
    const QString path = Dialogs::OpenFileName(this, QString(), host_.ProgramFolder() + FirmwareFolder, FirmwareFilter);
    if (path.isEmpty()) {
        return false;
    }
    if (!QFileInfo::exists(path)) {
        ShowBox(Text("MsgKeinPrgUpFile"));
        return false;
    }
    ShowInfo(path);
    // Set only after the file was found. StartActionOnLink passes it on to the session.
    FirmwareFile = path;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Actions over the link

void TFormConversion_Center::StartActionOnLink() {
    // Runs the action chosen by the radio buttons. CmAbbruch also comes here after checking
    // RadioButtonHelpdesk, to go on with the service view over the same link. An open service view
    // is left before the new action starts.
    if (host_.ServiceViewInSession()) {
        host_.LeaveHelpdeskView(1);
    }
    Cfg_Daten_Fkt* session = ActiveSession();
    // Starts a transfer by setting the job kind and then requesting the user. Without a session it
    // does nothing.
    const auto requestUser = [this, session](int job, bool traced) {
        if (!session) {
            return;
        }
        session->SetJobKind(job);
        if (traced) {
            host_.LogLine("--> BCTRL_REQUSER");
        }
        session->SendCommand(G::BCTRL_REQUSER.group, G::BCTRL_REQUSER.command, 0);
    };
    if (RadioButtonEmpf->isChecked()) {
        host_.Sessions().ShowDataPanel();
        PrepareTransferPanel(JobReceive);
        JobCode = JobReceive;
        requestUser(JobReceive, false);
    } else if (RadioButtonSenden->isChecked()) {
        // Checked before the data panel appears, so a cancelled send leaves the display as it was.
        if (!PrepareSend()) {
            return;
        }
        host_.Sessions().ShowDataPanel();
        PrepareTransferPanel(JobSend);
        JobCode = JobSend;
        requestUser(JobSend, true);
        host_.LogLine("Uhrzeit senden");
        if (ActiveSession()) {
            // The device also gets the PC's local date and time, as separate texts such as
            // "24.12.2024" and "08:05:00".
            const QDateTime now = QDateTime::currentDateTime();
            host_.SendDeviceDateTime(now.toString("dd.MM.yyyy"), now.toString("hh:mm:ss"));
        }
    } else if (RadioButtonUpdate->isChecked()) {
        if (!PrepareFirmware()) {
            return;
        }
        host_.Sessions().ShowDataPanel();
        PrepareTransferPanel(JobFirmware);
        if (session) {
            // The session needs the file name before the request below starts the job.
            session->SetFileName(FirmwareFile);
        }
        requestUser(JobFirmware, true);
    } else if (RadioButtonTerminal->isChecked()) {
        JobCode = JobTerminal;
        if (session) {
            session->SetJobKind(JobTerminal);
        }
        host_.Sessions().SessionCommand(1);
    } else if (RadioButtonHelpdesk->isChecked()) {
        JobCode = JobService;
        host_.ShowServiceViewOnLink();
        if (session) {
            session->SetJobKind(JobService);
            session->SendHelpdeskRequest(3, 0, 0);
        }
    }
}

// Asks the device for the GSM signal quality. The job kind set here is what lets CmAbbruch
// recognise the answer and write it to the row.
void TFormConversion_Center::SendQualityQuery(bool second) {
    Cfg_Daten_Fkt* session = ActiveSession();
    if (!session) {
        return;
    }
    session->SetJobKind(JobQuality);
    if (host_.WorkingConfiguration().SystemTypeWords.ConfigType == TwoModuleType) {
        // The device with two modules gets one payload byte that selects the module: 1 in the
        // first query, 0 in the second. Other types are asked without payload.
        session->Payload()[0] = second ? 0 : 1;
        session->SendCommand(G::BKMD_GSM_PROVIDER_REQ.group, G::BKMD_GSM_PROVIDER_REQ.command, 1);
        return;
    }
    session->SendCommand(G::BKMD_GSM_PROVIDER_REQ.group, G::BKMD_GSM_PROVIDER_REQ.command, 0);
}

// Both conditions must hold: version 5.13 gives 513 and is too old, and a type outside
// QualityTypes is not asked at any version.
bool TFormConversion_Center::QualityQueryDue() const {
    const int type = host_.WorkingConfiguration().SystemTypeWords.ConfigType;
    return VersionNumber(TableConVer.Value(ColLWVers)) >= FirstQualityVersion &&
           std::find(std::begin(QualityTypes), std::end(QualityTypes), type) != std::end(QualityTypes);
}

// ---------------------------------------------------------------------------------------------
// End of a job

void TFormConversion_Center::EndReadRow() {
    Cfg_Daten_Fkt* session = ActiveSession();
    DeleteSession();
    if (session) {
        session->Disconnect();
    }
    // The view goes a second later, while the next row is started below without waiting for that.
    After(1000, [this] { DeleteServiceView(); });
    // Both values belong to the row that just ended. Left as they are, they would steer CmAbbruch
    // wrongly during the next call.
    host_.SetTransferResult(0);
    RetryState = 0;
    // ReadNextIndex already stands behind the finished row, since ReadNextSelectedRow raises it
    // with each move. Without a running batch the call returns at once.
    ReadNextSelectedRow(ReadNextIndex);
}

void TFormConversion_Center::ShowRowMessage(const QString& text) {
    ShowInfo(Shown(TableConVer.Value(ColStandort)) + ": " + text);
}

void TFormConversion_Center::LoginRefused() {
    // Outside read mode there is no batch summary that would need a reason.
    if (!ReadMode()) {
        return;
    }
    ShowRowMessage(host_.MainText("CfgDatenFkt", "MsgPwd"));
    PendingReason = NotReadLoginRefused;
}

// Ends a job and decides what follows. The cases are tested in a fixed order: a received
// configuration, a quality answer, a lost connection, then any other result. A refused login is
// only noted first and then runs through the same cases.
void TFormConversion_Center::CmAbbruch(int result) {
    Trace("CmAbbruch()");
    StopTimer();
    if (result == Cfg_Daten_Fkt::ResultLoginRefused) {
        LoginRefused();
    }
    // Every way through this block returns, so the cases below are reached only while the transfer
    // result is not 1.
    if (host_.TransferResult() == 1) {
        Trace("ConvTool: Konfig erhalten");
        host_.Sessions().HideDataPanel();
        const bool opened = host_.ShowReceivedConfiguration(ReceivedPlain);
        if (!opened) {
            host_.LogLine("ConvTool: Fehler in Konfig ");
            host_.ClearStoreError();
            PendingReason = NotReadUnreadable;
        } else {
            // Only a configuration that arrived counts the row as read.
            NotReadCounted = false;
            // With change tracking off, storing the row skips the duplicate check of
            // TableConVerBeforePost, and DataSource1DataChange does not open the row's
            // configuration again.
            host_.SetChangeTracking(false);
            UpdateRowFromConfiguration(QString(), 1);
            host_.SetChangeTracking(true);
            host_.ClearStoreError();
            const QString update = Shown(TableConVer.Value(ColUpdate));
            // A missing update file is only reported; the row still counts as read.
            if (!update.isEmpty() && !ApplyUpdateFile(update)) {
                ShowInfo(NoUpdateFileText(update));
            }
            RefreshGrid();
            if (QualityQueryDue()) {
                Trace("ConvTool: GSM Qualität abfragen");
                if (ActiveSession()) {
                    // Returning here skips EndReadRow and the service view, so the link stays up
                    // for the answer.
                    SendQualityQuery(false);
                    return;
                }
            }
        }
        if (ReadMode()) {
            Trace("Abbruch:Im ReadModus");
            if (opened && !host_.SaveCustomerFile(true)) {
                // A configuration that arrived but could not be saved turns the row back into one
                // not read.
                NotReadCounted = true;
                PendingReason = NotReadNotSaved;
            }
            EndReadRow();
            return;
        }
        if (opened) {
            host_.SaveCustomerFile(false);
        }
        // Reset before the next action, otherwise the next CmAbbruch would enter this block again.
        host_.SetTransferResult(0);
        RadioButtonHelpdesk->setChecked(true);
        StartActionOnLink();
        return;
    }
    if (Session && Session->JobKind() == JobQuality) {
        host_.LogLine("Abbruch mit GSM_PROVIDER");
        // Cleared so that a later end of job is not taken for another quality answer.
        // SendQualityQuery sets it again for the second module.
        Session->SetJobKind(0);
        host_.SetChangeTracking(true);
        // A row already being edited or inserted keeps its state.
        if (TableConVer.CurrentState() == SiteCursor::State::Browse) {
            TableConVer.Edit();
        }
        const bool twoModules = host_.WorkingConfiguration().SystemTypeWords.ConfigType == TwoModuleType;
        QString quality = QString::number(host_.WorkingConfiguration().GsmPathBlock.ProviderReplyValues[0]) + "%";
        // With two modules the answers are joined: 80 is stored as "80%", and a following 65 makes
        // it "80%/65%".
        if (twoModules && SecondQuality != 0) {
            quality = Shown(TableConVer.Value(ColGSMQuall)) + "/" + quality;
        }
        TableConVer.SetValue(ColGSMQuall, Utf8ToCp1252(quality.toStdString()));
        RefreshGrid();
        // SecondQuality is 0 until the first module has answered and 1 while the second answer is
        // awaited, so the second query goes out once.
        if (twoModules && SecondQuality == 0) {
            SecondQuality = 1;
            SendQualityQuery(true);
            return;
        }
        SecondQuality = 0;
        if (ReadMode()) {
            host_.SaveCustomerFile(true);
            EndReadRow();
            return;
        }
        RadioButtonHelpdesk->setChecked(true);
        StartActionOnLink();
        host_.SetChangeTracking(true);
        return;
    }
    if (result == ResultDisconnected) {
        Cfg_Daten_Fkt* session = ActiveSession();
        Trace(!session ? "Abbruch mit DISCONNECT, CFGDaten nicht mehr geladen"
                       : session->LinkAlive() ? "Abbruch mit DISCONNECT, Var Connect: True"
                                              : "Abbruch mit DISCONNECT, Var Connect: false");
        // RetryState 0 means that the first number was dialled. If the row has a second number it
        // is tried now, and RetryState 1 keeps it from being tried again.
        if (RetryState == 0 && !TableConVer.Value(ColRufnummer2).empty()) {
            NotReadCounted = false;
            // Sending, updating and the service view ask before dialling again; receiving and the
            // terminal go on without a question.
            const bool asks =
                RadioButtonHelpdesk->isChecked() || RadioButtonSenden->isChecked() || RadioButtonUpdate->isChecked();
            if (!asks || Confirm(Text("MsgConnectWay2"))) {
                RetryState = 1;
                DialCurrentRow();
                return;
            }
        }
        // In read mode a failed connection ends this row and not the batch. With RetryState -1
        // that holds only if the session still reports its link as alive.
        if (ReadMode() && (RetryState == 0 || RetryState == 1 || (RetryState == -1 && session && session->LinkAlive()))) {
            Trace("Delete Class");
            EndReadRow();
            return;
        }
        RetryState = 0;
        (RadioButtonUpdate->isChecked() ? RadioButtonSenden : RadioButtonHelpdesk)->setChecked(true);
        if ((session && session->LinkAlive()) || !ButtonTrennen->isEnabled() || ConnectingFlag != 0) {
            SetState(0);
        }
        if (session) {
            // Cleared after the test above, which still needs the old value.
            session->SetLinkAlive(false);
        }
        // While the disconnect timer runs, the error goes to the trace but is not shown.
        if (!TimerDisconnet->Enabled()) {
            ShowInfo(Text("MsgConnetionError"));
        }
        Trace(Text("MsgConnetionError"));
        host_.Sessions().HideDataPanel();
        if (host_.ServiceViewExists()) {
            host_.DeleteServiceView();
        }
        if (JobCode == JobTerminal) {
            host_.Sessions().SessionCommand(18);
        }
        return;
    }
    SetState(0);
    if (host_.ServiceViewInSession()) {
        host_.LeaveHelpdeskView(1);
    }
    // ReadRowCount is above 0 only during a batch, so a single job does not move on to another
    // row.
    if (ReadMode() && ReadRowCount > 0 && Session) {
        // A row whose job failed stays counted as not read; the batch goes on.
        EndReadRow();
    }
}
