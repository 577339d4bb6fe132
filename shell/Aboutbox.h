/*
 * Declares a dialog with an image label, a text area and an OK button reachable as public
 * pointers.
 */
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The program's information window.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* owner);

    void OKButtonClick();

    QLabel* ImageAbout = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* OKButton = nullptr;
};
