#pragma once

#include "shell/DriveVolumes.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class ComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

// Copies customer files with the announcement WAV files they name between the data folder and
// another folder or drive.
class TFormExp_Imp : public QDialog {
    Q_OBJECT

public:
    using VolumeSource = std::function<std::vector<DriveVolume>()>;

    explicit TFormExp_Imp(QWidget* owner);

    // The drives offered after the home folder; null restores the mounted volumes.
    static void SetVolumeSource(VolumeSource source);

    void ButtonQuelleClick();
    void ButtonZielClick();
    void ButtonStartClick();
    void ButtonAbbClick();
    void ListBoxQuelleClick();
    void DriveComboBoxChange();
    void DirectoryListBoxChange();
    void RadioButtonExportClick();
    void RadioButtonImportClick();

    // The folder the folder list shows, with a trailing '/'.
    QString Directory() const { return directory_; }
    // Shows that folder in the folder list, as a user's choice there does.
    void SetDirectory(const QString& folder);

    QPushButton* ButtonQuelle = nullptr;
    QPushButton* ButtonZiel = nullptr;
    QPushButton* ButtonAbb = nullptr;
    QPushButton* ButtonStart = nullptr;
    QLabel* LabelKndQuelle = nullptr;
    QLabel* LabelVoQuelle = nullptr;
    QLabel* LabelKndZiel = nullptr;
    QLabel* LabelQuelle = nullptr;
    QLabel* LabelZiel = nullptr;
    QListWidget* ListBoxQuelle = nullptr;
    QListWidget* ListBoxVoQuelle = nullptr;
    QListWidget* ListBoxZiel = nullptr;
    ComboBox* DriveComboBox = nullptr;
    QListWidget* DirectoryListBox = nullptr;
    QListWidget* FileListBox = nullptr;
    QRadioButton* RadioButtonExport = nullptr;
    QRadioButton* RadioButtonImport = nullptr;

private:
    void BuildLayout();
    void ApplyTexts();
    void SetTargetControlsEnabled(bool enabled);
    void ClearLists();
    bool SourceChosen() const;
    // Lists the names of the file's announcement table and keeps them in the slots.
    void ListAnnouncements(const QString& path);
    void FillDriveList();
    void SelectDriveOf(const QString& folder);
    void FillFileList();
    // Yes when the target does not exist or the user allows overwriting it.
    bool MayOverwrite(const QString& target, bool& declined);
    void CopyAnnouncements(bool& declined);
    // The folder of the announcements that belong to customer files in `folder`.
    QString AnnouncementFolder(const QString& folder) const;
    QString LanguageText(const char* key) const;
    // The first removable drive, in place of the floppy drive; empty when there is none.
    QString FirstRemovableRoot() const;

    std::vector<DriveVolume> drives_;
    std::vector<std::string> announcementSlots_;
    QString directory_;
    QString initialFolder_;
};
