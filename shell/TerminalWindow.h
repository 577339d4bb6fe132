#pragma once

#include <QString>

#include <array>
#include <cstdint>

// What the main window needs of the terminal window: its receive buffer, which the main window
// fills and flushes, its timers, showing and closing, and its text.
class TerminalWindow {
public:
    static constexpr int ReceiveBufferSize = 4096;
    // Modes of the window.
    static constexpr int ModeTerminal = 0;
    static constexpr int ModeHistory = 1;

    virtual ~TerminalWindow() = default;

    std::array<std::uint8_t, ReceiveBufferSize> ReceiveBuffer{};
    int ReceiveCount = 0;

    virtual bool IsShown() const = 0;
    // Sets the mode and shows the window.
    virtual void ShowInMode(int mode) = 0;
    // Shows the window in the mode it has.
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    // The end button's close sequence.
    virtual void ButtonAbbClick() = 0;

    virtual void RestartShowDataTimer() = 0;
    virtual void StartNoDataTimer() = 0;
    virtual void StopNoDataTimer() = 0;
    virtual bool NoDataTimerRunning() const = 0;
    virtual void RestartNoDataTimer() = 0;

    // The editor's last line; replacing it may add lines (at LF).
    virtual QString LastLine() const = 0;
    virtual void ReplaceLastLine(const QString& text) = 0;
    virtual void AppendText(const QString& text) = 0;
};
