#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QTextEdit;
class TMainForm;

// The plausibility check window: one instance, owned by the main window, shown non-modally.
class TData_Check : public QDialog {
public:
    explicit TData_Check(TMainForm* owner);

    QTextEdit* REditDataCh = nullptr;
    QLabel* LabelCheckData = nullptr;
    QPushButton* ButtonCheck = nullptr;
    QPushButton* ButtonAbb = nullptr;
    QPushButton* ButtonIgnore = nullptr;

    std::uint8_t ErrorFound = 0;
    std::uint8_t IgnoreRequested = 0;
    std::uint8_t WarningFound = 0;
    std::array<QString, 20> AreaTexts;
    std::array<QString, 3> KindTexts;

    // Checks the working configuration; with the navigation tree hidden it leaves text and flags alone.
    void CheckConfiguration();
    void ButtonAbbClick();
    void ButtonIgnoreClick();
    void ButtonCheckClick();
    bool FormHelp();

protected:
    bool event(QEvent* event) override;

private:
    void BuildControls();
    void ReadTexts();

    TMainForm& form_;
};

// What the callers of the check do with its result. Each creates the window on first use (its
// constructor checks) or runs the check again.

// The transfer start: false while findings stand and the user has not chosen to ignore them.
struct TransferCheck {
    bool Start = false;
    bool ErrorIgnored = false; // a blocking problem was ignored
};
TransferCheck CheckBeforeTransfer(TMainForm& form);
// The check button: the window without Ignore, or MsgKonfigTestOk when nothing was found.
void CheckOnRequest(TMainForm& form);
// The key transfers: whether a blocking problem was found, passed on to the key transfer.
bool CheckBeforeKeyTransfer(TMainForm& form);
// The service centre: sending is allowed unless a blocking problem was found (the window then shows
// without Ignore).
bool CheckBeforeServiceCentreSend(TMainForm& form);
