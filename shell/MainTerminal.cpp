// Device text on its way to the terminal window or the service view's log, and the terminal
// window's life.

#include "shell/Main.h"

#include "common/Cp1252.h"
#include "link/HelpdeskView.h"
#include "shell/Globalfkt.h"
#include "shell/TerminalWindow.h"
#include "shell/TransferWindow.h"

namespace {

constexpr int FlushAtBlockEnd = 1000;
constexpr int ServiceViewDisplayMs = 500;
// The device's echo of a backspace: it changes nothing.
constexpr char EchoedBackspace[] = "\b \b";

// A fixed set, not a threshold: levels 6 to 8 log no terminal text.
bool LogsTerminalText(int level) {
    return level == 4 || level == 5 || level == 9;
}

} // namespace

void TMainForm::PassTerminalByte(std::uint8_t byte, int index, int count) {
    TerminalWindow* terminal = TerminalForm;
    if (!terminal) {
        return;
    }
    // Zero bytes are not stored, but one that ends a block still reaches the flush test below.
    if (byte != 0) {
        HelpdeskView* view = ServiceViewWindow;
        const bool shown = terminal->IsShown();
        // A full buffer that has nowhere to go keeps what it holds.
        if ((!view && !shown) || terminal->ReceiveCount >= TerminalWindow::ReceiveBufferSize) {
            return;
        }
        terminal->ReceiveBuffer[terminal->ReceiveCount++] = byte;
        terminal->RestartShowDataTimer();
        // Only prolongs a timer that already runs; nothing here starts it.
        if (shown && terminal->NoDataTimerRunning() && !TerminalRedirected) {
            terminal->RestartNoDataTimer();
        }
        if (view && !shown) {
            view->SetDisplayTimer(ServiceViewDisplayMs);
        }
    }
    // With 1001 bytes held, the last byte of a block flushes; 1000 stay buffered unless they fill
    // the buffer. A full buffer flushes at any byte of a block, which keeps the next index inside
    // ReceiveBuffer.
    const bool blockEnd = index + 1 == count && terminal->ReceiveCount > FlushAtBlockEnd;
    if (blockEnd || terminal->ReceiveCount >= TerminalWindow::ReceiveBufferSize) {
        FlushTerminalBuffer();
    }
}

void TMainForm::FlushTerminalBuffer() {
    TerminalWindow* terminal = TerminalForm;
    if (!terminal) {
        return;
    }
    HelpdeskView* view = ServiceViewWindow;
    const bool toTerminal = terminal->IsShown() && !TerminalRedirected;
    // With no place to show the text, the buffer stays as it is. Past this test view is set
    // whenever toTerminal is false, and the calls on view below rely on it.
    if (!toTerminal && !(view && view->IsShown())) {
        return;
    }
    QString line = toTerminal ? terminal->LastLine() : view->LastLogLine();
    const std::string_view buffered(reinterpret_cast<const char*>(terminal->ReceiveBuffer.data()),
                                    static_cast<std::size_t>(terminal->ReceiveCount));
    // The echo counts only when the buffer holds exactly those three bytes.
    QString text = buffered == EchoedBackspace ? QString() : QString::fromStdString(Cp1252ToUtf8(buffered));
    if (LogsTerminalText(TraceLevel()) && GlobalFkt) {
        GlobalFkt->LogMultiLineText("GetDataTerm:", text);
    }
    // A line end may be split over two flushes: abc\r followed by \ndef must join as abc\r\ndef,
    // while abc\r followed by def loses the \r and joins as abcdef.
    if (line.endsWith('\r') && !text.startsWith('\n')) {
        line.chop(1);
    }
    if (const qsizetype backspace = text.indexOf('\b'); backspace >= 0) {
        text.remove(backspace, 1);
    }
    if (line.isEmpty() && text.startsWith('\n')) {
        text.remove(0, 1);
    }
    LogTerminalText(text);
    if (toTerminal) {
        terminal->ReplaceLastLine(line + text);
    } else if (DatTransferWindow || ConversionCenterWindow) {
        if (DatTransferWindow && !DatTransferWindow->IsShown()) {
            view->ShowTextPage();
        }
        view->ReplaceLastLogLine(line + text);
    }
    terminal->ReceiveBuffer.fill(0);
    terminal->ReceiveCount = 0;
}

void TMainForm::CreateTerminalForm() {
    if (!TerminalForm && MakeTerminalWindow) {
        TerminalForm = MakeTerminalWindow(*this);
    }
}

void TMainForm::DeleteTerminalForm() {
    // The pointer is cleared before the destructor runs, so code reached from there finds no
    // terminal and returns at the null tests above.
    delete std::exchange(TerminalForm, nullptr);
}
