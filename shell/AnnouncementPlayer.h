#pragma once

#include <QObject>
#include <QString>

#include <memory>

// The main window's media player for announcements. It plays through Qt Multimedia where the program
// was built with it; elsewhere it keeps the file name, stays not ready and reports playback as not
// available.
class AnnouncementPlayer : public QObject {
public:
    // Mode numbers as the stop logic tells them apart.
    enum Mode { NotReady = 0, Stopped = 1, Playing = 2, Recording = 3, Seeking = 4, Paused = 5, Open = 6 };

    explicit AnnouncementPlayer(QObject* parent = nullptr);
    ~AnnouncementPlayer() override;

    static bool Available();

    // Opens the file; the player is then stopped and ready to play.
    void SetFileName(const QString& path);
    QString FileName() const { return fileName_; }
    // False when there is no file or playback is not available.
    bool Play();
    void Stop();
    // Closes the file: the player is not ready until it gets a file again.
    void Close();
    int CurrentMode() const;

private:
    struct Backend;
    std::unique_ptr<Backend> backend_;
    QString fileName_;
};
