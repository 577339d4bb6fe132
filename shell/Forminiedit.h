/*
 * Section and key are fixed for the life of the dialog, and the controls are public so that code
 * outside can reach them.
 */
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Edits one value of the program settings file.
class TFormIni_Edit : public QDialog {
    Q_OBJECT

public:
    TFormIni_Edit(QWidget* owner, const QString& section, const QString& key);

    // Writes the field's text to the settings file, then closes with the accepted result.
    void ButtonOKClick();
    void ButtonAbbClick();

    QLineEdit* EditIniSchluessel = nullptr;
    QLabel* LabelIniSektion = nullptr;
    QLabel* LabelIniSchluessel = nullptr;
    QLabel* LabelSchlBeschreibung = nullptr;
    QLabel* LabelSekBeschreibung = nullptr;
    QLabel* LabelEditIniInfo = nullptr;
    QLabel* LabelZeichengleich = nullptr;
    QFrame* PanelInfo = nullptr;
    QFrame* PanelSchluessel = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAbb = nullptr;

private:
    // Copies, because OK needs them long after the constructor's arguments are gone.
    QString section_;
    QString key_;
};
