/*
 * Turns what the session reports into lines of text. Messages and answered questions end up in
 * Show, which records them in order before printing, while fixed wording is looked up by key in
 * the language file. The constructor readies the trace and the announcement table before a session
 * can ask for them.
 */
#include "tools/korvel-link/LinkToolHost.h"

#include "common/LanguageTexts.h"
#include "common/Scrambler.h"

#include <QDateTime>

#include <cstdio>

namespace {

constexpr std::uint32_t NoAnnouncements = 0xFFFFFFFF;

} // namespace

LinkToolHost::LinkToolHost(const QString& folder)
    : folder_(folder), trace_(folder.toStdString()), announcements_(std::make_unique<AnnouncementTable>()) {
    announcements_->Total = NoAnnouncements;
}

// The main window's texts.
QString LinkToolHost::MainText(const char* key) const {
    const LanguageTexts texts(LanguageFile().toStdString());
    return QString::fromStdString(texts.Text("MainForm", key));
}

QString LinkToolHost::FamilyMismatchText() const {
    return MainText("MsgBgFamilie");
}

QString LinkToolHost::UnsupportedJobText() const {
    return MainText("MsgAuftragNichtMoeglich");
}

QString LinkToolHost::UnknownTypeText() const {
    return MainText("MsgKonfigTypUnbekannt");
}

QString LinkToolHost::ReplacePlaceholder(const QString& text, const QString& placeholder,
                                         const QString& replacement) const {
    // Only the first match is replaced: "%s/%s" with "7" for "%s" gives at = 0 and the result
    // "7/%s".
    const qsizetype at = text.indexOf(placeholder);
    return at < 0 ? text : text.left(at) + replacement + text.mid(at + placeholder.size());
}

QByteArray LinkToolHost::ScrambleText(const QByteArray& text) const {
    return QByteArray::fromStdString(ScrambleBytes(text.toStdString()));
}

bool LinkToolHost::AskYesNo(const QString& text) {
    Show(text + (Answer ? " -> Ja" : " -> Nein"));
    return Answer;
}

void LinkToolHost::SendDeviceClock() {
    // Calling an empty std::function throws, so a host without a handler sends no clock.
    if (OnClock) {
        OnClock();
    }
}

void LinkToolHost::Show(const QString& text) {
    // Recorded even with Echo off, because Send derives its exit code from finding the acceptance
    // text here as a whole entry.
    Shown << text;
    if (Echo) {
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    }
}
