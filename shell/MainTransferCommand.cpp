/*
 * Starts a transfer only once the active page has stored its input and the check allows it.
 */
#include "shell/DataCheckDialog.h"
#include "shell/Main.h"

void TMainForm::BitBtnDatentransClick(QObject* /*sender*/) {
    if (!StoreActiveFrame()) {
        return;
    }
    const TransferCheck check = CheckBeforeTransfer(*this);
    if (check.Start && TransferStarter) {
        TransferStarter(check.ErrorIgnored);
    }
}
