/*
 * Loads sites from a CSV file into the site table, and writes the table as CSV behind whatever the
 * export file already holds. An import starts only after the user has confirmed it: the table file
 * is copied aside, the window is hidden, and the file's text is fed to the table cursor while the
 * host's panel shows progress. Import and export both end in EndImport, which brings back the
 * window, the grid and the host's panel, so a path that has called hide() must reach it.
 */
#include "common/AtomicFile.h"
#include "platform/dialogs/Dialogs.h"
#include "servicecenter/FormConversionCenter.h"
#include "servicecenter/ServiceCentreHost.h"
#include "servicecenter/table/SiteCsv.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>

#include <filesystem>
#include <fstream>

namespace {

constexpr int ImportLinesPerStep = 256;

constexpr const char* ImportFilter = "CSV Dateien|*.CSV";
constexpr const char* ExportFileName = "ExpFile.csv";
constexpr const char* HistoryFolder = "History";

} // namespace

void TFormConversion_Center::ButtonLoadFileClick() {
    const QString path = Dialogs::OpenFileName(this, QString(), host_.ProgramFolder(), ImportFilter);
    if (path.isEmpty()) {
        return;
    }
    if (!QFile::exists(path)) {
        EndImport();
        return;
    }
    if (!Confirm(Text("MsgLoadFile"))) {
        return;
    }
    // The copy has to come before the first row changes, so that it holds the table as it was
    // before the import.
    SaveTableHistory();
    Trace("ConvTool: Lade CSV Datei");
    host_.SetChangeTracking(false);
    DBGrid1->setVisible(false);
    DBNavigator->setEnabled(false);
    hide();
    ShowProgressPanel(Text("MsgImportText"));
    std::string data;
    ReadWholeFile(path.toStdString(), data);
    // The panel is painted for every 256th line: a paint a line would cost more than the import.
    const CsvImportResult result = ImportSites(TableConVer, data, [this](int line) {
        if (line % ImportLinesPerStep == 1) {
            StepProgress(line);
        }
    });
    if (result.HeaderRefused) {
        Dialogs::ShowMessage("File Error");
    }
    EndImport();
}

void TFormConversion_Center::ButtonExpFileClick() {
    if (!Confirm(Text("MsgExportFile"))) {
        return;
    }
    WriteExportFile();
    EndImport();
}

bool TFormConversion_Center::WriteExportFile() {
    const std::filesystem::path path = (host_.ProgramFolder() + ExportFileName).toStdString();
    // Append mode keeps the rows of an earlier export and puts the new ones behind them. Binary
    // mode leaves the line ends as ExportSites gives them.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) {
        Dialogs::Message(this, "Kann Datei (ExpFile.csv) nicht öffnen", QString(), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    host_.SetChangeTracking(false);
    Trace("ConvTool: ExportFile schreiben ");
    hide();
    ShowProgressPanel(Text("MsgExportText"));
    out << ExportSites(TableConVer, [this](int row) { StepProgress(row); });
    // Closing flushes the last bytes. It comes before the stream is tested, so a flush that fails
    // here still makes the method return false.
    out.close();
    host_.SetChangeTracking(true);
    return static_cast<bool>(out);
}

void TFormConversion_Center::SaveTableHistory() {
    const std::filesystem::path table = Table->Path();
    const std::filesystem::path folder = table.parent_path() / HistoryFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    Trace("ConvTool: History Speichern");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    // The number is worked out from the names already in the folder and goes behind the table's
    // own file name, as in ConvCfg.dbf.~7.
    const std::string copy = table.filename().string() + ".~" + std::to_string(NextHistoryNumber(names));
    std::filesystem::copy_file(table, folder / copy, std::filesystem::copy_options::overwrite_existing, ec);
}

void TFormConversion_Center::EndImport() {
    Trace("ConvTool: Import Ende");
    host_.SetChangeTracking(true);
    DBGrid1->setVisible(true);
    DBNavigator->setEnabled(true);
    host_.ActionProgressBar()->setValue(0);
    host_.DataPanel()->setVisible(false);
    host_.DataSizeLabel()->setVisible(false);
    host_.DataSizeLabel()->clear();
    host_.ActionLabel()->setVisible(false);
    host_.ActionLabel()->clear();
    RefreshGrid();
    ShowWindow();
}
