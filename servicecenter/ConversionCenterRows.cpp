/*
 * Keeps the site table's rows in step with configuration files and opens the configuration that a
 * row names. A scan of the data folder opens each candidate file through the host, appends a row
 * and fills it from the loaded image. The working configuration is shared state: a file must be
 * open before a row is updated from it, and opening the next one replaces it. Writes go to the
 * cursor row of TableConVer, while TableSet serves to look for duplicate paths. The remaining code
 * checks a row before a transfer and arranges the main window's controls around it.
 */
#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "link/Cfgdatenfkt.h"
#include "model/ConfigImage.h"
#include "model/FieldText.h"
#include "model/OptionBlock.h"
#include "platform/dialogs/Dialogs.h"
#include "servicecenter/FormConversionCenter.h"
#include "servicecenter/ServiceCentreHost.h"
#include "servicecenter/table/SiteRowValues.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace {

// The order must match SavedPaths, because RefuseDuplicatePaths writes SavedPaths[i] back to
// PathFields[i].
constexpr int PathFields[4] = {ColRufnummer, ColWeg, ColRufnummer2, ColWeg2};
constexpr std::size_t SiteNameWidth = 20;
constexpr std::size_t SystemNameLimit = 70;
constexpr std::size_t TransferUserLimit = 20;
constexpr int ProgressWrap = 100;

// Table values are held in code page 1252 and Qt strings in Unicode, so text is converted before
// it is stored or compared. One character is one byte in that code page, so the width limits below
// cannot split a character.
std::string Cp1252(const QString& text) { return Utf8ToCp1252(text.toStdString()); }
QString Shown(const std::string& cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

// The default limit leaves out the array's last byte: a char[21] gives at most 20 characters. A
// limit passed in can shorten the text further.
template <std::size_t N> std::string FieldText(const char (&field)[N], std::size_t limit = N - 1) {
    return std::string(TextOf(field).substr(0, limit));
}

// Renames without replacing a file of the new name.
void MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    // link() fails when the new name exists, where rename() would replace that file. The old name
    // goes after the new one stands, so a failure leaves the file as it was.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
    }
}

} // namespace

void TFormConversion_Center::ShowProgressPanel(const QString& action) {
    host_.MainPicture()->repaint();
    host_.ActionProgressBar()->setMaximum(ProgressWrap);
    host_.ActionProgressBar()->setValue(0);
    host_.DataPanel()->setVisible(true);
    host_.ActionLabel()->setText(action);
    host_.ActionLabel()->setVisible(true);
    host_.DataSizeLabel()->setVisible(true);
}

void TFormConversion_Center::StepProgress(int count) {
    QProgressBar* bar = host_.ActionProgressBar();
    // The bar shows activity, not a share of the whole: it runs from 0 to 99, and the step that
    // would reach 100 sets it back to 0.
    bar->setValue(bar->value() + 1 >= ProgressWrap ? 0 : bar->value() + 1);
    host_.DataSizeLabel()->setText(QString::number(count));
    // The scan loop does not return to the event loop between files, so the panel has to be
    // painted at once.
    host_.DataPanel()->repaint();
}

void TFormConversion_Center::ButtonDatenScanClick() {
    host_.StoreActiveFrame();
    // The scan loads file after file into the working configuration, so open edits must be stored
    // or given up first.
    if (!host_.AskSaveChanges(0)) {
        return;
    }
    if (RefuseDuplicatePaths() || !Confirm(Text("MsgLoadDir"))) {
        return;
    }
    host_.SetChangeTracking(false);
    ScanCustomerFiles();
    host_.SetChangeTracking(true);
    TableConVer.First();
    RefreshGrid();
}

bool TFormConversion_Center::IsCandidateExtension(const QString& extension) const {
    // These two extensions count besides the twelve type texts. The comparison is case-sensitive.
    if (extension == "GSM" || extension == "IP") {
        return true;
    }
    for (int type = 0; type < 12; ++type) {
        if (extension == host_.TypeText(type)) {
            return true;
        }
    }
    return false;
}

// OpenRowConfiguration builds its path from the row's file name and type text, so a file whose
// extension differs from its type must be renamed to be found again.
void TFormConversion_Center::RenameCustomerFile(const QString& folder, const QString& stem, const QString& extension) {
    // The extension the loaded configuration's type gives; a file that has it keeps its name.
    const QString wanted = host_.TypeText(host_.WorkingConfiguration().SystemTypeWords.ConfigType);
    if (!wanted.isEmpty() && wanted != LanguageTexts::Missing && extension != wanted) {
        MoveWithoutReplacing((folder + stem + "." + extension).toStdString(),
                             (folder + stem + "." + wanted).toStdString());
    }
}

void TFormConversion_Center::ScanCustomerFiles() {
    const QString folder = host_.DataFolder();
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields an empty loop instead of an
    // exception. Names are collected first because the later loop renames files in this same
    // folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder.toStdString(), ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && !name.starts_with('.')) {
            names.push_back(name);
        }
    }
    // Directory order is unspecified; sorting settles which of two files with one stem gets the
    // row. Of A.GSM and A.IP, A.GSM is tried first, and once it has opened A.IP is skipped.
    std::sort(names.begin(), names.end());
    TableConVer.SetIndex(ColDateiname);
    TableConVer.First();
    std::unordered_set<std::string> stems = TableConVer.Values(ColDateiname);
    Table->HoldWrites();
    ShowProgressPanel(Text("MsgScanText"));
    int count = 0;
    for (const std::string& fileName : names) {
        StepProgress(++count);
        const QString name = QString::fromStdString(fileName);
        Trace("Aus Daten (HD) geladen:" + name);
        // The last point counts: "Nord.Ost.GSM" gives the stem "Nord.Ost" and the extension "GSM".
        const qsizetype point = name.lastIndexOf('.');
        if (point < 0) {
            continue;
        }
        const QString stem = name.left(point);
        const QString extension = name.mid(point + 1);
        if (!IsCandidateExtension(extension)) {
            continue;
        }
        if (stems.contains(Cp1252(stem))) {
            continue;
        }
        // Zero means the file opened. The row is appended after that, so a file that fails leaves
        // no empty row.
        if (host_.OpenConfigurationFile(folder + name) == 0) {
            TableConVer.Append();
            UpdateRowFromConfiguration(stem, 0);
            // The stem joins the set as the row holds it, so a later file of the same stem is
            // passed over.
            stems.insert(TableConVer.Value(ColDateiname));
            TableConVer.Post();
            RenameCustomerFile(folder, stem, extension);
        }
    }
    Table->ReleaseWrites();
    host_.ActionProgressBar()->setValue(0);
    host_.DataPanel()->setVisible(false);
    host_.DataSizeLabel()->clear();
    host_.ActionLabel()->clear();
}

// Fills the cursor row from the loaded image but does not post it. A given stem becomes the file
// name; an empty one means the image's own system name is used. Kind 1 also stores the transfer
// user, and kind 2 leaves an existing site name alone without asking.
void TFormConversion_Center::UpdateRowFromConfiguration(const QString& stem, int kind) {
    const ConfigImage& image = host_.WorkingConfiguration();
    const CustomerRecord& customer = host_.WorkingOptions().CustomerRecord;
    SiteCursor& row = TableConVer;
    row.Edit();
    bool newlyNamed = false;
    const std::string systemName = FieldText(image.SystemName);
    if (!stem.isEmpty()) {
        row.SetValue(ColDateiname, Cp1252(stem));
    } else if (row.Value(ColDateiname).empty() || row.Value(ColDateiname) != systemName) {
        row.SetValue(ColDateiname, systemName);
        newlyNamed = true;
    }
    Trace("Datei in DB (geladen):" + Shown(row.Value(ColDateiname)));
    const int type = image.SystemTypeWords.ConfigType;
    row.SetValue(ColQXTyp, Cp1252(host_.TypeText(type)));
    const DefaultPathNames paths = DefaultPathsOf(type);
    // Default paths fill empty columns and do not replace a path already entered.
    if (row.Value(ColWeg).empty()) {
        row.SetValue(ColWeg, paths.First);
    }
    if (row.Value(ColWeg2).empty()) {
        row.SetValue(ColWeg2, paths.Second);
    }
    row.SetValue(ColIPDongel, Cp1252(host_.IpTypeText(image.SystemTypeWords.ConfigSubType)));

    const std::string name = FieldText(customer.CustomerName, SystemNameLimit);
    const std::string name20 = name.substr(0, SiteNameWidth);
    if (row.Value(ColStandort).empty() && !name.empty()) {
        row.SetValue(ColStandort, name20);
    } else if (kind != 2 && !name.empty() && row.Value(ColStandort) != name) {
        // Read mode takes the new site name without asking. A customer name of 26 characters is
        // offered, and stored, as its first 20.
        const QString question = name.size() > SiteNameWidth ? Text("MsgDateiNameZulang") + " " + Shown(name20)
                                                             : Text("MsgStandortChange") + " " + Shown(name);
        if (ChBoxReadModus->isChecked() || Confirm(question)) {
            row.SetValue(ColStandort, name20);
        }
    }
    const std::string remoteNumber = FieldText(customer.RemoteAccessNumber, 20);
    if (row.Value(ColRufnummer).empty() && !remoteNumber.empty()) {
        row.SetValue(ColRufnummer, remoteNumber);
    }
    // A version of zero leaves the column's earlier value in place.
    if (image.ImageHeader.Version != 0) {
        row.SetValue(ColKorvVers, FormatVersionWord(image.ImageHeader.Version));
    }
    row.SetValue(ColDate, FormatTimeStamp(image.SystemTypeWords.TimeStamp));
    if (kind == 1) {
        row.SetValue(ColBearbeiter, FieldText(image.TransferUserText, TransferUserLimit));
    }
    FillDeviceData();
    if (newlyNamed) {
        // The active filter may still hold the old file name, which would hide the renamed row.
        row.SetFilter(CurrentRowFilter());
    }
}

std::vector<SiteCursor::Condition> TFormConversion_Center::CurrentRowFilter() const {
    // The file name is a condition in any case; a path joins when its number is filled. A row with
    // one number gives three conditions, a row with both gives five.
    std::vector<SiteCursor::Condition> filter = {{ColDateiname, TableConVer.Value(ColDateiname)}};
    for (const auto& [weg, nummer] : {std::pair{ColWeg, ColRufnummer}, std::pair{ColWeg2, ColRufnummer2}}) {
        if (!TableConVer.Value(nummer).empty()) {
            filter.emplace_back(weg, TableConVer.Value(weg));
            filter.emplace_back(nummer, TableConVer.Value(nummer));
        }
    }
    return filter;
}

void TFormConversion_Center::FillDeviceData() {
    const Cfg_Daten_Fkt* session = ActiveSession();
    // Without an identified device the columns keep what an earlier session stored.
    if (!session || session->Identity().Name.isEmpty()) {
        return;
    }
    const DeviceIdentification& device = session->Identity();
    TableConVer.SetValue(ColLWVers, FirmwareVersion(device.VersionMajor, device.VersionMinor, device.Version,
                                                    device.VersionText.toStdString(),
                                                    TableConVer.Value(ColLWVers)));
    const std::string serial = device.Name.left(8).toStdString();
    if (serial != "0") {
        TableConVer.SetValue(ColSerienNr, serial);
    }
}

void TFormConversion_Center::OpenRowConfiguration() {
    host_.ClearStoreError();
    ConfigImage& image = host_.WorkingConfiguration();
    // Taken before anything else can change it: if the user cancels saving, the cursor returns to
    // the row of the configuration that is still open.
    const QString remembered = Shown(FieldText(image.SystemName));
    host_.StoreActiveFrame();
    if (!host_.AskSaveChanges(0)) {
        Trace("ConvTool: Fkt: Open_Cfg Abbruch Speichern");
        LocateRow({ColDateiname, ColDateiname, ColDateiname}, {remembered, QString(), QString()});
        return;
    }
    const std::string stem = TableConVer.Value(ColDateiname);
    if (stem.empty()) {
        Trace("ConvTool: Fkt: Open_Cfg Kein Name");
        host_.CloseConfigurationView();
        return;
    }
    const QString path = host_.DataFolder() + Shown(stem) + "." + Shown(TableConVer.Value(ColQXTyp));
    if (host_.OpenConfigurationFile(path) != 0) {
        host_.CloseConfigurationView();
        return;
    }
    // The row's file name wins over the name inside the image, so that a later search by system
    // name finds this row.
    if (FieldText(image.SystemName) != stem) {
        SetText(image.SystemName, stem.substr(0, SystemNameLimit));
    }
    host_.ShowOpenedConfiguration();
    ShowPathMenuItems();
}

bool TFormConversion_Center::LocateRow(const std::array<int, 3>& fields, const std::array<QString, 3>& values) {
    std::vector<SiteCursor::Condition> conditions;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Empty values are left out, so a caller may search by fewer than three fields. If all are
        // empty nothing is searched and the result is false.
        if (!values[i].isEmpty()) {
            conditions.emplace_back(fields[i], Cp1252(values[i]));
        }
    }
    // The earlier setting is restored rather than switched on, since SetState calls this with
    // tracking already off.
    const bool tracking = host_.ChangeTrackingOn();
    host_.SetChangeTracking(false);
    const bool found = !conditions.empty() && TableConVer.Locate(conditions);
    ShowCursorRow();
    host_.SetChangeTracking(tracking);
    host_.ShowConfigurationTree();
    return found;
}

int TFormConversion_Center::CountDuplicatePaths() {
    const std::optional<std::size_t> current = TableConVer.RecordNumber();
    for (const auto& [weg, nummer] : {std::pair{ColWeg, ColRufnummer}, std::pair{ColWeg2, ColRufnummer2}}) {
        const std::string& path = TableConVer.Value(weg);
        const std::string& number = TableConVer.Value(nummer);
        // A path needs both way and number to be compared, so half-filled rows do not collide.
        if (path.empty() || number.empty()) {
            continue;
        }
        TableSet.SetFilter({{weg, path}, {nummer, number}});
        TableSet.SetFiltered(true);
        TableSet.First();
        if (TableSet.Count() > 0 && TableSet.RecordNumber() != current) {
            return TableSet.Count();
        }
        TableSet.SetFiltered(false);
    }
    return 0;
}

bool TFormConversion_Center::RefuseDuplicatePaths() {
    // Read mode stores rows as they come; their paths are not checked.
    if (ChBoxReadModus->isChecked() || CountDuplicatePaths() == 0) {
        return false;
    }
    Dialogs::Message(this, Text("MsgRecordError"), windowTitle(), MsgButtons::Ok, MsgIcon::None);
    TableConVer.Edit();
    // The refused edit is undone by writing back the saved path values; true tells the caller to
    // stop.
    for (std::size_t i = 0; i < SavedPaths.size(); ++i) {
        TableConVer.SetValue(PathFields[i], SavedPaths[i]);
    }
    RefreshGrid();
    return true;
}

bool TFormConversion_Center::CheckNumberDigits(const QString& number) {
    // An empty number passes, as does "0301"; "+49" is refused with a message.
    const bool digits = std::all_of(number.begin(), number.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    if (!digits) {
        Dialogs::ShowMessage(Text("MsgIsdnNotationError"));
    }
    return digits;
}

bool TFormConversion_Center::CheckSiteIdentification() {
    const std::string& site = TableConVer.Value(ColStandort);
    for (const NslTargetEntry& target : host_.WorkingConfiguration().NslTargetTable) {
        for (const auto& identifier : target.Identifier) {
            if (FieldText(identifier) == site) {
                return true;
            }
        }
    }
    // With no matching identifier the user decides, and here the answer No lets the transfer go
    // on.
    return Dialogs::Message(this, Text("MsgIdentError"), windowTitle(), MsgButtons::YesNo, MsgIcon::Question) ==
           MsgResult::No;
}

void TFormConversion_Center::PrepareTransferPanel(int job) {
    if (job == 6) {
        return;
    }
    host_.ActionProgressBar()->setValue(0);
    host_.ActionProgressBar()->setVisible(true);
    host_.TransferImage(1)->setVisible(false);
    host_.TransferImage(2)->setVisible(false);
    QFrame* panel = host_.DataPanel();
    panel->setGeometry(693, panel->y(), 300, panel->height());
    panel->setFrameShadow(QFrame::Raised);
    host_.ActionLabel()->move(5, 2);
    host_.DataSizeLabel()->clear();
    host_.DataSizeLabel()->setVisible(job == 2);
}

void TFormConversion_Center::SetMainToolbarMode(bool open) {
    // Places in the main window's row of buttons: the first one's left and the step between two.
    const int left = host_.ToolButton("BitBtnNeu")->x();
    // The two buttons measured here are not moved below, so repeated calls compute the same
    // places.
    const int step = host_.ToolButton("BitBtnOeffnen")->x() - left;
    for (const char* name : {"BitBtnNeu", "BitBtnSpeichern", "BitBtnBack", "BitBtnBeenden"}) {
        host_.ToolButton(name)->setVisible(true);
    }
    for (const char* name : {"BitBtnOeffnen", "BitBtnHlpDsk", "BitBtnDatentrans"}) {
        host_.ToolButton(name)->setVisible(!open);
    }
    for (const char* name : {"MenuDateiNeu", "MenuDateiOeffnen", "MenuBearbeitenDatentransfer"}) {
        host_.MenuItem(name)->setVisible(!open);
    }
    // Outside the window one of the two lock commands shows, as the configuration's lock says.
    const bool locked = host_.WorkingOptions().LockState != 0;
    host_.MenuItem("MenuDateiSperren")->setVisible(!open && !locked);
    host_.MenuItem("MenuDateiEntSperren")->setVisible(!open && locked);
    const std::pair<const char*, std::pair<int, int>> places[] = {
        {"BitBtnSpeichern", {1, 3}}, {"BitBtnBack", {2, 4}}, {"BitBtnBeenden", {3, 6}}};
    for (const auto& [name, place] : places) {
        QPushButton* button = host_.ToolButton(name);
        // Each pair holds the place when open and when closed. With left 10 and step 80,
        // BitBtnBeenden goes to 250 when open and to 490 otherwise.
        button->move(left + (open ? place.first : place.second) * step, button->y());
    }
    if (!open && host_.DataPanel()->isVisible()) {
        host_.DataPanel()->setVisible(false);
    }
}
