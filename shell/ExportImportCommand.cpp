// The File menu's command that opens the export and import dialog.
#include "shell/Formexpimp.h"
#include "shell/Main.h"

void TMainForm::MenuDateiExportImportClick() {
    SessionCommand(7);
    StoreActiveFrame();
    if (!AskSaveChanges(0)) {
        return;
    }
    TFormExp_Imp dialog(this);
    dialog.exec();
}
