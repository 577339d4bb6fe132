#pragma once

#include "link/forms/WindowTimers.h"

#include <QDateTime>
#include <QDialog>

class ManualSessionClock;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class ServiceViewHost;

// The small modal dialog that sets the connected device's clock: the date is the technician's
// choice, the time the PC's at the moment of sending.
class TForm_Clock : public QDialog {
public:
    // The form both picker texts reach the device command in, whatever the locale.
    static constexpr const char* SendFormat = "dd.MM.yyyy HH:mm:ss";

    // The timer runs on `clock` when one is given (tests), else on a Qt timer.
    TForm_Clock(ServiceViewHost& host, QWidget* owner, ManualSessionClock* clock = nullptr);

    void ButtonClockSendClick();
    void ButtonAbbClick();
    void Timer1Timer();
    void FormHelp();

    QLabel* Label1 = nullptr;
    QDateTimeEdit* DatePicker = nullptr;
    QLabel* Label2 = nullptr;
    QDateTimeEdit* TimePicker = nullptr;
    QPushButton* ButtonClockSend = nullptr;
    QPushButton* ButtonAbb = nullptr;
    SessionTimer* Timer1 = nullptr;
    // What Send handed to the clock command.
    QDate SentDate;
    QTime SentTime;

protected:
    bool event(QEvent* event) override;

private:
    void ReadTexts();

    ServiceViewHost& host_;
    WindowTimers timers_;
};
