// The device clock dialog: its pickers, its timer and what reaches the device clock command.
#include "service/FormClock.h"
#include "tests/service/ServiceViewFixture.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Records what the dialog hands to the clock command.
class ClockHost : public ServiceViewFixture {
protected:
    // Open has to run first, as the dialog takes the form and the frame from it. The fixture's
    // clock is passed in too, so a test moves the dialog's timer with Advance instead of waiting.
    std::unique_ptr<TForm_Clock> Dialog() {
        Open();
        return std::make_unique<TForm_Clock>(*form, frame, &clock);
    }
};

} // namespace

TEST_F(ClockHost, PickersTakeTodayAndThePcTimeAndKeepTheDesignParts) {
    auto dialog = Dialog();
    EXPECT_EQ(dialog->DatePicker->date(), QDate::currentDate());
    EXPECT_EQ(dialog->DatePicker->time(), QTime(15, 3, 9));
    EXPECT_EQ(dialog->TimePicker->date(), QDate(2005, 2, 10));
    // The PC clock runs on between filling the picker and this check, hence two seconds of
    // tolerance.
    EXPECT_LE(std::abs(dialog->TimePicker->time().secsTo(QTime::currentTime())), 2);
    EXPECT_EQ(dialog->windowTitle(), Text("FormDatumZeit", "FormName"));
    EXPECT_EQ(dialog->Label1->text(), Text("FormDatumZeit", "LabelDatum"));
    EXPECT_EQ(dialog->ButtonAbb->text(), Text("FormDatumZeit", "ButtonAbbruch"));
    EXPECT_EQ(dialog->height(), 161);
    EXPECT_GE(dialog->width(), 161);
}

TEST_F(ClockHost, TimePickerReturnsToThePcTimeWithinASecond) {
    auto dialog = Dialog();
    // A time set by hand lasts only until the next tick: advancing by 1000 ms lets the timer write
    // the PC time over it.
    dialog->TimePicker->setTime(QTime(3, 4, 5));
    clock.Advance(1000);
    EXPECT_LE(std::abs(dialog->TimePicker->time().secsTo(QTime::currentTime())), 2);
    EXPECT_EQ(dialog->TimePicker->date(), QDate(2005, 2, 10)) << "the date part stays";
}

TEST_F(ClockHost, HelpKeepsTheDialogCancelRejectsIt) {
    auto dialog = Dialog();
    dialog->show();
    QKeyEvent help(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // Sent straight to the dialog and handled before the call returns, so no keyboard focus is
    // needed.
    QApplication::sendEvent(dialog.get(), &help);
    EXPECT_TRUE(dialog->isVisible()) << "help opens nothing of its own";
    dialog->ButtonAbb->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}
