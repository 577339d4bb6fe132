#pragma once

#include <QDialog>

// The device debug trace dialog of the service view: one of the entries of KorvelDebug.ini is
// chosen and switched on in the device.
class TFormHlpdskDbg : public QDialog {
public:
    TFormHlpdskDbg(QWidget* owner, const QString& deviceType, const QString& path1, const QString& path2);

    void ButtonAktivierenClick();
    void ButtonAbbruchClick();
    void FormHelp();
};
