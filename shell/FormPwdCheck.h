#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class MaskEdit;
class QLabel;
class QPushButton;
class TMainForm;

// The modal entry of a secret or a number before the program acts on a device: the device password
// of a protected service action (sent by the dialog itself), the password of a key file, an AES or
// BSI transmission key with its number, or the number of a key file.
class TFormPwd_Check : public QDialog {
    Q_OBJECT

public:
    static constexpr int CancelledResult = 5;
    static constexpr int HelpContextOwn = 22;

    // The modes; any other text is a password mode that sends nothing.
    enum Mode {
        ModeKeyFilePassword = 12,
        ModeAesKey = 16,
        ModeBsiKey = 17,
        ModeKeyNumber = 18,
    };

    TFormPwd_Check(TMainForm& main, QWidget* owner, const QString& mode, const QString& number,
                   const QString& text1 = {}, const QString& text2 = {});
    ~TFormPwd_Check() override;

    // The key blocks of modes 16 and 17, as the device takes them.
    static std::array<std::uint8_t, 18> AesKeyBlock(int keyNumber, const QString& hexKey);
    static std::array<std::uint8_t, 24> BsiKeyBlock(int keyNumber, const QString& hexKey);

    int ModeNumber() const { return mode_; }
    bool OkDone() const { return ok_; }

    void ButtonOkClick();
    void ButtonAbbClick();
    void EditPwd1Click();
    // F1: the main window's help command in place of a help file.
    bool FormHelp();

    MaskEdit* EditPwd = nullptr;
    MaskEdit* EditPwd1 = nullptr;
    MaskEdit* EditPwd2 = nullptr;
    QLabel* LabelPwdCheck = nullptr;
    QLabel* LabelPwdCheck1 = nullptr;
    QLabel* LabelPwdCheck2 = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonAbb = nullptr;

    // One row of the mode table.
    struct ModeRow;

protected:
    void done(int result) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout(const ModeRow& row);
    bool CheckKey();
    bool CheckKeyNumber();
    void Refuse(const QString& text, MaskEdit* focus);
    QString KeyMask() const;

    TMainForm& main_;
    int mode_ = 99;
    int number_ = 99;
    QString text1_;
    QString text2_;
    bool ok_ = false;
    const ModeRow* row_ = nullptr;
    QString caption_;
    std::array<QString, 3> messages_;
};
