#pragma once

#include <QDialog>

class QCheckBox;
class PageHost;
class QLabel;
class QLineEdit;
class QPushButton;

// The communication server's parameters: its host, the outside-line prefix, the own number and
// whether this program starts the server itself.
class TFormParaUrdo : public QDialog {
    Q_OBJECT

public:
    explicit TFormParaUrdo(QWidget* owner);

    void ButtonOKClick();
    void ButtonAbbClick();

    // The name of a modem file: the text between its last "\" and its last ".".
    static QString ModemName(const QString& path);

    QLabel* LabelHost = nullptr;
    QLineEdit* EditUrdoHost = nullptr;
    QLabel* LabelAmt = nullptr;
    QLineEdit* EditAmt = nullptr;
    QLabel* LabelMsn = nullptr;
    QLineEdit* EditMsn = nullptr;
    QLabel* LabelModem = nullptr;
    QLabel* LModemTyp = nullptr;
    QCheckBox* ChBoxAuto = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAbb = nullptr;
};

// The menu's dialog: shown modally, freed when it closes.
void ShowServerParameters(PageHost& main);
