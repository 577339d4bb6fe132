#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class TMainForm;

// The analogue line parameters: line levels, dialling waits, ringing and busy tone recognition,
// ringing pulses and the pause after the exchange-line prefix. OK stores them and saves the
// configuration.
class TFormLtgPara : public QDialog {
public:
    static constexpr int HelpContextOwn = 21;

    // One edit field of a parameter word.
    struct Field {
        const char* Edit;
        const char* Label;
        int Word; // 1-based word of the line parameters
        int MaxLength;
        int Default;
    };
    static const std::array<Field, 15> Fields;

    TFormLtgPara(TMainForm& main, QWidget* owner);
    ~TFormLtgPara() override;

    // 0 shows the words in their fields; 1 writes the fields into the words (not while locked).
    void LtgParaExchange(int direction);
    void ButtonOKClick();
    void ButtonAbbClick();
    void ButtonDefaultClick();
    void ButtonGetClick();
    void EditMessChange();
    void EditRingPulseCntExit();
    bool FormHelp();

    QLineEdit* Edit(const char* name) const;

    QLineEdit* EditMess = nullptr;
    QLabel* LabelMesspegel = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAbb = nullptr;
    QPushButton* ButtonDefault = nullptr;
    QPushButton* ButtonGet = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    void BuildControls();
    void ApplyTexts();
    bool FieldsPass() const;

    TMainForm& main_;
    std::array<QLineEdit*, 15> edits_{};
    QString errorStr_;
};
