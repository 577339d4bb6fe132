/*
 * Sends a date and a time to a device through the ServiceViewHost. The date picker starts with
 * today and is then left to the user, whereas a timer overwrites the time picker with the PC's
 * time every second. Sending reads both pickers as text, hands them to the host, keeps the values
 * and accepts the dialog; cancelling just rejects it.
 */
#include "service/FormClock.h"

#include "common/LanguageTexts.h"
#include "service/ServiceViewHost.h"
#include "platform/dialogs/TitleFit.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int ClientSize = 161;
constexpr int TimerMs = 1000;

// The parent given to the constructor owns the new widget, so nothing here deletes it. The name
// becomes the object name by which the widget can be found.
template <typename T> T* Child(QWidget* parent, const char* name, const QRect& place) {
    auto* widget = new T(parent);
    widget->setObjectName(name);
    widget->setGeometry(place);
    return widget;
}

QDateTimeEdit* Picker(QWidget* parent, const char* name, const QRect& place, const QString& format) {
    auto* picker = Child<QDateTimeEdit>(parent, name, place);
    picker->setDisplayFormat(format);
    picker->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    return picker;
}

} // namespace

TForm_Clock::TForm_Clock(ServiceViewHost& host, QWidget* owner, ManualSessionClock* clock)
    : QDialog(owner), host_(host), timers_(*this, clock) {
    setObjectName("Form_Clock");
    setModal(true);
    setFixedSize(ClientSize, ClientSize);
    Label1 = Child<QLabel>(this, "Label1", {33, 12, 88, 16});
    DatePicker = Picker(this, "DatePicker", {33, 28, 88, 21}, "dd.MM.yyyy");
    Label2 = Child<QLabel>(this, "Label2", {33, 68, 88, 16});
    TimePicker = Picker(this, "TimePicker", {32, 88, 89, 21}, "HH:mm:ss");
    ButtonClockSend = Child<QPushButton>(this, "ButtonClockSend", {8, 128, 70, 25});
    ButtonAbb = Child<QPushButton>(this, "ButtonAbb", {80, 128, 70, 25});
    connect(ButtonClockSend, &QPushButton::clicked, this, [this] { ButtonClockSendClick(); });
    connect(ButtonAbb, &QPushButton::clicked, this, [this] { ButtonAbbClick(); });

    // The part a picker does not show keeps its design value.
    DatePicker->setDateTime({QDate::currentDate(), QTime(15, 3, 9)});
    TimePicker->setDateTime({QDate(2005, 2, 10), QTime::currentTime()});
    ReadTexts();
    // Comes after ReadTexts, which sets the title, and before the centring below, which uses the
    // dialog's final size.
    TitleFit::Widen(*this);
    Timer1 = &timers_.Add(TimerMs, [this] { Timer1Timer(); });
    // The time picker was filled above, so it already shows the right time before the first tick a
    // second later.
    Timer1->Enable();
    if (QWidget* main = owner ? owner->window() : nullptr) {
        move(main->geometry().center() - rect().center());
    }
}

void TForm_Clock::ReadTexts() {
    const LanguageTexts texts(host_.LanguageFile().toStdString());
    const auto text = [&texts](const char* key) { return QString::fromStdString(texts.Text("FormDatumZeit", key)); };
    setWindowTitle(text("FormName"));
    Label1->setText(text("LabelDatum"));
    Label2->setText(text("LabelZeit"));
    ButtonClockSend->setText(text("ButtonSenden"));
    ButtonAbb->setText(text("ButtonAbbruch"));
}

void TForm_Clock::ButtonClockSendClick() {
    // Each picker is written out whole, its hidden part included: at 14:05:30 the time text is
    // "10.02.2005 14:05:30", and the date text ends in 15:03:09 unless that part was changed.
    const QString time = TimePicker->dateTime().toString(SendFormat);
    const QString date = DatePicker->dateTime().toString(SendFormat);
    host_.SendDeviceDateTime(date, time);
    SentDate = DatePicker->date();
    SentTime = TimePicker->time();
    // Comes last, so that whoever waits for the dialog finds SentDate and SentTime filled.
    accept();
}

void TForm_Clock::ButtonAbbClick() {
    reject();
}

void TForm_Clock::Timer1Timer() {
    // Replaces only the time and leaves the hidden date alone. A time typed by the user therefore
    // lasts until the next tick, and a click on Send before that sends the typed one.
    TimePicker->setTime(QTime::currentTime());
}

void TForm_Clock::FormHelp() {
    host_.ShowHelp();
}

bool TForm_Clock::event(QEvent* event) {
    // F1 is caught before QDialog handles the event; returning true ends its way here.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        FormHelp();
        return true;
    }
    return QDialog::event(event);
}
