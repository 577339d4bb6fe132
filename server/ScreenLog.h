#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The last 50 log lines the window shows, line 0 the newest. Any thread may add a line; the
// window is told through the repaint request, at most once until it has taken the lines.
class ScreenLog {
public:
    static constexpr int LineCount = 50;
    static constexpr std::size_t LineLengthMax = 255;

    // Cuts the text to 255 bytes, turns CR and LF into blanks and puts it on top.
    void Show(const std::string& text);
    // The lines, newest first; clears the pending repaint request.
    std::vector<std::string> TakeLines();
    // The lines shown since the last call, oldest first, taken in one step: at most LineCount
    // (older ones have left the log).
    std::vector<std::string> TakeNewLines();
    // Called, under the screen log's lock, when lines have changed; must only post.
    void SetRepaintRequest(std::function<void()> request);

private:
    // The line `age` lines older than the newest (0: the newest).
    const std::string& Line(int age) const;

    std::mutex lock_;
    // A ring: the newest line at newest_, older ones behind it.
    std::vector<std::string> lines_ = std::vector<std::string>(LineCount);
    int newest_ = 0;
    std::function<void()> repaintRequest_;
    bool repaintPending_ = false;
    int newLines_ = 0;
};

extern ScreenLog gScreenLog;

// Puts one line into the screen log and has the window repainted.
void ShowLogLine(const std::string& text);
