#include "server/ScreenLog.h"

#include <algorithm>

ScreenLog gScreenLog;

void ScreenLog::Show(const std::string& text) {
    std::string line = text.substr(0, LineLengthMax);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    std::lock_guard guard(lock_);
    std::rotate(lines_.rbegin(), lines_.rbegin() + 1, lines_.rend());
    lines_.front() = std::move(line);
    newLines_ = std::min(newLines_ + 1, LineCount);
    if (repaintRequest_ && !repaintPending_) {
        repaintPending_ = true;
        repaintRequest_();
    }
}

std::vector<std::string> ScreenLog::TakeLines() {
    std::lock_guard guard(lock_);
    repaintPending_ = false;
    return lines_;
}

std::vector<std::string> ScreenLog::TakeNewLines() {
    std::lock_guard guard(lock_);
    std::vector<std::string> lines(lines_.rend() - newLines_, lines_.rend());
    newLines_ = 0;
    return lines;
}

void ScreenLog::SetRepaintRequest(std::function<void()> request) {
    std::lock_guard guard(lock_);
    repaintRequest_ = std::move(request);
    repaintPending_ = false;
}

void ShowLogLine(const std::string& text) {
    gScreenLog.Show(text);
}
