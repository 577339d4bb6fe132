// The service requests '2' 'Q' and '2' 'O' and the service replies 'q', 's', 't' and 'u'.

#include "link/Cfgdatenfkt.h"

#include "common/Cp1252.h"
#include "link/HelpdeskView.h"
#include "link/SessionHost.h"
#include "link/SessionMessages.h"
#include "link/SessionTimer.h"
#include "service/replies/DestinationRecord.h"
#include "service/replies/SystemStatusRecord.h"

#include <optional>

using namespace SessionMessages;
namespace G = Geraetebefehle;
namespace R = ServiceReplies;

namespace {

constexpr std::size_t RequestBufferSize = 54;
// The password takes bytes 3 to 30 at most, which leaves byte 31 zero and byte 32 free for the
// flag set in BuildPasswordFunction.
constexpr std::size_t PasswordAt = 3;
constexpr std::size_t PasswordMax = 28;
constexpr int ReplySupervisionMs = 10000;
constexpr int UnknownConfigType = 12;
constexpr int DataRequestVersion = 424;
constexpr int VirtualLineVersion = 410;
constexpr int PortTextVersion = 514;
constexpr int PasswordFlagVersion = 450;
constexpr int LineTextCount = 256;
constexpr int VirtualLineTextCount = 32;
constexpr int ActionKeepAlive = 9;
constexpr int ShortRecordTraceLevel = 2;
constexpr std::uint16_t DefaultPingLength = 32;

// Text tables of HD_TEXT.
constexpr int TablePorts = R::TextRecord::PortTexts;
constexpr int TableLines = R::TextRecord::LineTexts;
constexpr int TableVirtualLines = R::TextRecord::VirtualLineTexts;

// HDREQ_PWD_FCT sub-codes.
constexpr int INBCHK_VB_ZIEL = 16;
constexpr int INBCHK_EVT = 17;
constexpr int INBCHK_EVT_FLEX = 19;
constexpr int SYSCHK_IP_PING_ADR = 21;
constexpr int SYSCHK_IP_PING_ZIEL = 26;

// Function groups of HDREQ_PWD_FCT: the text kept for the device's refusal, whether byte 33
// repeats the sub-code, and the text shown when the device acknowledges the function (none: the
// status display shows the outcome).
struct GroupRow {
    int Group;
    const char* Kept;
    bool SubCodeAgain;
    const char* Accepted = nullptr;
};
constexpr GroupRow GroupRows[] = {
    {1, "MsgResetPwd", false},   {2, "MsgDelWarteSchl", false, "MsgDelWarteSchlOk"},
    {3, "MsgWartungPwd", false}, {4, "MsgWartungPwd", false},
    {5, "MsgInbetriebPwd", true}, {7, "MsgWartungPwd", true},
    {8, "MsgRenServPwd", true},  {9, "MsgRenServPwd", true},
    {10, "MsgRenServPwd", false},
};

// A reply is a status byte, 8 entries of 22 bytes and 2 closing bytes: 1 + 176 + 2 = 179. An entry
// holds the kind in byte 0, the name in bytes 1 to 17 and a 32-bit value from byte 18.
constexpr std::size_t ProviderEntries = 8;
constexpr std::size_t ProviderEntrySize = 22;
constexpr std::size_t ProviderNameSize = 17;
constexpr std::size_t ProviderReplySize = 179;

// A missing text reads as empty, so the request builders need not check the length of the list;
// the index must not be negative.
QString TextAt(const QStringList& texts, int index) {
    return index < texts.size() ? texts[index] : QString();
}

QByteArray CutAtNul(std::span<const std::uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), 0);
    return QByteArray(reinterpret_cast<const char*>(field.data()), static_cast<qsizetype>(end - field.begin()));
}

// Reads texts as decimal numbers; the first that must be a number and is none is shown.
class TextNumbers {
public:
    TextNumbers(const QStringList& texts, SessionHost& host) : texts_(texts), host_(host) {}
    // A text that is missing or no number gives the fallback without a message. With no fallback
    // it gives 0, shows a message for the first such text only and sets refused_, which the
    // callers test before anything is sent.
    int operator()(int index, std::optional<int> fallback = std::nullopt) {
        bool ok = false;
        const QString text = TextAt(texts_, index);
        const int value = text.toInt(&ok, 10);
        if (!ok && !fallback && !refused_) {
            refused_ = true;
            host_.ShowMessageBox("'" + text + "' ist keine gültige Zahl.", true);
        }
        return ok ? value : fallback.value_or(0);
    }
    bool Refused() const { return refused_; }

private:
    const QStringList& texts_;
    SessionHost& host_;
    bool refused_ = false;
};

// Keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
template <typename T> std::uint8_t Byte(T value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Requests

void Cfg_Daten_Fkt::SendFrame(const G::Frame& frame) {
    std::ranges::copy(frame.payload, payload_.begin());
    SendCommand(frame.cmd.group, frame.cmd.command, frame.payload.size());
}

// Fills payload_ according to the type and sends it as BKMD_HELPDESK; what first, second and texts
// mean changes with the type. When a required number in texts is refused, nothing is sent and
// state_ stays as it was.
void Cfg_Daten_Fkt::SendHelpdeskRequest(int type, int first, int second, const QStringList& texts) {
    // Several types send more bytes than they set: HDREQ_HISTORY sets 2 of its 5, and without the
    // clearing the rest would carry bytes of an earlier request.
    std::fill_n(payload_.begin(), RequestBufferSize, 0);
    TextNumbers number(texts, host_);
    bool refused = false;
    payload_[0] = Byte(type);
    std::size_t length = 0;
    QString log = "--> " + QString::fromLatin1(G::HelpdeskRequestName(Byte(type)).data()) + "  Typ:" +
                  QString::number(type);
    switch (type) {
    case G::HDREQ_CHECK_RECHT:
    case G::HDREQ_SYSTEM_INFO:
    case G::HDREQ_GPRS_PPP_DISC:
        length = 1;
        break;
    case G::HDREQ_HISTORY:
        payload_[1] = Byte(first);
        length = 5;
        break;
    case G::HDREQ_PWD_FCT:
        refused = !BuildPasswordFunction(first, second, texts);
        length = RequestBufferSize;
        break;
    case G::HDREQ_TEXT:
        // The order is turned round here: second is the table and goes first, first is the index
        // of the text to start from.
        payload_[1] = Byte(second);
        payload_[2] = Byte(first);
        length = 3;
        break;
    case G::HDREQ_STATUS_INFO:
        payload_[1] = Byte(first);
        payload_[2] = Byte(number(0, 1));
        if (second != 0) {
            firmwareCounter_ = -1; // its acknowledgement ends the service session
        }
        length = 3;
        break;
    case G::HDREQ_SIMULATION:
        payload_[1] = Byte(first);
        payload_[2] = Byte(second);
        payload_[3] = Byte(number(0, 0));
        length = 5;
        break;
    case G::HDREQ_CONSOLE:
    case G::HDREQ_ZIELE:
    case G::HDREQ_VPN:
        payload_[1] = Byte(first);
        length = 2;
        break;
    case G::HDREQ_DEBUG:
        payload_[2] = Byte(first);
        G::PutU16(&payload_[3], static_cast<std::uint16_t>(number(0)));
        log = "--> HDREQ_DEBUG  Typ:" + QString::number(type) + "/ Modul:" + QString::number(first) +
              "/ Maske:" + TextAt(texts, 0);
        length = 5;
        break;
    case G::HDREQ_ZAJ_MESS:
        payload_[1] = Byte(first);
        payload_[2] = Byte(second);
        length = 3;
        break;
    default:
        length = 0;
        break;
    }
    if (refused || number.Refused()) {
        return;
    }
    LogLine(log);
    state_ = type;
    SendCommand(G::BKMD_HELPDESK.group, G::BKMD_HELPDESK.command, length);
    if (type == G::HDREQ_PWD_FCT && jobKind_ == 6) {
        SuperviseAnswer();
    }
}

// A status answer while a password function waits is its answer.
void Cfg_Daten_Fkt::AnswerArrived() {
    if (state_ == G::HDREQ_PWD_FCT) {
        // The changed number makes the pending call of SuperviseAnswer return without doing
        // anything.
        ++answerRequest_;
    }
}

// A password function the device never answers ends as a refusal of the device: the view shows
// that the device did not answer and its commands stay usable.
void Cfg_Daten_Fkt::SuperviseAnswer() {
    // The deferred call is not cancelled but outdated by this number: if this request gets 5 and
    // an answer or a newer supervised request raises answerRequest_ to 6, the call for 5 finds a
    // mismatch and returns.
    const int request = ++answerRequest_;
    clock_.Defer(AnswerSupervisionMs, [this, request, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired() || request != answerRequest_ || jobKind_ != 6) {
            return;
        }
        LogLine("HDREQ_PWD_FCT: Gerät antwortet nicht");
        acceptedText_.clear();
        state_ = StateNone;
        ServiceViewRefused(G::HDREQ_PWD_FCT, Text("MsgKeineAntwort"), false);
    });
}

// Fills bytes 1.. of HDREQ_PWD_FCT; false when a parameter text was refused.
bool Cfg_Daten_Fkt::BuildPasswordFunction(int group, int subCode, const QStringList& texts) {
    TextNumbers number(texts, host_);
    payload_[1] = Byte(group);
    payload_[2] = Byte(subCode);
    // Converted before it is cut, so the limit counts Windows-1252 bytes, one per character, and
    // not UTF-8 bytes, of which an ü takes two.
    const std::string password = Utf8ToCp1252(TextAt(texts, 0).toStdString()).substr(0, PasswordMax);
    std::ranges::copy(password, payload_.begin() + PasswordAt);
    payload_[32] = identity_.Version >= PasswordFlagVersion ? 1 : 0;

    const auto row = std::ranges::find(GroupRows, group, &GroupRow::Group);
    // Cleared for the groups without such a text, which would otherwise keep that of an earlier
    // function. A group that is not in the table also leaves currentText_ as it was.
    acceptedText_.clear();
    if (row != std::end(GroupRows)) {
        currentText_ = Text(group == 3 && subCode == 0 ? "MsgHlpDskWart" : row->Kept);
        if (row->Accepted) {
            acceptedText_ = Text(row->Accepted);
        }
        if (row->SubCodeAgain) {
            payload_[33] = Byte(subCode);
        }
    }
    const QString firstText = TextAt(texts, 0);
    // The order of the group 5 tests counts: sub-codes 16, 17 and 19 are taken first, so a
    // password of one character from '2' to '5' sent with them is not taken for the number the
    // last test looks for.
    if (group == 5 && subCode == INBCHK_VB_ZIEL) {
        LogLine("--> INBCHK_VB_ZIEL");
        payload_[34] = Byte(number(1));
        payload_[35] = Byte(number(2));
    } else if (group == 5 && subCode == INBCHK_EVT) {
        LogLine("--> INBCHK_EVT");
        for (int i = 0; i < 3; ++i) {
            payload_[34 + i] = Byte(number(1 + i, 0));
        }
    } else if (group == 5 && subCode == INBCHK_EVT_FLEX) {
        BuildFlexibleEvent();
    } else if (group == 5 && firstText.size() == 1 && firstText[0] >= '2' && firstText[0] <= '5') {
        LogLine("--> INBEVT_WEG1,INBEVT_WEG2,INBEVT_NETZ,INBEVT_BATT");
        // Here the first text is both password field and value: the texts 3, 7 and 1 put the
        // character '3' in byte 3 and the numbers 3, 7 and 1 in bytes 34 to 36.
        payload_[34] = Byte(number(0));
        payload_[35] = Byte(number(1));
        payload_[36] = Byte(number(2));
    } else if (group == 7 && subCode == SYSCHK_IP_PING_ADR) {
        LogLine("--> SYSCHK_IP_PING_ADR");
        // Parts that are missing or no number become 0 and raise no message, as these texts do not
        // pass through number; a missing length becomes 32.
        const QStringList parts = TextAt(texts, 1).split('.');
        for (int i = 0; i < 4; ++i) {
            payload_[34 + i] = Byte(TextAt(parts, i).toInt());
        }
        bool ok = false;
        const int pingLength = TextAt(texts, 2).toInt(&ok, 10);
        G::PutU16(&payload_[38], ok ? static_cast<std::uint16_t>(pingLength) : DefaultPingLength);
    } else if (group == 7 && subCode == SYSCHK_IP_PING_ZIEL) {
        LogLine("--> SYSCHK_IP_PING_ZIEL");
        payload_[34] = Byte(number(1));
        payload_[35] = Byte(number(2));
    } else if (group == 8) {
        payload_[34] = Byte(number(1, 0));
    }
    return !number.Refused();
}

// INBCHK_EVT_FLEX takes its values from the maintenance test block.
void Cfg_Daten_Fkt::BuildFlexibleEvent() {
    const std::array<std::uint32_t, 12> w = host_.MaintenanceTestBlock();
    // Bytes 34 to 37 are filled for every kind; after them w[0] chooses the layout, 1 filling
    // bytes 46, 47, 50 and 51, other values 48 and 49. SendHelpdeskRequest has zeroed the buffer,
    // so the bits kept by the masks are 0.
    payload_[34] = Byte(w[0]);
    payload_[35] = Byte(w[1]);
    payload_[36] = Byte(w[2]);
    // One less than w[3]: 1 becomes 0, and 0 wraps to 255. With w[1] other than 0 the byte is 0.
    payload_[37] = w[1] == 0 ? Byte(w[3] - 1) : 0;
    if (w[0] == 1) {
        LogLine("--> INBCHK_EVT_FLEX Line");
        payload_[46] = Byte(w[4]);
        payload_[47] = Byte(w[5]);
        // w[7] goes into the low six bits, so 0x45 leaves 0x05; the lowest bit of w[9] goes into
        // the top bit of byte 51, so 1 gives 0x80.
        payload_[50] = static_cast<std::uint8_t>((payload_[50] & ~0x3F) | (w[7] & 0x3F));
        payload_[51] = static_cast<std::uint8_t>((payload_[51] & 0x7F) | ((w[9] & 1) << 7));
    } else {
        LogLine(w[0] == 2 ? "--> INBCHK_EVT_FLEX Routine" : "--> INBCHK_EVT_FLEX System");
        payload_[48] = static_cast<std::uint8_t>((payload_[48] & ~0x0F) | (w[5] & 0x0F));
        payload_[49] = static_cast<std::uint8_t>((payload_[49] & 0x7F) | ((w[7] & 1) << 7));
    }
    LogLine("--> INBCHK_EVT_FLEX");
}

void Cfg_Daten_Fkt::SendHelpCall(int first, int second, const QString& text) {
    const std::string bytes = Utf8ToCp1252(text.toStdString()).substr(0, G::HelpCallTextMax);
    const std::optional<G::Frame> frame =
        G::HelpCall(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second), bytes);
    state_ = StateHelpCall;
    LogLine("--> BKMD_HELPCALL");
    SendFrame(*frame);
}

// ---------------------------------------------------------------------------------------------
// Replies

void Cfg_Daten_Fkt::HandleDataFrame(std::uint8_t command, std::span<const std::uint8_t> payload) {
    switch (command) {
    case 'f':
        HandleDataAccess(payload);
        break;
    case 'q':
        HandleHelpdeskReply(payload);
        break;
    case 's':
        HandleKeyResult(payload);
        break;
    case 't':
        HandleProviderList(payload);
        break;
    case 'u':
        HandleHelpdeskEnd();
        break;
    default:
        LogLine("default: Zweig kein gültiges Kommando " + QString::number(command));
        break;
    }
}

void Cfg_Daten_Fkt::HandleHelpdeskReply(std::span<const std::uint8_t> payload) {
    LogLine("<-- BMLD_HELPDESK");
    timers_.CfgData.SetInterval(ReplySupervisionMs);
    const std::optional<std::uint8_t> type = G::ParseHelpdeskReplyType(payload);
    if (!type) {
        return;
    }
    const std::string_view name = G::HelpdeskReplyName(*type);
    if (!name.empty()) {
        LogLine("<-- " + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    // The view may be missing. Replies that are only displayed in it are then dropped, while
    // HD_SYSTEM_INFO and HD_TEXT are still handled, as their handlers send the next request of the
    // session.
    HelpdeskView* view = host_.ServiceView();
    switch (*type) {
    case G::HD_SYSTEM_INFO:
        HandleSystemInfo(DecodeReply<R::SystemInfoRecord>(payload));
        break;
    case G::HD_TEXT:
        HandleTextReply(DecodeReply<R::TextRecord>(payload));
        break;
    case G::HD_STATUS_SYSTEM:
        if (view) {
            view->ShowSystemStatus(DecodeReply<R::SystemStatusRecord>(payload));
        }
        break;
    case G::HD_STATUS_GER:
    case G::HD_KONFIG_IO:
    case G::HD_KONFIG_IO_BER:
        if (view) {
            // A HD_KONFIG_IO of 73 bytes or less sets the record format to one above the device
            // version, 500 becoming 501. This must come before ShowDeviceIo, so that the view has
            // the format when it gets the record.
            if (*type == G::HD_KONFIG_IO && payload.size() <= 73) {
                view->SetRecordFormat(identity_.Version + 1);
            }
            view->ShowDeviceIo(payload, *type);
        }
        break;
    case G::HD_KONFIG_ZIELE:
        if (view) {
            view->ShowDestinationConfig(DecodeReply<R::DestinationRecord>(payload));
        }
        break;
    case G::HD_SYSCHK_RESP:
        if (view) {
            view->ShowSystemCheckResult(payload);
        }
        break;
    case G::HD_INBCHK_RESP:
        if (view) {
            view->ShowCommissioningResult(payload);
        }
        break;
    case G::HD_STATUS_IPDEV:
        if (view) {
            view->ShowIpDeviceStatus(payload);
        }
        break;
    case G::HD_ZAJ_MESS_RES:
        Post(WM_PORTHANGUP, 0);
        host_.ShowZajMeasurement(payload);
        break;
    default:
        break;
    }
}

// Writes a trace line and no more, and only at trace level 2; the handling of a short record does
// not depend on it.
void Cfg_Daten_Fkt::NoteRecordLength(const char* name, const R::RecordLength& length, std::size_t size) {
    if (length.Short && host_.TraceLevel() == ShortRecordTraceLevel) {
        LogLine(QString("<-- %1 zu kurz: %2 von %3 Bytes, der Rest gilt als 0")
                    .arg(name)
                    .arg(length.Received)
                    .arg(size));
    }
}

// Takes the service session on from the system information. An invalid record or a ConfigType of
// 12 or more ends the session; otherwise the view is filled and the version decides the next
// request.
void Cfg_Daten_Fkt::HandleSystemInfo(const R::SystemInfoRecord& record) {
    const bool valid = record.Valid;
    HelpdeskView* view = host_.ServiceView();
    if (!valid || identity_.ConfigType >= UnknownConfigType) {
        Post(WM_PORTHANGUP, 0);
        host_.ShowMessageBox(valid ? host_.UnknownTypeText() : Text("MsgHelpDskError"), true);
        if (view) {
            view->EnableCommands(false);
            view->RestoreCaption();
        }
        Post(WM_PORTEND, 0);
        return;
    }
    if (view) {
        view->ShowSystemInfo(record, identity_.ConfigType, QString::fromLatin1(identity_.VersionText),
                             QString::number(identity_.Version), identity_.SubType);
    }
    // From version 424 the data request goes out and the function returns, so the text tables are
    // not asked for here; older devices begin with the line texts at index 0.
    if (identity_.Version >= DataRequestVersion) {
        jobKind_ = 23;
        LogLine("--> D_DATYP_KORVEL_PARA;DKMD_DAFCT_RD_REQ");
        SendDataFunction(G::D_DATYP_KORVEL_PARA, G::DKMD_DAFCT_RD_REQ);
        return;
    }
    LogLine("--> HD_SYSTEM_INFO;HDREQ_TEXT");
    textCounter_ = 0;
    SendHelpdeskRequest(G::HDREQ_TEXT, 0, TableLines);
}

// Lines, then ports, then virtual lines; a reply with no texts ends its table.
void Cfg_Daten_Fkt::HandleTextReply(const R::TextRecord& record) {
    if (HelpdeskView* view = host_.ServiceView()) {
        view->ShowText(record);
    }
    const int table = record.Kind;
    const int count = record.Count;
    // The sum of the texts received is the index to ask for next: replies of 64 line texts lead to
    // requests from 64, 128 and 192, and the fourth reaches 256 and moves on to the ports. The
    // tests for count > 0 keep an empty reply from asking for the same index for ever.
    textCounter_ += count;
    const int ports = identity_.Version >= PortTextVersion ? 152 : 128;
    if (table == TableLines) {
        LogLine("--> HD_TEXT;HDREQ_TEXT Linie");
        if (textCounter_ < LineTextCount && count > 0) {
            SendHelpdeskRequest(G::HDREQ_TEXT, textCounter_, TableLines);
        } else {
            textCounter_ = 0;
            SendHelpdeskRequest(G::HDREQ_TEXT, 0, TablePorts);
        }
    } else if (table == TablePorts) {
        LogLine("--> HD_TEXT;HDREQ_TEXT Port");
        if (textCounter_ < ports && count > 0) {
            SendHelpdeskRequest(G::HDREQ_TEXT, textCounter_, TablePorts);
        } else {
            textCounter_ = 0;
            // Devices below version 410 are not asked for virtual lines; the status request then
            // follows the ports directly.
            if (identity_.Version >= VirtualLineVersion) {
                SendHelpdeskRequest(G::HDREQ_TEXT, 0, TableVirtualLines);
            } else {
                StartServiceStatus();
            }
        }
    } else if (table == TableVirtualLines) {
        if (textCounter_ < VirtualLineTextCount && count > 0) {
            LogLine("--> HD_TEXT;HDREQ_TEXT VirtLinie");
            SendHelpdeskRequest(G::HDREQ_TEXT, textCounter_, TableVirtualLines);
        } else {
            StartServiceStatus();
        }
    }
}

void Cfg_Daten_Fkt::StartServiceStatus() {
    LogLine("--> HD_TEXT;HDREQ_STATUS_INFO;Start = 1,Abbruch = 0, AlertTrace = 1");
    // Becomes the type byte, 1 and 1. The 0 for second matters: another value would set
    // firmwareCounter_ to -1, and the acknowledgement would end the service session.
    SendHelpdeskRequest(G::HDREQ_STATUS_INFO, 1, 0, {"1"});
    host_.SessionCommand(ActionKeepAlive, 1);
}

void Cfg_Daten_Fkt::HandleHelpdeskEnd() {
    LogLine("<-- BMLD_HELPDESK_END");
    Post(WM_PORTHANGUP, 0);
    host_.ShowMessageBox(Text("MsgHlpDskRemote"), true);
    Post(WM_PORTEND, 1);
}

// Shows the result of the key test and lets the user decide whether the key is saved. An answer
// without a readable result, or with one not listed below, leaves the job open, as Finish is not
// called.
void Cfg_Daten_Fkt::HandleKeyResult(std::span<const std::uint8_t> payload) {
    LogLine("<-- BMLD_KEY_RESP");
    Show(Text("MsgKeyTest"));
    const std::optional<std::uint8_t> result = G::ParseKeyResult(payload);
    if (!result) {
        return;
    }
    const std::string_view name = G::KeyResultName(*result);
    if (!name.empty()) {
        LogLine("<-- " + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    switch (*result) {
    // A test that was not possible is treated like a valid key, with other texts: the user may
    // still have the key saved. On yes the job goes on with the FCT_SAVE_KEY request, on no it
    // ends here.
    case G::KCHK_KEY_VALID:
    case G::KCHK_NOT_POSSIBLE: {
        const bool valid = *result == G::KCHK_KEY_VALID;
        Show(Text(valid ? "MsgKeyOk" : "MsgKeyNotPossible"));
        if (host_.AskYesNo(Text(valid ? "MsgKeyLoad" : "MsgKeyNotPossibleLoad"))) {
            LogLine("--> FCT_SAVE_KEY");
            SendKeyRequest(G::FCT_SAVE_KEY, jobKind_ == 16 ? G::KEY_FORM_SHORT : G::KEY_FORM_TRANSMISSION);
        } else {
            Show(Text("MsgKeyNotStore"));
            Finish(1);
        }
        break;
    }
    case G::KCHK_KEY_UNKNOWN:
    case G::KCHK_KEY_WRONG:
        Show(Text(*result == G::KCHK_KEY_UNKNOWN ? "MsgKeyUnknown" : "MsgKeyWrong"));
        Finish(1);
        break;
    default:
        break;
    }
}

void Cfg_Daten_Fkt::HandleProviderList(std::span<const std::uint8_t> payload) {
    LogLine("<-- BMLD_GSM_PROVIDER_RESP");
    // A shorter answer reads as if zero-filled.
    std::array<std::uint8_t, ProviderReplySize> reply{};
    std::copy_n(payload.begin(), std::min(payload.size(), reply.size()), reply.begin());
    std::array<SessionHost::ProviderValue, ProviderEntries> entries;
    int stored = 0;
    for (std::size_t i = 0; i < ProviderEntries; ++i) {
        // Entry 0 starts at byte 1 and entry 7 at 1 + 7 * 22 = 155; that one ends at 176, just
        // before the closing bytes 177 and 178.
        const std::uint8_t* entry = &reply[1 + ProviderEntrySize * i];
        const QByteArray name = CutAtNul(std::span(entry + 1, ProviderNameSize));
        // An entry without a name stays as built, keeps its place in the table and is skipped in
        // the display below.
        if (!name.isEmpty()) {
            entries[i] = {entry[0], name, G::GetU32(entry + 18)};
        }
    }
    // stored grows only when the host took the table, so a refusal leads to MsgProvNotLoaded even
    // if the reply held names.
    if (host_.StoreProviderTable(entries, reply[177], reply[178])) {
        for (const SessionHost::ProviderValue& entry : entries) {
            if (!entry.Name.isEmpty()) {
                ++stored;
                Show(QString::fromStdString(Cp1252ToUtf8(entry.Name.toStdString())) + ":\r  -> " +
                     host_.ProviderKindText(entry.Kind));
            }
        }
    }
    const int status = reply[0];
    // Status values 0 to 5 show a text of their own; a status of 0 adds no word on whether the
    // table was loaded. In service centre mode neither is shown, while the names above still are.
    if (!host_.ServiceCentreMode()) {
        if (status < 6) {
            Show(Text("Stat" + QString::number(status)));
        }
        if (status != 0) {
            Show(Text(stored > 0 ? "MsgProvLoaded" : "MsgProvNotLoaded"));
        }
    }
    Finish(1);
}
