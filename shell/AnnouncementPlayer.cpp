/*
 * Plays one announcement file at a time through Qt Multimedia, or stands in with an implementation
 * that only remembers the file name when the build lacks it. The Qt objects sit in a Backend that
 * the first SetFileName creates; until then playing is refused and the mode is NotReady. Later
 * calls reuse that Backend, and whether its source is empty decides if the player is ready.
 */
#include "shell/AnnouncementPlayer.h"

#ifdef KORVEL_HAVE_MULTIMEDIA
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QtGlobal>

namespace {

// The ffmpeg backend comes with Qt Multimedia itself; the GStreamer one fails without its plugins.
// A backend chosen in the environment stays.
void PreferSelfContainedBackend() {
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) {
        // Has to happen before the first QMediaPlayer exists, because Qt picks its backend then.
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }
}

} // namespace

struct AnnouncementPlayer::Backend {
    Backend() { player.setAudioOutput(&output); }

    // Declared before the player so that it is destroyed after it; the player holds a pointer to
    // it.
    QAudioOutput output;
    QMediaPlayer player;
};

bool AnnouncementPlayer::Available() {
    return true;
}

void AnnouncementPlayer::SetFileName(const QString& path) {
    fileName_ = path;
    if (!backend_) {
        PreferSelfContainedBackend();
        backend_ = std::make_unique<Backend>();
    }
    backend_->player.setSource(QUrl::fromLocalFile(path));
}

bool AnnouncementPlayer::Play() {
    if (!backend_ || backend_->player.source().isEmpty()) {
        return false;
    }
    backend_->player.play();
    return true;
}

void AnnouncementPlayer::Stop() {
    if (backend_) {
        backend_->player.stop();
    }
}

// Only the source is emptied. The Backend stays for the next SetFileName.
void AnnouncementPlayer::Close() {
    fileName_.clear();
    if (backend_) {
        backend_->player.setSource(QUrl());
    }
}

int AnnouncementPlayer::CurrentMode() const {
    if (!backend_ || backend_->player.source().isEmpty()) {
        return NotReady;
    }
    switch (backend_->player.playbackState()) {
    case QMediaPlayer::PlayingState:
        return Playing;
    case QMediaPlayer::PausedState:
        return Paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    // A player that is not running counts as Open while its file is still loading and as Stopped
    // afterwards.
    const QMediaPlayer::MediaStatus status = backend_->player.mediaStatus();
    return status == QMediaPlayer::LoadingMedia ? Open : Stopped;
}
#else
struct AnnouncementPlayer::Backend {};

bool AnnouncementPlayer::Available() {
    return false;
}

void AnnouncementPlayer::SetFileName(const QString& path) {
    fileName_ = path;
}

bool AnnouncementPlayer::Play() {
    return false;
}

void AnnouncementPlayer::Stop() {}

void AnnouncementPlayer::Close() {
    fileName_.clear();
}

int AnnouncementPlayer::CurrentMode() const {
    return NotReady;
}
#endif

AnnouncementPlayer::AnnouncementPlayer(QObject* parent) : QObject(parent) {}

// Defined here, where Backend is a complete type, as unique_ptr needs for deleting it.
AnnouncementPlayer::~AnnouncementPlayer() = default;
