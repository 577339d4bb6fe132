/*
 * Starts the configuration program. main builds the Qt application, resolves the program directory
 * and ends with code 1 if there is none, then seeds that directory and prepares the desktop for
 * its language. After that it fills the static hooks of TMainForm, through which the main window
 * reaches the report, terminal, transfer, help and settings windows. The hooks and the
 * configuration pages must be in place before ProgramEntry takes over, because that call runs the
 * program and gives the exit code.
 */
#include "common/ProgramDirectory.h"
#include "link/forms/Formdatentransfer.h"
#include "link/forms/Formhelp.h"
#include "link/forms/Formsystem.h"
#include "link/forms/Formparaurdo.h"
#include "link/forms/Formterm.h"
#include "pages/Pages.h"
#include "pages/system/Formsmspara.h"
#include "platform/desktop/DesktopSetup.h"
#include "report/Formreport.h"
#include "service/Framehlpdsk.h"
#include "servicecenter/FormConversionCenter.h"
#include "shell/Main.h"
#include "shell/ProgramEntry.h"

#include <QApplication>
#include <QDir>

namespace {

// The shipped program files: beside an installed program in ../share/korvelng,
// else the source tree's resources when run from the build tree.
QString ShippedDirectory() {
    // applicationDirPath needs the application object, so this may be called only after main has
    // built it. A program in /usr/bin looks in /usr/bin/../share/korvelng.
    const QString installed = QCoreApplication::applicationDirPath() + "/../share/korvelng";
    return QDir(installed).exists() ? installed : QString(KORVEL_RESOURCE_DIR);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("KorvelNG");
    const auto directory = ResolveProgramDirectory("KORVEL_DIR", "korvelng");
    if (directory.empty()) {
        return 1;
    }
    const QString programDirectory = QString::fromStdString(directory.string());
    // Seeding comes before ProgramLanguage, which looks in the same directory, so the shipped
    // files are already there when the language is determined.
    SeedProgramDirectory(programDirectory, ShippedDirectory());
    DesktopSetup::Prepare(ProgramLanguage(programDirectory));
    TMainForm::ShowReportWindow = ShowConfigurationReport;
    TMainForm::ShowServerParameters = [](TMainForm& main) { ShowServerParameters(main); };
    TMainForm::MakeTerminalWindow = [](TMainForm& main) -> TerminalWindow* { return new TFormTerm(&main); };
    TMainForm::MakeTransferWindow = [](TMainForm& main, const QString& mode) -> TransferWindow* {
        return new TFormDatTransfer(main, mode);
    };
    TMainForm::MakeHelpdeskView = [](TMainForm& main) -> HelpdeskView* {
        auto* frame = new TFrame_HlpDsk(main, main.centralWidget());
        // HelpdeskFrame and the returned pointer are the same object; the central widget is its Qt
        // parent and deletes it.
        main.HelpdeskFrame = frame;
        return frame;
    };
    TMainForm::MakeServiceCentreWindow = [](TMainForm& main) -> ServiceCentreWindow* {
        return TFormConversion_Center::Open(main);
    };
    TMainForm::ShowSystemSettings = [](TMainForm& main) {
        TFormSystem dialog(&main);
        dialog.exec();
    };
    TMainForm::ShowSmsFormats = [](TMainForm& main) {
        TFormSms_Para dialog(&main);
        // The constructor can fail only by setting FormatFileError; the dialog is then destroyed
        // without being shown.
        if (!dialog.FormatFileError) {
            dialog.exec();
        }
    };
    TMainForm::ShowHelpCall = [](TMainForm& main, const QString& firstPath, int firstOn, const QString& secondPath,
                                 int secondOn) {
        TFormHelp dialog(&main, firstPath, firstOn, secondPath, secondOn);
        dialog.exec();
    };
    RegisterConfigurationPages();
    return ProgramEntry(programDirectory, QApplication::arguments().mid(1));
}
