#pragma once

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class PageHost;
class TMainForm;

// The new-configuration dialog: OK replaces the main window's document by a new configuration of the
// chosen type.
class TFormKundeNeu : public QDialog {
public:
    explicit TFormKundeNeu(TMainForm* owner);

    // The default password of password 2 of a new configuration ([Pwd] NeuKonfigPasswort2).
    static QString Password2Default(const PageHost& form);

    QComboBox* CBoxType = nullptr;
    QComboBox* CBoxIpTyp = nullptr;
    QComboBox* CBoxBg = nullptr;
    QLabel* LabelTyp = nullptr;
    QLabel* LabelBgAusw = nullptr;
    QLabel* LDateiGOF = nullptr;
    QPushButton* ButtonKndOK = nullptr;
    QPushButton* ButtonKndAbb = nullptr;
    QPushButton* ButtonAlLoad = nullptr;
    QPushButton* ButtonAlDel = nullptr;

    void ButtonKndOKClick();
    void ButtonKndAbbClick();
    void CBoxTypeChange();
    void ButtonAlLoadClick();
    void ButtonAlDelClick();
    // In alarm-box mode the first paint makes the configuration unattended.
    void FormPaint();

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    void BuildControls();
    void ApplyTexts();
    void EnableOk();

    TMainForm& form_;
    std::vector<int> typeCodes_;   // configuration type per CBoxType item
    std::vector<int> ipTypeCodes_; // sub-type per CBoxIpTyp item
    QString defaultSystemName_;
    QString defaultPassword_; // of password slot 1
    bool painted_ = false;
};
