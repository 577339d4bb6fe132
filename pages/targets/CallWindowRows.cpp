/*
 * Builds the edits of four call windows and a delay, and moves their values between the controls
 * and a fault call record. A typed change passes through Connect, which marks the configuration as
 * modified and then runs the cascade of the chosen rule set; leaving an edit runs what ConnectExit
 * installed. Texts set by Load and by the rules are written with change tracking paused, so that
 * no rule starts again. After Load the caller has to run the window rules, since loading leaves
 * the enabled states of the rows alone.
 */
#include "pages/targets/CallWindowRows.h"

#include "model/RoutineCalls.h"
#include "pages/targets/RoutineControls.h"
#include "shell/Globalfkt.h"
#include "shell/PageFrame.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QPushButton>

#include <utility>

using routine::NumberOf;

namespace {

constexpr int RowStep = 22;
constexpr int EditHeight = 20;

Edit* AddEdit(QWidget* parent, const QString& name, int left, int top, int width, int maxLength) {
    auto* edit = NewControl<Edit>(parent, name);
    edit->setGeometry(left, top, width, EditHeight);
    edit->setMaxLength(maxLength);
    Global_Fkt::InstallKeyFilter(edit, Global_Fkt::KeyFilter::Digits);
    return edit;
}

// Gives "05" for "5" and "00" for an empty text; two or more characters, such as "120", stay as
// they are.
QString Padded(const QString& text) {
    return text.size() >= 2 ? text : QString(2 - text.size(), QChar('0')) + text;
}

void SetQuietly(Edit* edit, const QString& text) {
    const ChangeTrackingPause pause;
    if (edit->text() != text) {
        edit->setText(text);
    }
}

bool ZeroText(const QString& text) {
    return text.isEmpty() || text == "0" || text == "00";
}

} // namespace

// The handlers keep this object's address, so it must neither move nor go away while the edits and
// the button can still raise events.
CallWindowRows::CallWindowRows(QWidget* parent, int left, int top, int delayLeft, int delayTop,
                               std::function<void(const QString&)> refuse, Rules rules)
    : refuse_(std::move(refuse)), rules_(rules) {
    const bool kwod = rules_ == Rules::Kwod;
    for (int row = 0; row < RowCount; ++row) {
        const auto r = static_cast<std::size_t>(row);
        const QString n = QString::number(row + 1);
        const int y = top + RowStep * row;
        routine::AddLabel(parent, "LabelRow" + n, left, y + 2, 16, n + ".");
        EditStd[r] = AddEdit(parent, "EditStd" + n, left + 20, y, 28, 2);
        routine::AddLabel(parent, "LabelColon" + n, left + 50, y + 2, 6, ":");
        EditMin[r] = AddEdit(parent, "EditMin" + n, left + 56, y, 28, 2);
        EditIntv[r] = AddEdit(parent, "EditIntv" + n, left + 100, y, 42, 4);
        routine::AddLabel(parent, "LabelBis" + n, left + 145, y + 2, 8, "-");
        EditIntvBis[r] = AddEdit(parent, "EditIntv" + n + "bis", left + 155, y, 42, 4);
        // Under Kwod the whole cascade is worked out anew, so the row does not matter; otherwise
        // the rule needs the changed row and whether the interval minimum was the edit.
        const auto windowChange = [this, row, kwod](bool intervalMin) {
            return [this, row, kwod, intervalMin] {
                if (kwod) {
                    ApplyWindowRule();
                } else {
                    WindowChange(row, intervalMin);
                }
            };
        };
        Connect(EditStd[r], windowChange(false));
        Connect(EditMin[r], windowChange(false));
        Connect(EditIntv[r], windowChange(true));
        Connect(EditIntvBis[r], [] {});
        ConnectExit(EditStd[r], {});
        ConnectExit(EditMin[r], {});
        ConnectExit(EditIntv[r], [this, row] { OpenIntervalMax(row); });
        ConnectExit(EditIntvBis[r], [this, row] { OpenIntervalMax(row); });
    }
    EditDelay = AddEdit(parent, "EditDelay", delayLeft, delayTop, 42, 4);
    routine::AddLabel(parent, "LabelDelayBis", delayLeft + 45, delayTop + 2, 8, "-");
    EditDelayBis = AddEdit(parent, "EditDelayBis", delayLeft + 55, delayTop, 42, 4);
    Connect(EditDelay, [this, kwod] {
        if (kwod) {
            ApplyDelayRule();
        } else {
            DelayChange();
        }
    });
    Connect(EditDelayBis, [] {});
    ConnectExit(EditDelay, [this] { DelayExit(); });
    ConnectExit(EditDelayBis, [this] { DelayExit(); });
    ButtonSekMin = NewControl<QPushButton>(parent, "ButtonSekMin");
    ButtonSekMin->setGeometry(delayLeft + 105, delayTop - 1, 80, 22);
    QObject::connect(ButtonSekMin, &QPushButton::clicked, [this] {
        MainForm->GlobalFkt->MarkConfigurationModified();
        ButtonSekMin->setText(ButtonSekMin->text() == MinutesText ? SecondsText : MinutesText);
    });
}

void CallWindowRows::Connect(Edit* edit, std::function<void()> change) {
    edit->OnChange = [this, edit, change = std::move(change)](QWidget*) {
        if (!MainForm->ChangeTracking) {
            return;
        }
        MainForm->GlobalFkt->MarkConfigurationModified();
        const QString number = QString::number(NumberOf(edit->text()));
        // A typed "05" becomes "5" and an empty text "0". The second run finds the text equal to
        // its number and goes on to the rule, so DelayChange can compare with "0".
        if (rules_ == Rules::PathFault && edit->text() != number) {
            edit->setText(number);
            return; // the new text runs the change again
        }
        change();
    };
}

// Under PathFault the passed function is ignored and leaving pads the text; under Kwod an empty
// function leaves the edit without an exit handler.
void CallWindowRows::ConnectExit(Edit* edit, std::function<void()> kwodExit) {
    if (rules_ == Rules::PathFault) {
        Events(edit).OnExit = [edit](QWidget*) { PadTwoDigits(edit); };
    } else if (kwodExit) {
        Events(edit).OnExit = [this, exit = std::move(kwodExit)](QWidget*) {
            if (!ExitRulesSkipped()) {
                exit();
            }
        };
    }
}

bool CallWindowRows::ExitRulesSkipped() const {
    return MainForm->BackButtonHover || MainForm->StoreError;
}

bool CallWindowRows::GateOpen() const {
    return !Gate || Gate();
}

// The write must be quiet: with tracking on, the PathFault branch in Connect would turn the padded
// "05" straight back into "5".
void CallWindowRows::PadTwoDigits(Edit* edit) {
    SetQuietly(edit, Padded(edit->text()));
}

void CallWindowRows::SetHints(const QString& intervalHint, const QString& delayHint,
                              const QString& unitHint) {
    for (int row = 0; row < RowCount; ++row) {
        EditIntv[static_cast<std::size_t>(row)]->setToolTip(intervalHint);
        EditIntvBis[static_cast<std::size_t>(row)]->setToolTip(intervalHint);
    }
    EditDelay->setToolTip(delayHint);
    EditDelayBis->setToolTip(delayHint);
    ButtonSekMin->setToolTip(unitHint);
}

// Sets the edits without regard to the cascade, so enabling also opens rows below an incomplete
// window until a window rule runs again.
void CallWindowRows::SetEnabled(bool enable) {
    for (int row = 0; row < RowCount; ++row) {
        const auto r = static_cast<std::size_t>(row);
        for (Edit* edit : {EditStd[r], EditMin[r], EditIntv[r], EditIntvBis[r]}) {
            edit->setEnabled(enable);
        }
    }
    EditDelay->setEnabled(enable);
    EditDelayBis->setEnabled(enable);
}

void CallWindowRows::Load(const FaultCallRecord& record) {
    const ChangeTrackingPause pause;
    for (int row = 0; row < RowCount; ++row) {
        const auto r = static_cast<std::size_t>(row);
        const CallWindow& window = record.Window[r];
        EditStd[r]->setText(Padded(QString::number(window.DurationHours)));
        EditMin[r]->setText(Padded(QString::number(window.DurationMinutes)));
        EditIntv[r]->setText(Padded(QString::number(window.IntervalMin)));
        EditIntvBis[r]->setText(Padded(QString::number(window.IntervalMax)));
    }
    EditDelay->setText(Padded(QString::number(record.DelayMin)));
    EditDelayBis->setText(Padded(QString::number(record.DelayMax)));
    // A delay minimum of 0 has no maximum, so that edit is closed; with a minimum above 0 it keeps
    // the state it had.
    if (EditDelay->text() == "00") {
        EditDelayBis->setEnabled(false);
    }
    ButtonSekMin->setText(record.DelayUnit != 0 ? MinutesText : SecondsText);
}

// The delay bounds alone are tested, before anything is written, so a refused record stays
// unchanged; the interval bounds are left to CheckIntervalRange.
bool CallWindowRows::Store(FaultCallRecord& record, const QString& prefix) {
    if (RangeRefused(NumberOf(EditDelay->text()), NumberOf(EditDelayBis->text()))) {
        refuse_(prefix + MainForm->Texts.AllgText("MsgRoutine2WegBereich"));
        EditDelayBis->setFocus();
        return false;
    }
    StoreValues(record);
    return true;
}

void CallWindowRows::StoreValues(FaultCallRecord& record) {
    const auto take = [](Edit* edit, std::int32_t& field) {
        field = NumberOf(edit->text());
        PadTwoDigits(edit);
    };
    for (int row = 0; row < RowCount; ++row) {
        const auto r = static_cast<std::size_t>(row);
        CallWindow& window = record.Window[r];
        take(EditStd[r], window.DurationHours);
        take(EditMin[r], window.DurationMinutes);
        take(EditIntv[r], window.IntervalMin);
        take(EditIntvBis[r], window.IntervalMax);
    }
    take(EditDelay, record.DelayMin);
    take(EditDelayBis, record.DelayMax);
    // The unit is held in the button's text alone, so MinutesText and SecondsText must differ. A
    // loaded unit of 2 shows as minutes and is stored as 1.
    record.DelayUnit = ButtonSekMin->text() == MinutesText ? 1 : 0;
}

void CallWindowRows::CheckIntervalRange(int row, const QString& prefix) {
    if (ExitRulesSkipped()) {
        return;
    }
    const auto r = static_cast<std::size_t>(row);
    if (RangeRefused(NumberOf(EditIntv[r]->text()), NumberOf(EditIntvBis[r]->text()))) {
        refuse_(prefix + MainForm->Texts.AllgText("MsgRoutine2WegBereich"));
        EditIntvBis[r]->setFocus();
    }
    OpenIntervalMax(row);
}

void CallWindowRows::OpenIntervalMax(int row) {
    const auto r = static_cast<std::size_t>(row);
    if (NumberOf(EditIntv[r]->text()) > 0) {
        EditIntvBis[r]->setEnabled(true);
    } else {
        // The closed edit is set to "00" so that no old maximum is stored beside a minimum of 0.
        SetQuietly(EditIntvBis[r], "00");
        EditIntvBis[r]->setEnabled(false);
    }
}

bool CallWindowRows::Unused() const {
    for (int row = 0; row < RowCount; ++row) {
        const auto r = static_cast<std::size_t>(row);
        for (const Edit* edit : {EditStd[r], EditMin[r], EditIntv[r], EditIntvBis[r]}) {
            if (!ZeroText(edit->text())) {
                return false;
            }
        }
    }
    return true;
}

void CallWindowRows::UpdateWindow(int row) {
    // Reads the row above, so row 0 is not allowed. Example: row 2 under an incomplete window 1
    // sets rows 2 and 3 to "00" but closes row 2 alone; row 3 is closed by its own call.
    const auto above = static_cast<std::size_t>(row - 1);
    const auto r = static_cast<std::size_t>(row);
    const bool complete = WindowComplete(NumberOf(EditStd[above]->text()), NumberOf(EditMin[above]->text()),
                                         NumberOf(EditIntv[above]->text()));
    EditIntvBis[above]->setEnabled(EditIntv[above]->text() != "00");
    if (!complete) {
        for (int below = row; below < RowCount; ++below) {
            const auto b = static_cast<std::size_t>(below);
            for (Edit* edit : {EditStd[b], EditMin[b], EditIntv[b], EditIntvBis[b]}) {
                SetQuietly(edit, "00");
            }
        }
    }
    EditStd[r]->setEnabled(complete);
    EditMin[r]->setEnabled(complete);
    EditIntv[r]->setEnabled(complete);
    EditIntvBis[r]->setEnabled(complete && EditIntv[r]->text() != "00");
}

// The ascending order matters, as each call must see the texts that the call before it has
// cleared.
void CallWindowRows::UpdateAllWindows() {
    for (int row = 1; row < RowCount; ++row) {
        UpdateWindow(row);
    }
}

void CallWindowRows::WindowChange(int row, bool intervalMin) {
    for (int below = row + 1; below < RowCount; ++below) {
        UpdateWindow(below);
    }
    // UpdateWindow also sets the maximum of the row above, which covers rows 0 to 2; the last row
    // has none below it and needs a call of its own.
    if (intervalMin && row == RowCount - 1) {
        UpdateWindow(row);
    }
}

void CallWindowRows::DelayChange() {
    // Runs under PathFault, where Connect has already turned "00" or an empty text into "0".
    const bool zero = EditDelay->text() == "0";
    if (zero) {
        SetQuietly(EditDelayBis, "0");
    }
    EditDelayBis->setEnabled(!zero);
}

void CallWindowRows::ApplyWindowRule() {
    // Counts the open rows. With windows 0 and 1 complete and 2 not, it goes from 1 to 2 to 3 and
    // stays there: rows 0 to 2 are open, row 3 is cleared and closed. A closed gate makes it 0.
    int available = 1;
    for (int row = 0; row < RowCount - 1 && available == row + 1; ++row) {
        const auto r = static_cast<std::size_t>(row);
        if (WindowComplete(NumberOf(EditStd[r]->text()), NumberOf(EditMin[r]->text()),
                           NumberOf(EditIntv[r]->text()))) {
            available = row + 2;
        }
    }
    if (!GateOpen()) {
        available = 0;
    }
    for (int row = 0; row < RowCount; ++row) {
        const auto r = static_cast<std::size_t>(row);
        const bool open = row < available;
        for (Edit* edit : {EditStd[r], EditMin[r], EditIntv[r], EditIntvBis[r]}) {
            if (!open) {
                SetQuietly(edit, "00");
            }
            // The maximum of an open row is not closed here, even with a minimum of 0;
            // OpenIntervalMax does that on leaving the edit, so it stays usable while the minimum
            // is being retyped.
            if (edit != EditIntvBis[r] || !open) {
                edit->setEnabled(open);
            }
        }
        if (open && NumberOf(EditIntv[r]->text()) != 0) {
            EditIntvBis[r]->setEnabled(true);
        }
    }
}

void CallWindowRows::ApplyDelayRule() {
    if (!GateOpen()) {
        SetQuietly(EditDelay, "00");
        SetQuietly(EditDelayBis, "00");
        EditDelay->setEnabled(false);
        EditDelayBis->setEnabled(false);
        return;
    }
    EditDelay->setEnabled(true);
    // This opens the maximum but does not close it; DelayExit does that once the edit is left with
    // a minimum of 0.
    if (NumberOf(EditDelay->text()) > 0) {
        EditDelayBis->setEnabled(true);
    }
}

// Installed under Kwod alone; PathFault closes the maximum in DelayChange while the user types.
void CallWindowRows::DelayExit() {
    if (NumberOf(EditDelay->text()) < 1) {
        SetQuietly(EditDelay, "00");
        SetQuietly(EditDelayBis, "00");
        EditDelayBis->setEnabled(false);
    }
}
