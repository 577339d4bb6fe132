#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QComboBox;
class QPushButton;
class TFrame_HlpDsk;

// The device debug trace dialog of the service view: one of the entries of KorvelDebug.ini for the
// device's configuration type is chosen and switched on in the device.
class TFormHlpdskDbg : public QDialog {
public:
    static constexpr int EntryCount = 100;
    static constexpr const char* FileName = "KorvelDebug.ini";

    TFormHlpdskDbg(TFrame_HlpDsk& owner, const QString& deviceType, const QString& path1, const QString& path2);

    struct Entry {
        int Module = 0;
        int Mask = 0;
    };
    QString Path1Text;
    QString Path2Text;
    int DeviceType = 0;
    // Record i belongs to list position i; record 0 is switched off.
    std::array<Entry, EntryCount + 1> Entries{};

    QComboBox* CoBoxDebug = nullptr;
    QPushButton* ButtonAktivieren = nullptr;
    QPushButton* ButtonAbbruch = nullptr;

    // Whether an entry's Typen value names the configuration type.
    static bool AppliesToType(const QString& types, int type);

    // The list position stored under Aktiv becomes the selection.
    void SelectStoredEntry();
    void ButtonAktivierenClick();
    void ButtonAbbruchClick();
    void FormHelp();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString SettingsPath() const;
    void ReadEntries();

    TFrame_HlpDsk& console_;
};
