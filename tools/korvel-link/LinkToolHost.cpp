#include "tools/korvel-link/LinkToolHost.h"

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

QString LinkToolHost::FamilyMismatchText() const {
    return "Gerätefamilie passt nicht:";
}

QString LinkToolHost::UnsupportedJobText() const {
    return "Auftrag vom Gerät nicht unterstützt";
}

QString LinkToolHost::UnknownTypeText() const {
    return "Unbekannter Konfigurationstyp";
}

QString LinkToolHost::ReplacePlaceholder(const QString& text, const QString& placeholder,
                                         const QString& replacement) const {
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
    if (OnClock) {
        OnClock();
    }
}

void LinkToolHost::Show(const QString& text) {
    Shown << text;
    if (Echo) {
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    }
}
