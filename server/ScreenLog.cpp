/*
 * Keeps recent log lines in a ring that any thread can fill and the window empties. Show stores a
 * line and asks for a repaint; TakeLines hands out the full picture and allows the next request,
 * while TakeNewLines tracks separately what has not been fetched.
 */
#include "server/ScreenLog.h"

#include <algorithm>

ScreenLog gScreenLog;

void ScreenLog::Show(const std::string& text) {
    std::string line = text.substr(0, LineLengthMax);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    std::lock_guard guard(lock_);
    // The ring is filled backwards, from 0 to 49 to 48, so adding an age to newest_ leads to older
    // lines.
    newest_ = (newest_ + LineCount - 1) % LineCount;
    lines_[static_cast<std::size_t>(newest_)] = std::move(line);
    newLines_ = std::min(newLines_ + 1, LineCount);
    if (repaintRequest_ && !repaintPending_) {
        repaintPending_ = true;
        repaintRequest_();
    }
}

std::vector<std::string> ScreenLog::TakeLines() {
    std::lock_guard guard(lock_);
    repaintPending_ = false;
    std::vector<std::string> lines;
    lines.reserve(LineCount);
    for (int i = 0; i < LineCount; ++i) {
        lines.push_back(Line(i));
    }
    return lines;
}

std::vector<std::string> ScreenLog::TakeNewLines() {
    std::lock_guard guard(lock_);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(newLines_));
    // With 3 new lines the ages run 2, 1, 0, which gives oldest first.
    for (int i = newLines_ - 1; i >= 0; --i) {
        lines.push_back(Line(i));
    }
    newLines_ = 0;
    return lines;
}

const std::string& ScreenLog::Line(int age) const {
    return lines_[static_cast<std::size_t>((newest_ + age) % LineCount)];
}

void ScreenLog::SetRepaintRequest(std::function<void()> request) {
    std::lock_guard guard(lock_);
    repaintRequest_ = std::move(request);
    repaintPending_ = false;
}

void ShowLogLine(const std::string& text) {
    gScreenLog.Show(text);
}
