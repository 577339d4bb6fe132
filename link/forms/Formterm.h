#pragma once

#include "link/SessionTimer.h"
#include "link/forms/WindowTimers.h"
#include "shell/TerminalWindow.h"

#include <QDialog>

#include <memory>
#include <vector>

class ManualSessionClock;
class QCheckBox;
class QFrame;
class QPlainTextEdit;
class QPushButton;

// The terminal window: shows what the device sends as text and sends each typed key as one byte
// through the main window's session dispatcher. Closing hides it; the main window deletes it.
class TFormTerm : public QDialog, public TerminalWindow {
    Q_OBJECT

    // Before the timers, which live in it.
    WindowTimers windowTimers_;

public:
    static constexpr int NoDataMs = 3000;
    static constexpr int ShowDataMs = 50;
    static constexpr int CloseTermMs = 500;
    static constexpr qint64 LogRotationSize = 500000;

    // The timers run on `clock` when one is given (tests), else on Qt timers.
    explicit TFormTerm(QWidget* owner, ManualSessionClock* clock = nullptr);
    ~TFormTerm() override;

    QPlainTextEdit* RichEditTerm = nullptr;
    QFrame* PanelButtons = nullptr;
    QPushButton* ButtonPrint = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonAbb = nullptr;
    QPushButton* ButtonDebug = nullptr;
    QCheckBox* CheckBox1 = nullptr;

    SessionTimer& TimerNoData;
    SessionTimer& TimerShowData;
    SessionTimer& TimerCloseTerm;

    int Mode() const { return mode_; }

    // TerminalWindow
    bool IsShown() const override { return isVisible(); }
    void ShowInMode(int mode) override;
    void ShowWindow() override { show(); }
    void HideWindow() override { hide(); }
    void ButtonAbbClick() override;
    void RestartShowDataTimer() override { TimerShowData.Restart(); }
    void StartNoDataTimer() override { TimerNoData.Enable(); }
    void StopNoDataTimer() override { TimerNoData.Disable(); }
    bool NoDataTimerRunning() const override { return TimerNoData.Enabled(); }
    void RestartNoDataTimer() override { TimerNoData.Restart(); }
    QString LastLine() const override;
    void ReplaceLastLine(const QString& text) override;
    void AppendText(const QString& text) override { ReplaceLastLine(LastLine() + text); }

    void ButtonSaveClick();
    void ButtonPrintClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override { ButtonAbbClick(); }

private:
    void BuildLayout();
    void ApplyTexts();
    void FormShow();
    void RotateTerminalLog();
    void RichEditTermKeyDown(int& key);
    void RichEditTermKeyPress(QChar& key);
    void CheckBox1Click();
    void TimerNoDataTimer();
    void TimerShowDataTimer();
    void TimerCloseTermTimer();
    int LineCount() const;
    void ScrollToEnd();

    int mode_ = ModeTerminal;
    QString lineBeforeKey_;
    int typedCount_ = 0;
    int typedLine_ = 0;
    // The editor's last line ended with a CR that it does not show.
    bool lastLineCr_ = false;
};
