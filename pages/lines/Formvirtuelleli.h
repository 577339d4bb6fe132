#pragma once

#include "common/LanguageTexts.h"

#include <QDialog>

class QFrame;
class QPushButton;
class TFrame_Linie;

// The dialog that edits one virtual line on a lines page of its own.
class TFormVirtuelleLi : public QDialog {
public:
    TFormVirtuelleLi(QWidget* owner, int virtualLine);
    ~TFormVirtuelleLi() override;

    void FormActivate();
    void ButtonSpeichernClick();
    void ButtonAbbrechenClick();

    int VirtualLine = 0;
    TFrame_Linie* HostedPage = nullptr;
    int AreaOnOpen = 0;

    QFrame* Panel1 = nullptr;
    QPushButton* ButtonSpeichern = nullptr;
    QPushButton* ButtonAbbrechen = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    LanguageTexts texts_;
};
