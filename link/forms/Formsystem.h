#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The program settings of the device link: the configuration-number option, the service centre's
// listening port and the service check.
class TFormSystem : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContextSystem = 13;

    explicit TFormSystem(QWidget* owner);
    ~TFormSystem() override;

    // Mode 0: the main window's values into the controls; 1: back, unless the configuration is locked.
    void SystemSettingsExchange(int mode);
    void ButtonSystemOKClick();
    void ButtonSystemAbbClick();

    QGroupBox* GrBoxDatTrans = nullptr;
    QCheckBox* ChBoxCfgRufNr = nullptr;
    QGroupBox* GrBoxTcp = nullptr;
    QLabel* LabelPortTCP = nullptr;
    QLineEdit* EditPortTCP = nullptr;
    QGroupBox* GrBoxHlpDsk = nullptr;
    QCheckBox* ChBoxHlpDsk = nullptr;
    QPushButton* ButtonSystemOK = nullptr;
    QPushButton* ButtonSystemAbb = nullptr;
};
