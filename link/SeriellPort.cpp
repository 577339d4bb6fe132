/*
 * Carries a session's bytes over a serial port and turns what happens on the line into messages
 * for the owner. Execute runs on the reader thread and queues each block to Deliver; a hang-up
 * takes the same queue, so it is handled behind the blocks already read. closed_ is shared by both
 * threads' work and decides whether queued calls still have an effect.
 */
#include "link/SeriellPort.h"

#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/TraceLog.h"
#include "link/SessionHost.h"
#include "link/SessionMessages.h"

#include <QMetaObject>

using namespace SessionMessages;

namespace {

bool TracesReceivedBlocks(int level) {
    return level == 5 || level == 6 || level == 9;
}

// One trace line per piece between CR LF, each with the prefix.
void LogMultiLineText(TraceLog& trace, const std::string& prefix, std::string_view text) {
    std::size_t start = 0;
    // The start may lie past the end when the text ends in a lone CR; the condition then ends the
    // loop before substr could throw.
    while (start <= text.size()) {
        const std::size_t cr = text.find('\r', start);
        const std::string_view piece = text.substr(start, cr == std::string_view::npos ? text.npos : cr - start);
        if (!piece.empty()) {
            trace.LogLine(prefix + std::string(piece));
        }
        if (cr == std::string_view::npos) {
            break;
        }
        start = cr + 2; // the LF after the CR
    }
}

} // namespace

SeriellPort::SeriellPort(SessionOwner& owner, SessionHost& host, const QString& portName, QObject* parent)
    : QObject(parent), owner_(owner), host_(host) {
    setObjectName("SeriellPort");
    // The texts are loaded before the port is opened, because OpenPort shows them on failure.
    const LanguageTexts texts(host.LanguageFile().toStdString());
    msgKeineCom_ = QString::fromStdString(texts.Text("CfgDatenFkt", "MsgKeineCom", "**"));
    msgInitComError_ = QString::fromStdString(texts.Text("CfgDatenFkt", "MsgInitComError", "**"));
    // On failure the owner gets its messages while this constructor is still running, and no
    // reader is started.
    if (OpenPort(portName)) {
        port_.StartReader([this](const std::uint8_t* data, std::size_t count) { Execute(data, count); },
                          [this] { QMetaObject::invokeMethod(this, [this] { LineHungUp(); }, Qt::QueuedConnection); });
    }
}

SeriellPort::~SeriellPort() {
    ClosePort();
}

bool SeriellPort::OpenPort(const QString& portName) {
    switch (port_.Open(portName.toStdString())) {
    case SerialPort::OpenResult::Opened:
        return true;
    case SerialPort::OpenResult::NotOpened:
        // Only a port that did not open posts a hang-up; refused settings lead straight to the end
        // message below.
        Post(WM_PORTHANGUP, 0);
        host_.ShowMessageBox(msgKeineCom_, true);
        break;
    case SerialPort::OpenResult::SettingsRefused:
        host_.ShowMessageBox(msgInitComError_, true);
        break;
    }
    Post(WM_PORTEND, 0);
    return false;
}

int SeriellPort::WriteBlock(const std::uint8_t* data, std::size_t count) {
    return static_cast<int>(port_.Write(data, count));
}

void SeriellPort::ClosePort() {
    // The exchange lets just the first caller close the port, so Disconnect, a hang-up and the
    // destructor may follow one another.
    if (closed_.exchange(true)) {
        return;
    }
    port_.Close();
}

void SeriellPort::SendData(const std::uint8_t* data, std::size_t count) {
    WriteBlock(data, count);
}

void SeriellPort::Disconnect() {
    ClosePort();
}

// Runs on the reader thread for every block read.
void SeriellPort::Execute(const std::uint8_t* data, std::size_t count) {
    TraceLog& trace = host_.Trace();
    const std::string_view bytes(reinterpret_cast<const char*>(data), count);
    if (TracesReceivedBlocks(trace.Level())) {
        LogMultiLineText(trace, "SerielVERB:", Cp1252ToUtf8(bytes));
    }
    // A copy of the bytes, since the block is delivered later on another thread, when the reader's
    // buffer may hold other data.
    const QByteArray block(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QMetaObject::invokeMethod(this, [this, block] { Deliver(block); }, Qt::QueuedConnection);
}

void SeriellPort::Deliver(const QByteArray& block) {
    if (!closed_) {
        Post(WM_PORTDATA, static_cast<int>(block.size()), block);
    }
}

// On the GUI thread, after every block read before the hang-up: the port is given up and the job ends.
void SeriellPort::LineHungUp() {
    // A port closed on purpose before this queued call ran has no hang-up to report.
    if (closed_) {
        return;
    }
    ClosePort();
    Post(WM_PORTHANGUP, 0);
    Post(WM_PORTEND, 0);
}

void SeriellPort::Post(int code, int wParam, const QByteArray& data) {
    owner_.HandleSessionMessage({code, wParam, data});
}
