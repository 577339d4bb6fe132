/*
 * Runs the dialog that copies chosen configuration files into another folder, together with the
 * announcement sound files their name tables mention. Picking sources fills the source list and
 * enables the target controls; drive and folder choices then go through SetDirectory, and the
 * start button works through the source list. The two folder labels are working state as well as
 * display, because full paths are built from label text plus file name. The announcement slots are
 * refilled from each source file before its sounds are copied. Most target handling does nothing
 * while the source list is empty.
 */
#include "shell/Formexpimp.h"

#include "codec/AnnouncementNameTable.h"
#include "codec/AnnouncementTable.h"
#include "codec/ByteOrder.h"
#include "codec/ConfigFile.h"
#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <span>

namespace fs = std::filesystem;

namespace {

constexpr const char* Section = "ExpImp";
// Descriptions and patterns alternate, separated by bars; the patterns of one entry are separated
// by semicolons.
constexpr const char* SourceFilter = "Alle Kunden|*.IP;*.IPGSM;*.IPGPRS;*.GSM;*.UMTSGSM|Kunden(*.IP)|*.IP|"
                                     "Kunden(*.IPGSM)|*.IPGSM|Kunden(*.IPGPRS)|*.IPGPRS|Kunden(*.GSM)|*.GSM|"
                                     "Kunden(*.UMTSGSM)|*.UMTSGSM";
constexpr const char* TargetFilter =
    "Alle Kunden|*.IPGSM;*.IPGPRS|Kunden(*.IPGSM)|*.IPGSM|Kunden(*.IPGPRS)|*.IPGPRS";
// FillFileList splits this at the semicolons into separate name filters, so a space after a
// semicolon would become part of a pattern.
constexpr const char* FileMask =
    "*.WAV;*.ISDN;*.GSM;*.ISDNGSM;*.IP;*.ISDNIP;*.IPGSM;*.IPGPRS;*.PSTN;*.PSTNGSM;"
    "*.PSTNIP;*.UMTSGSM;*ISDNGPRS";

// Files of the types up to ISDN + GPRS written before this version have 21-byte names.
constexpr std::uint16_t WideNameVersion = 0x0405;
// Inclusive: type 8 can still have narrow names, type 9 cannot, whatever its version.
constexpr std::uint8_t LastNarrowNameType = 8;
constexpr std::size_t NarrowAnnouncementEntrySize = 21;
constexpr std::size_t ImageLengthOffset = 2;
constexpr std::size_t NameTableGap = 2; // the two zero bytes after the image

// Shared by all instances and read while a dialog is being constructed, so a replacement must be
// set before the dialog is created.
TFormExp_Imp::VolumeSource volumeSource = MountedDriveVolumes;

fs::path PathOf(const QString& path) {
    return fs::path(path.toStdString());
}

// Folders are joined to file names by plain concatenation, so they need the closing slash:
// "/media/a" becomes "/media/a/", while "/" stays as it is.
QString WithSlash(const QString& folder) {
    return folder.endsWith('/') ? folder : folder + '/';
}

// Keeps the closing slash: "/data/a.IP" gives "/data/". Without any slash lastIndexOf returns -1,
// so the result is empty.
QString FolderOf(const QString& path) {
    return path.left(path.lastIndexOf('/') + 1);
}

// The 256 names of the file's announcement table; names that are not plain are empty.
std::vector<std::string> ReadAnnouncementNames(const QString& path) {
    std::string file;
    if (!ReadWholeFile(PathOf(path), file)) {
        // An unreadable file yields a full set of empty names, so callers can treat it like a file
        // without announcements.
        return std::vector<std::string>(DeviceAnnouncementCount);
    }
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()),
                                              file.size());
    // The table position depends on the image length stored in the file: a length of 1000 puts the
    // table at byte 1002.
    const std::size_t tableStart = GetU16(bytes, ImageLengthOffset) + NameTableGap;
    // Both conditions must hold: type 8 with version 0x0404 is narrow, but type 8 with 0x0405 and
    // type 9 with 0x0404 are wide. A wrong entry size would shift every name after the first.
    const bool narrow = GetU8(bytes, ConfigFile::ConfigTypeOffset) <= LastNarrowNameType &&
                        GetU16(bytes, ConfigFile::VersionOffset) < WideNameVersion;
    // The stored length may point past the end of a short file, and subspan with an offset beyond
    // the size is undefined, hence the empty span.
    const auto table =
        tableStart < bytes.size() ? bytes.subspan(tableStart) : std::span<const std::uint8_t>();
    return CopyAnnouncementNames(table, narrow ? NarrowAnnouncementEntrySize : AnnouncementEntrySize);
}

// A failed copy is not reported.
void CopyFileOver(const fs::path& from, const fs::path& to) {
    std::string bytes;
    // The source is read completely before the target is touched, so an unreadable source leaves
    // an existing target as it was.
    if (ReadWholeFile(from, bytes)) {
        WriteFileAtomically(to, bytes);
    }
}

// A configuration holds passwords: its copy is the owner's only, whatever the file it replaces.
void CopyConfigurationOver(const fs::path& from, const fs::path& to) {
    std::string bytes;
    if (ReadWholeFile(from, bytes)) {
        WriteOwnerOnlyFileAtomically(to, bytes);
    }
}

} // namespace

TFormExp_Imp::TFormExp_Imp(QWidget* owner)
    : QDialog(owner), announcementSlots_(DeviceAnnouncementCount), initialFolder_(MainWindow->DataFolder()) {
    setObjectName("FormExp_Imp");
    BuildLayout();
    ApplyTexts();
    FillDriveList();
    // The source list is still empty here, so this fills only the folder tree; the target label
    // and the file list stay empty until sources are chosen.
    SetDirectory(HomeDriveVolume().RootPath);
    SetTargetControlsEnabled(false);
    ButtonZiel->setEnabled(false);
    ButtonStart->setEnabled(false);

    // Handlers are connected after the controls have been filled, so the initial filling cannot
    // trigger them.
    connect(ButtonQuelle, &QPushButton::clicked, this, &TFormExp_Imp::ButtonQuelleClick);
    connect(ButtonZiel, &QPushButton::clicked, this, &TFormExp_Imp::ButtonZielClick);
    connect(ButtonStart, &QPushButton::clicked, this, &TFormExp_Imp::ButtonStartClick);
    connect(ButtonAbb, &QPushButton::clicked, this, &TFormExp_Imp::ButtonAbbClick);
    connect(ListBoxQuelle, &QListWidget::itemClicked, this, &TFormExp_Imp::ListBoxQuelleClick);
    // The visible text is indented and holds only one path part, so the full path comes from the
    // item data. It is copied into a QString first, because SetDirectory clears the list and
    // deletes the item.
    connect(DirectoryListBox, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { SetDirectory(item->data(Qt::UserRole).toString()); });
    connect(RadioButtonExport, &QRadioButton::clicked, this, &TFormExp_Imp::RadioButtonExportClick);
    connect(RadioButtonImport, &QRadioButton::clicked, this, &TFormExp_Imp::RadioButtonImportClick);
    DriveComboBox->OnChange = [this](QWidget*) { DriveComboBoxChange(); };
}

// An empty source restores the mounted drives, so FillDriveList always has something to call.
void TFormExp_Imp::SetVolumeSource(VolumeSource source) {
    volumeSource = source ? std::move(source) : MountedDriveVolumes;
}

void TFormExp_Imp::BuildLayout() {
    ButtonQuelle = NewControl<QPushButton>(this, "ButtonQuelle");
    ButtonZiel = NewControl<QPushButton>(this, "ButtonZiel");
    ButtonAbb = NewControl<QPushButton>(this, "ButtonAbb");
    ButtonStart = NewControl<QPushButton>(this, "ButtonStart");
    LabelKndQuelle = NewControl<QLabel>(this, "LabelKndQuelle");
    LabelVoQuelle = NewControl<QLabel>(this, "LabelVoQuelle");
    LabelKndZiel = NewControl<QLabel>(this, "LabelKndZiel");
    LabelQuelle = NewControl<QLabel>(this, "LabelQuelle");
    LabelZiel = NewControl<QLabel>(this, "LabelZiel");
    ListBoxQuelle = NewControl<QListWidget>(this, "ListBoxQuelle");
    ListBoxVoQuelle = NewControl<QListWidget>(this, "ListBoxVoQuelle");
    ListBoxZiel = NewControl<QListWidget>(this, "ListBoxZiel");
    DriveComboBox = NewControl<ComboBox>(this, "DriveComboBox");
    DirectoryListBox = NewControl<QListWidget>(this, "DirectoryListBox");
    FileListBox = NewControl<QListWidget>(this, "FileListBox");
    RadioButtonExport = NewControl<QRadioButton>(this, "RadioButtonExport");
    RadioButtonImport = NewControl<QRadioButton>(this, "RadioButtonImport");

    resize(600, 420);
    LabelKndQuelle->setGeometry(8, 8, 190, 16);
    LabelQuelle->setGeometry(8, 26, 190, 16);
    ListBoxQuelle->setGeometry(8, 44, 190, 150);
    LabelVoQuelle->setGeometry(8, 202, 190, 16);
    ListBoxVoQuelle->setGeometry(8, 220, 190, 150);
    LabelKndZiel->setGeometry(210, 8, 380, 16);
    LabelZiel->setGeometry(210, 26, 380, 16);
    DriveComboBox->setGeometry(210, 44, 380, 22);
    DirectoryListBox->setGeometry(210, 72, 185, 298);
    FileListBox->setGeometry(405, 72, 185, 298);
    ListBoxZiel->setGeometry(405, 72, 185, 298);
    ButtonQuelle->setGeometry(8, 382, 100, 27);
    ButtonZiel->setGeometry(116, 382, 100, 27);
    ButtonStart->setGeometry(382, 382, 100, 27);
    ButtonAbb->setGeometry(490, 382, 100, 27);
    RadioButtonExport->setGeometry(224, 382, 70, 20);
    RadioButtonImport->setGeometry(300, 382, 70, 20);
    // ListBoxZiel has the same rectangle as FileListBox, so only one of the two can be shown at a
    // time. The hidden controls still exist and are used by the handlers.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{ListBoxZiel, ButtonZiel, RadioButtonExport, RadioButtonImport}) {
        hidden->setVisible(false);
    }
    RadioButtonExport->setChecked(true);
}

void TFormExp_Imp::ApplyTexts() {
    setWindowTitle(LanguageText("FormName"));
    ButtonAbb->setText(LanguageText("ButtonAbbruch"));
    // The object name doubles as the key in the language file, so renaming a control in
    // BuildLayout also changes which text it looks up. The property is used because buttons and
    // labels share no common text setter.
    for (QWidget* control :
         std::initializer_list<QWidget*>{ButtonQuelle, ButtonZiel, ButtonStart, LabelKndQuelle, LabelVoQuelle,
                                         LabelKndZiel, RadioButtonExport, RadioButtonImport}) {
        control->setProperty("text", LanguageText(control->objectName().toLatin1().constData()));
    }
}

// The language file path is asked for on each call, so a changed path takes effect with the next
// text.
QString TFormExp_Imp::LanguageText(const char* key) const {
    return QString::fromStdString(LanguageTexts(MainForm->LanguageFilePath()).TextLines(Section, key));
}

void TFormExp_Imp::SetTargetControlsEnabled(bool enabled) {
    // Colours come from the application palette, not from the control, whose own Base colour may
    // already have been replaced; this way enabling restores the normal background.
    const QPalette& colours = QApplication::palette();
    for (QWidget* control : std::initializer_list<QWidget*>{DriveComboBox, DirectoryListBox, FileListBox}) {
        control->setEnabled(enabled);
        QPalette palette = control->palette();
        palette.setColor(QPalette::Base, colours.color(enabled ? QPalette::Base : QPalette::Button));
        control->setPalette(palette);
    }
}

void TFormExp_Imp::ClearLists() {
    ListBoxQuelle->clear();
    ListBoxVoQuelle->clear();
    ListBoxZiel->clear();
}

bool TFormExp_Imp::SourceChosen() const {
    return ListBoxQuelle->count() > 0;
}

void TFormExp_Imp::ButtonQuelleClick() {
    const QStringList files = Dialogs::OpenFileNames(this, {}, initialFolder_, SourceFilter);
    // A cancelled selection also drops the earlier sources. The start button and target controls
    // are switched off here only if no target folder has been shown yet.
    if (files.isEmpty()) {
        ClearLists();
        if (LabelZiel->text().isEmpty()) {
            ButtonStart->setEnabled(false);
            SetTargetControlsEnabled(false);
        }
        ButtonZiel->setEnabled(false);
        return;
    }
    // One folder is kept for the whole selection and the list holds bare names, so the path of
    // each file is rebuilt as label plus name.
    LabelQuelle->setText(FolderOf(files.front()));
    ListBoxQuelle->clear();
    for (const QString& file : files) {
        ListBoxQuelle->addItem(QFileInfo(file).fileName());
    }
    ButtonZiel->setEnabled(true);
    ButtonStart->setEnabled(true);
    SetTargetControlsEnabled(true);
    // Only the first file's announcements are shown at this point; clicking another source shows
    // that file's. The source list must be filled before SetDirectory below, which otherwise
    // leaves the target label and file list alone.
    ListAnnouncements(files.front());
    SelectDriveOf(LabelQuelle->text());
    SetDirectory(MainWindow->DataFolder());
}

void TFormExp_Imp::ListBoxQuelleClick() {
    if (const QListWidgetItem* item = ListBoxQuelle->currentItem()) {
        ListAnnouncements(LabelQuelle->text() + item->text());
    }
}

// The slots keep the empty names, while the list box shows only the used ones. CopyAnnouncements
// relies on that same skipping to find the matching row.
void TFormExp_Imp::ListAnnouncements(const QString& path) {
    ListBoxVoQuelle->clear();
    announcementSlots_ = ReadAnnouncementNames(path);
    for (const std::string& name : announcementSlots_) {
        if (!name.empty()) {
            // Only the displayed text is converted; the slots keep the bytes from the file, and
            // the sound file paths are built from those.
            ListBoxVoQuelle->addItem(QString::fromStdString(Cp1252ToUtf8(name)));
        }
    }
}

void TFormExp_Imp::FillDriveList() {
    // The combo box index is used directly as an index into drives_, so both must keep the same
    // order. The home entry comes first, which makes index 0 valid even without any mounted
    // volume.
    drives_ = {HomeDriveVolume()};
    const std::vector<DriveVolume> volumes = volumeSource();
    drives_.insert(drives_.end(), volumes.begin(), volumes.end());
    QStringList items;
    for (const DriveVolume& drive : drives_) {
        items << (drive.Name.isEmpty() ? drive.RootPath : drive.RootPath + " [" + drive.Name + "]");
    }
    DriveComboBox->SetItems(items);
    DriveComboBox->SetItemIndex(0);
}

// The drive whose root is the longest start of the folder.
void TFormExp_Imp::SelectDriveOf(const QString& folder) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(drives_.size()); ++i) {
        const QString& root = drives_[static_cast<std::size_t>(i)].RootPath;
        // With roots "/" and "/media/usb", the folder "/media/usb/x/" matches both and the longer
        // one wins. Of equally long roots the first is kept, and without a match the selection
        // stays unchanged.
        if (folder.startsWith(root) &&
            (best < 0 || root.size() > drives_[static_cast<std::size_t>(best)].RootPath.size())) {
            best = i;
        }
    }
    if (best >= 0) {
        DriveComboBox->SetItemIndex(best);
    }
}

void TFormExp_Imp::DriveComboBoxChange() {
    const int index = DriveComboBox->ItemIndex();
    if (!SourceChosen() || index < 0) {
        return;
    }
    const DriveVolume& drive = drives_[static_cast<std::size_t>(index)];
    if (!IsUsableDrive(drive)) {
        Dialogs::Message(this, LanguageText("MsgLWError"), windowTitle(), MsgButtons::Ok, MsgIcon::Error);
        // The folder has not changed, so the combo box goes back to the drive that holds it.
        SelectDriveOf(directory_);
        return;
    }
    SetDirectory(drive.RootPath);
}

// The folder's ancestors from the root down, then its subfolders, each entry holding its path.
void TFormExp_Imp::SetDirectory(const QString& folder) {
    directory_ = WithSlash(folder);
    DirectoryListBox->clear();
    // For "/home/a/" the parts are "home" and "a", giving entries "/", "/home/" and "/home/a/" at
    // depths 0 to 2; subfolders follow at depth 3.
    const QStringList parts = directory_.split('/', Qt::SkipEmptyParts);
    QString path = "/";
    const auto addEntry = [this](const QString& text, const QString& entryPath, int depth) {
        // Passing the list box as parent appends the item and hands over its ownership.
        auto* item = new QListWidgetItem(QString(depth * 2, ' ') + text, DirectoryListBox);
        item->setData(Qt::UserRole, entryPath);
    };
    addEntry("/", path, 0);
    for (int depth = 0; depth < parts.size(); ++depth) {
        path += parts[depth] + "/";
        addEntry(parts[depth], path, depth + 1);
    }
    // Done before the subfolders are added, while the last row is still the folder itself.
    DirectoryListBox->setCurrentRow(DirectoryListBox->count() - 1);
    for (const QString& sub : QDir(directory_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        addEntry(sub, directory_ + sub + "/", static_cast<int>(parts.size()) + 1);
    }
    DirectoryListBoxChange();
}

void TFormExp_Imp::DirectoryListBoxChange() {
    if (!SourceChosen()) {
        return;
    }
    LabelZiel->setText(directory_);
    FillFileList();
}

void TFormExp_Imp::FillFileList() {
    FileListBox->clear();
    FileListBox->addItems(QDir(directory_).entryList(QString(FileMask).split(';'), QDir::Files, QDir::Name));
}

// Sounds belonging to the data folder live in a separate folder under the program directory; in
// any other folder they lie beside the configurations. Case is ignored in the comparison.
QString TFormExp_Imp::AnnouncementFolder(const QString& folder) const {
    if (folder.compare(MainWindow->DataFolder(), Qt::CaseInsensitive) == 0) {
        return MainForm->ProgramDirectory + AnnouncementFolderName + "/";
    }
    return folder;
}

// A target that does not exist needs no question and leaves declined untouched; otherwise the
// answer is written to it.
bool TFormExp_Imp::MayOverwrite(const QString& target, bool& declined) {
    if (!QFileInfo::exists(target)) {
        return true;
    }
    declined = Dialogs::Message(this, target + LanguageText("MsgDateiCopy"), windowTitle(), MsgButtons::YesNo,
                                MsgIcon::Question) == MsgResult::No;
    return !declined;
}

void TFormExp_Imp::ButtonStartClick() {
    ListBoxZiel->clear();
    announcementSlots_.assign(DeviceAnnouncementCount, {});
    LabelZiel->setText(directory_);
    // With equal folders each file would be copied onto itself, so nothing is started.
    if (LabelQuelle->text() == LabelZiel->text()) {
        Dialogs::Message(this, LanguageText("MsgQuellZielGleich"), windowTitle(), MsgButtons::Ok,
                         MsgIcon::Warning);
        return;
    }
    bool declined = false;
    for (int row = 0; row < ListBoxQuelle->count(); ++row) {
        const QString name = ListBoxQuelle->item(row)->text();
        const QString source = LabelQuelle->text() + name;
        const QString target = LabelZiel->text() + name;
        ListBoxZiel->addItem(name);
        // Moves the highlight along as progress. Setting the row in code does not emit
        // itemClicked, so ListBoxQuelleClick does not run here.
        ListBoxQuelle->setCurrentRow(row);
        // Refusing a configuration also skips its announcements; the loop then goes on with the
        // next source.
        if (!MayOverwrite(target, declined)) {
            continue;
        }
        CopyConfigurationOver(PathOf(source), PathOf(target));
        // Loads the slots that CopyAnnouncements reads next, so this call has to come first.
        ListAnnouncements(source);
        CopyAnnouncements(declined);
        announcementSlots_.assign(DeviceAnnouncementCount, {});
    }
    FillFileList();
    if (!declined) {
        Dialogs::Message(this, LanguageText("MsgCopyOk"), windowTitle(), MsgButtons::Ok,
                         MsgIcon::Information);
    }
}

// Names that are not plain never reach this point, and every path stays inside its folder.
void TFormExp_Imp::CopyAnnouncements(bool& declined) {
    const fs::path sourceFolder = PathOf(AnnouncementFolder(LabelQuelle->text()));
    const fs::path targetFolder = PathOf(AnnouncementFolder(LabelZiel->text()));
    int row = 0;
    for (const std::string& name : announcementSlots_) {
        if (name.empty()) {
            continue;
        }
        // The row counts only used names: slots "a", empty, "b" map to rows 0 and 1. It advances
        // before the checks below, so a skipped sound does not shift the later rows.
        ListBoxVoQuelle->setCurrentRow(row++);
        const auto source = AnnouncementFilePath(sourceFolder, name, AnnouncementWavExtension);
        const auto target = AnnouncementFilePath(targetFolder, name, AnnouncementWavExtension);
        // The path checks come first, so the user is asked only about a name that gave a path in
        // both folders.
        if (!source || !target || !MayOverwrite(QString::fromStdString(target->string()), declined)) {
            continue;
        }
        CopyFileOver(*source, *target);
        MainForm->LogLine("Quelle:" + QString::fromStdString(source->string()) + "----" +
                          "Ziel:" + QString::fromStdString(target->string()));
    }
}

void TFormExp_Imp::ButtonAbbClick() {
    reject();
}

// Export reads from the data folder and aims at the first removable drive; RadioButtonImportClick
// swaps the two. Both empty the lists, so sources must be chosen again.
void TFormExp_Imp::RadioButtonExportClick() {
    initialFolder_ = MainWindow->DataFolder();
    LabelQuelle->setText(initialFolder_);
    LabelZiel->setText(FirstRemovableRoot());
    ClearLists();
    ButtonZiel->setEnabled(false);
}

void TFormExp_Imp::RadioButtonImportClick() {
    initialFolder_ = FirstRemovableRoot();
    LabelQuelle->setText(initialFolder_);
    LabelZiel->setText(MainWindow->DataFolder());
    ClearLists();
    ButtonZiel->setEnabled(false);
}

void TFormExp_Imp::ButtonZielClick() {
    if (!SourceChosen()) {
        return;
    }
    // The first source name is only a suggestion. Just the folder of the answer is kept, because
    // copies keep the names of their sources.
    const QString chosen =
        Dialogs::SaveFileName(this, {}, LabelZiel->text(), TargetFilter, ListBoxQuelle->item(0)->text());
    if (chosen.isEmpty()) {
        return;
    }
    LabelZiel->setText(FolderOf(chosen));
    ButtonStart->setEnabled(true);
    ListBoxZiel->clear();
}

// Takes the first match in the order of drives_; without a removable drive the result is an empty
// string, which then also empties the label it is assigned to.
QString TFormExp_Imp::FirstRemovableRoot() const {
    for (const DriveVolume& drive : drives_) {
        if (drive.VolumeKind == DriveVolume::Kind::Removable) {
            return drive.RootPath;
        }
    }
    return {};
}
