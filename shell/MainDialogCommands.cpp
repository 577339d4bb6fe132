// The main window's dialog commands: program settings, extended configuration, SMS formats, line
// parameters, the configuration check, and the window's resize handling.
#include "link/HelpdeskView.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/DataCheckDialog.h"
#include "shell/FormLtgPara.h"
#include "shell/Formerwcfg.h"
#include "shell/Globalfkt.h"
#include "shell/Main.h"

#include <QFileInfo>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

constexpr int ActionCloseViews = 7;
constexpr const char* SmsFormatFile = "KorvelNG.fmt";

} // namespace

void TMainForm::MenuDateiEinstellungenClick() {
    SessionCommand(ActionCloseViews);
    if (ShowSystemSettings) {
        ShowSystemSettings(*this);
    }
}

void TMainForm::MenuExtraErwCfgClick() {
    // The order matters through the short circuit: in alarm box mode the announcement names are
    // not collected at all, and a failed collection keeps the dialog closed.
    if (AlarmBoxMode() || !GlobalFkt->CollectAnnouncementNames(0)) {
        return;
    }
    StoreActiveFrame();
    if (!AskSaveChanges(2)) {
        return;
    }
    TFormErw_Cfg dialog(this);
    dialog.exec();
}

void TMainForm::MenuBearbeitenSmsFormatClick() {
    if (AlarmBoxMode()) {
        return;
    }
    // Tested at each click, so a format file added while the program runs is found without a
    // restart.
    if (!QFileInfo(ProgramDirectory + SmsFormatFile).isFile()) {
        Dialogs::ShowMessage(Texts.AllgText("MsgNoSmsFmtDatei"));
        return;
    }
    if (ShowSmsFormats) {
        ShowSmsFormats(*this);
    }
}

void TMainForm::MenuExtraLtgParaClick() {
    SessionCommand(ActionCloseViews);
    ShowLineParameterDialog(this);
}

void TMainForm::ShowLineParameterDialog(QWidget* owner) {
    TFormLtgPara dialog(*this, owner);
    dialog.exec();
}

void TMainForm::BitBtnCfgCheckClick() {
    SessionCommand(ActionCloseViews);
    // A frame that cannot be stored ends the command before the names are collected, so the check
    // does not run on half-entered data.
    if (!StoreActiveFrame() || !GlobalFkt->CollectAnnouncementNames(0)) {
        return;
    }
    CheckOnRequest(*this);
}

// Records the offered size for FormResize, which takes no arguments and reads it from the two
// fields. The service view is placed again here; the answer is true for each size.
bool TMainForm::FormCanResize(int newWidth, int newHeight) {
    OfferedWidth = newWidth;
    OfferedHeight = newHeight;
    if (ServiceViewWindow && ServiceViewWindow->IsShown()) {
        PlaceFrame(ServiceViewWindow->ViewWidget());
    }
    return true;
}

void TMainForm::FormResize() {
    // Zero stands for no size seen yet, so the first resize just records its values. After that,
    // growth in one direction is enough to rebuild the frame: 800x600 to 900x500 rebuilds it,
    // 800x600 to 700x500 does not.
    const bool known = PreviousWidth != 0 && PreviousHeight != 0;
    if (known && (OfferedHeight > PreviousHeight || OfferedWidth > PreviousWidth)) {
        RecreateActiveFrame();
    }
    PreviousWidth = OfferedWidth;
    PreviousHeight = OfferedHeight;
}

// The status bar and the scroll bars are the layout's own here: it keeps the bar below the window's
// contents at the window's width.
void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // FormCanResize has to come first, because FormResize compares the size it leaves behind with
    // the previous one.
    FormCanResize(event->size().width(), event->size().height());
    FormResize();
}
