#pragma once

#include "common/LanguageTexts.h"

#include <QDialog>
#include <QString>

#include <array>

class ComboBox;
class QLabel;
class QPushButton;

// The modal dialog in which the user picks a free area (0-15) for one line; take-over writes it into
// the line's record.
class TFormBereichAuswahl : public QDialog {
public:
    // A row of the lines page as the picker sees it: its line-function code and the item of its area box.
    struct RowChoice {
        int FunctionCode = 0;
        int Area = -1;
    };

    TFormBereichAuswahl(QWidget* owner, int line, const QString& message,
                        const std::array<RowChoice, 4>& rows);

    void ButtonUebernClick();
    void ButtonAbbClick();
    // F1: the program's help; the request counts as handled.
    bool FormHelp();

    QLabel* LabelMsg = nullptr;
    QLabel* LabelBereich = nullptr;
    ComboBox* CBoxBereich = nullptr;
    QPushButton* ButtonUebern = nullptr;
    QPushButton* ButtonAbb = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    void FillAreas(const std::array<RowChoice, 4>& rows);

    LanguageTexts texts_;
    int line_;
};
