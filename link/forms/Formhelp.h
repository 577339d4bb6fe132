#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Calling the service centre: the user picks one of the device's two transmission paths and the
// number the device is to call; the session dispatcher sends the help call.
class TFormHelp : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpCallAction = 15;
    static constexpr int HelpCallFlag = 3;

    // The names of the device's two paths and whether each can carry the call (1).
    TFormHelp(QWidget* owner, const QString& firstPath, int firstAvailable, const QString& secondPath,
              int secondAvailable);

    void ButtonCallClick();
    void ButtonAbbClick();

    QLabel* LabelWeg = nullptr;
    QLabel* LabelIdent = nullptr;
    QLabel* LabelNb = nullptr;
    QRadioButton* RadioButtonWeg1 = nullptr;
    QRadioButton* RadioButtonWeg2 = nullptr;
    QLineEdit* EditWay1 = nullptr;
    QLineEdit* EditWay2 = nullptr;
    QLineEdit* EditStr = nullptr;
    QPushButton* ButtonCall = nullptr;
    QPushButton* ButtonAbb = nullptr;

private:
    QString msgNoRufNb_;
};
