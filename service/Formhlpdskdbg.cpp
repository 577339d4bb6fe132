#include "service/Formhlpdskdbg.h"

// Filled by the debug trace dialog's issue; the frame only holds and deletes it.
TFormHlpdskDbg::TFormHlpdskDbg(QWidget* owner, const QString&, const QString&, const QString&)
    : QDialog(owner) {
    setObjectName("FormHlpdskDbg");
}

void TFormHlpdskDbg::ButtonAktivierenClick() {}
void TFormHlpdskDbg::ButtonAbbruchClick() {}
void TFormHlpdskDbg::FormHelp() {}
