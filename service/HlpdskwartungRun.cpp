// The maintenance test page's tests: the destination lists, the switch choice, start and stop of
// the device's test mode, the test request and the result display.
#include "model/ConfigImage.h"
#include "service/Framehlpdsk.h"
#include "service/Hlpdskwartung.h"
#include "service/HlpdskwartungRecord.h"
#include "service/HlpdskwartungTables.h"
#include "service/LedImages.h"
#include "service/ServiceViewHost.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "platform/dialogs/Dialogs.h"

namespace {

constexpr int ActionFunction = 5;
constexpr int MaintenanceGroup = 5;
// One mark for each destination number from 1 to 32, stored at the number minus 1.
constexpr int DestinationMarks = 32;
constexpr int PathStateOff = 0;
constexpr int PathStateFaulty = 2;
constexpr int FaultCallGood = 1;
const QString NoDestination = "----------";
// Marks a password that has not been asked for yet. ButtonOKStoppClick asks when it finds this
// value, and ButtonAbbClick sends no stop.
const QString NoPassword = "-1";
const QString NoResult = "----";

// The request's texts: the password and four empty texts.
QStringList PasswordTexts(const QString& password) {
    return {password, {}, {}, {}, {}};
}

// The number between "(" and ")" at the start of a node caption; 0 when it is no number.
std::uint32_t BoardNumber(const QTreeWidgetItem* node) {
    const QString caption = node ? node->text(0) : QString();
    const qsizetype close = caption.indexOf(')');
    if (!caption.startsWith('(') || close < 0) {
        return 0;
    }
    bool ok = false;
    // For "(12) Board" the closing bracket is at index 3, so two characters are read and the
    // result is 12. A caption such as "()" or "(x)" fails the conversion and gives 0, as does a
    // negative number.
    const int number = caption.mid(1, close - 1).toInt(&ok);
    return ok && number > 0 ? static_cast<std::uint32_t>(number) : 0;
}

} // namespace

// Turns the destination numbers of a row into marks. For a line, record plus position is the
// absolute line; the other two kinds ignore the position.
std::array<bool, 32> TFrameHlpDskWart::MarkedDestinations(int record, int position, int kind) const {
    const ConfigImage& image = Image();
    const wartung::Targets targets =
        kind == TFHlpDskWartungRecord::KindLine      ? wartung::LineTargets(image, MessageChannel, record + position)
        : kind == TFHlpDskWartungRecord::KindRoutine ? wartung::RoutineTargets(image, MessageChannel, record)
                                                     : wartung::SystemTargets(image, MessageChannel, record);
    std::array<bool, DestinationMarks> marks{};
    for (const std::int32_t v : targets) {
        // An empty slot holds 0 and is passed over like any number above 32. The slots 3, 0 and 7
        // set the marks at index 2 and 6.
        if (v >= 1 && v <= DestinationMarks) {
            marks[wartung::At(v - 1)] = true;
        }
    }
    return marks;
}

void TFrameHlpDskWart::FillNslDestinations(int record, int position, int kind) {
    const ConfigImage& image = Image();
    std::array<bool, 32> marks = MarkedDestinations(record, position, kind);
    // A destination that stands in for a marked one is listed too.
    for (std::size_t t = 0; t < NslTargetCount; ++t) {
        // If destination 2 is marked and the entry at t = 4 has 2 as its substitute, marks[1] is
        // set, so marks[4] is set too and the fifth destination joins the list.
        const int substitute = image.NslTargetTable[t].SubstituteTarget;
        if (substitute >= 1 && substitute <= static_cast<int>(NslTargetCount) && marks[wartung::At(substitute - 1)]) {
            marks[t] = true;
        }
    }
    // Row n of the three lists belongs to DestinationEntries[n]. Every list row therefore needs
    // exactly one entry, added in the same order.
    DestinationCount = 0;
    QStringList names, numbers, paths;
    QString lastName;
    for (std::size_t t = 0; t < NslTargetCount; ++t) {
        const NslTargetEntry& target = image.NslTargetTable[t];
        const QString name = wartung::FieldString(target.Name);
        if (name.isEmpty() || !marks[t]) {
            continue;
        }
        for (std::size_t k = 0; k < CallNumberCount; ++k) {
            const QString number = wartung::FieldString(target.CallNumber[k]);
            if (number.isEmpty()) {
                continue;
            }
            // Name and path appear only on the first row of a destination, and a blank keeps the
            // three lists equally long. With numbers in slots 1 and 3, the rows read "Nr1: " with
            // the name and "Nr3: " without it.
            const bool added = name != lastName;
            lastName = name;
            names << (added ? name : QString(" "));
            numbers << QString("Nr%1: ").arg(k + 1) + number;
            const int path = target.PathSelect;
            paths << (!added ? QString(" ") : path == 0 ? Way1Name : path == 1 ? Way2Name : QString("---"));
            // The second value is the number slot, counted from 1. The path is stored even where
            // its column is left blank, because PathAllows needs it for each row.
            DestinationEntries[wartung::At(DestinationCount++)] = {static_cast<int>(t), static_cast<int>(k + 1), path};
        }
    }
    ShowDestinations(names, numbers, paths);
}

void TFrameHlpDskWart::FillSmsDestinations(int record, int position, int kind) {
    const ConfigImage& image = Image();
    const std::array<bool, 32> marks = MarkedDestinations(record, position, kind);
    DestinationCount = 0;
    QStringList names, numbers, paths;
    for (std::size_t i = 0; i < SmsTargetCount; ++i) {
        const SmsTargetEntry& target = image.SmsTargetTable[i];
        const QString name = wartung::FieldString(target.Name);
        const QString number = wartung::FieldString(target.Number);
        if (name.isEmpty() || !marks[i] || number.isEmpty()) {
            continue;
        }
        // Any option other than 1 counts as path 0, so an SMS destination always goes through the
        // path checks at the start of a test.
        const int path = target.Option == 1 ? 1 : 0;
        names << name;
        numbers << "Nr: " + number;
        paths << (path == 1 ? Way2Name : Way1Name);
        DestinationEntries[wartung::At(DestinationCount++)] = {static_cast<int>(i), static_cast<int>(i), path};
    }
    ShowDestinations(names, numbers, paths);
}

void TFrameHlpDskWart::FillVoiceDestinations(int record, int position, int kind) {
    const ConfigImage& image = Image();
    const std::array<bool, 32> marks = MarkedDestinations(record, position, kind);
    DestinationCount = 0;
    QStringList names, numbers, paths;
    for (std::size_t i = 0; i < VoiceTargetCount; ++i) {
        const VoiceTargetEntry& target = image.VoiceTargetTable[i];
        const QString name = wartung::FieldString(target.Name);
        const QString number = wartung::FieldString(target.Number1);
        if (name.isEmpty() || !marks[i] || number.isEmpty()) {
            continue;
        }
        // The path is kept as configured. A value other than 0 or 1 is listed as "---", and
        // PathAllows has no path state to check for it.
        const int path = target.ViaGsm;
        names << name;
        numbers << "Nr: " + number;
        paths << (path == 0 ? Way1Name : path == 1 ? Way2Name : QString("---"));
        DestinationEntries[wartung::At(DestinationCount++)] = {static_cast<int>(i), static_cast<int>(i), path};
    }
    ShowDestinations(names, numbers, paths);
}

void TFrameHlpDskWart::ShowDestinations(const QStringList& names, const QStringList& numbers,
                                        const QStringList& paths) {
    const std::pair<QListWidget*, const QStringList*> columns[] = {
        {ListBoxZiele, &names}, {ListBoxNrAdr, &numbers}, {ListBoxWay, &paths}};
    for (const auto& [list, items] : columns) {
        // Filling a list changes its current row. Without the blocker its signals could reach the
        // selection handlers while the lists still differ in length.
        const QSignalBlocker blocker(list);
        list->clear();
        // The placeholder is no destination. The current row is -1 and DestinationCount is 0, so a
        // start is refused even if the user clicks the placeholder.
        if (items->isEmpty()) {
            list->addItem(NoDestination);
            list->setCurrentRow(-1);
        } else {
            list->addItems(*items);
            list->setCurrentRow(0);
        }
    }
}

void TFrameHlpDskWart::FollowList(QListWidget* source, QListWidget* compared) {
    // Must be tested before the lists are aligned, as the difference shows that the choice has
    // really changed. An old result is dropped only then; a click on the current row keeps it.
    if (ListBoxZiele->currentRow() != compared->currentRow()) {
        ResetResultDisplay();
    }
    const int row = source->currentRow();
    for (QListWidget* list : {ListBoxZiele, ListBoxNrAdr, ListBoxWay}) {
        // Keeps the rows set here from triggering the lists' own selection signals and coming back
        // into this method.
        const QSignalBlocker blocker(list);
        list->setCurrentRow(row);
    }
}

void TFrameHlpDskWart::ListBoxZieleClick() {
    FollowList(ListBoxZiele, ListBoxNrAdr);
}

void TFrameHlpDskWart::ListBoxZieleMouseDown() {
    FollowList(ListBoxZiele, ListBoxWay);
}

void TFrameHlpDskWart::ListBoxNrAdrClick() {
    // The clicked list has already moved while ListBoxZiele still holds the old row, so the list
    // itself is the right one to compare.
    FollowList(ListBoxNrAdr, ListBoxNrAdr);
}

void TFrameHlpDskWart::ListBoxNrAdrMouseDown() {
    FollowList(ListBoxNrAdr, ListBoxNrAdr);
}

void TFrameHlpDskWart::ListBoxWayClick() {
    FollowList(ListBoxWay, ListBoxWay);
}

void TFrameHlpDskWart::ListBoxWayMouseDown() {
    FollowList(ListBoxWay, ListBoxWay);
}

void TFrameHlpDskWart::ResetResultDisplay() {
    ImageErg->setPixmap(console_.Get<QLabel>("ImageTreeInaktiv")->pixmap());
    LabelTestErg->setText(NoResult);
}

// Toggles the switch value that SendTestRequest sends: state 3 goes with 0 and state 2 with 1.
// While the label shows the running text, the choice is locked so that it keeps matching the test.
void TFrameHlpDskWart::ButtonSchaltenClick() {
    if (LabelTestErg->text() == ResultTexts[1]) {
        return;
    }
    if (SwitchState == 2) {
        SwitchState = 3;
        SwitchValue = 0;
        SetSwitchGlyph(3);
    } else {
        SwitchState = 2;
        SwitchValue = 1;
        SetSwitchGlyph(2);
    }
}

// The path checks of a start; a refusal shows its message.
bool TFrameHlpDskWart::PathAllows(const DestinationEntry& entry) const {
    if (entry.Path != 0 && entry.Path != 1) {
        return true;
    }
    const int state = entry.Path == 0 ? console_.Path1State : console_.Path2State;
    const auto refuse = [this](const QString& text) {
        // The dialog takes a non-const parent, which is the only reason for the cast in this const
        // method.
        Dialogs::Message(const_cast<TFrameHlpDskWart*>(this), text, QString(), MsgButtons::Plain, MsgIcon::None);
        return false;
    };
    // A path that is off refuses the start on every channel. A faulty one refuses voice and SMS at
    // once, while for NSL the state of the single destination decides.
    if (state == PathStateOff) {
        return refuse(PathOffText);
    }
    const int channel = CheckedChannel();
    if (state == PathStateFaulty && (channel == ChannelVoice || channel == ChannelSms)) {
        return refuse(PathFaultText);
    }
    if (channel == ChannelNsl && entry.Index >= 0 && entry.Index < static_cast<int>(NslTargetCount)) {
        const TFrame_HlpDsk::FaultCallTarget& target = console_.FaultCallTargets[wartung::At(entry.Index)];
        // On a faulty path only a destination in use with a good state passes. On any other state
        // a destination not in use passes, but one in use whose state is not good is still
        // refused.
        if ((state == PathStateFaulty && target.Used == 0) || (target.Used != 0 && target.State != FaultCallGood)) {
            return refuse(PathFaultText);
        }
    }
    return true;
}

// One button both starts and stops. A start goes through the destination and path checks, then
// asks for the password, switches the test mode on or sends a test, depending on what has been
// done before.
void TFrameHlpDskWart::ButtonOKStoppClick() {
    ServiceViewHost& host = console_.Host();
    if (ButtonOKStopp->text() != StartCaption) {
        SendMaintenanceFunction(INBCHK_STOPP);
        TestRunning = false;
        ButtonOKStopp->setText(StartCaption);
        ShowTestState(false, 5);
        return;
    }
    const int selected = ListBoxZiele->currentRow();
    if (selected < 0 || selected >= DestinationCount) {
        return;
    }
    host.LogLine("Wart Test Start");
    if (!PathAllows(DestinationEntries[wartung::At(selected)])) {
        return;
    }
    const PasswordEntry& first = Image().PasswordTable[0];
    if (first.Right[PasswordRightCount - 1] != 0 && console_.LocalLink) {
        MaintenancePassword = QString(); // the empty password, scrambled
    }
    if (MaintenancePassword == NoPassword) {
        host.LogLine("--> INBCHK_START");
        const std::optional<QString> password = host.AskMaintenancePassword(this);
        // A cancelled question leaves the marker in place, so the next press asks again. The
        // caption still offers the start.
        if (!password) {
            MaintenancePassword = NoPassword;
            TestRunning = false;
            return;
        }
        MaintenancePassword = *password;
        TestRunning = true;
        ShowTestState(true, 6);
    } else if (!TestRunning) {
        host.LogLine("--> INBCHK_START");
        SendMaintenanceFunction(INBCHK_START);
        TestRunning = true;
        ShowTestState(true, 6);
    } else {
        SendTestRequest();
        ShowTestState(true, 6);
    }
    ButtonOKStopp->setText(StopCaption);
}

void TFrameHlpDskWart::SendMaintenanceFunction(int code) {
    // The password goes along with each function, so MaintenancePassword has to be set before a
    // start, test or stop is sent.
    console_.Host().SessionCommand(ActionFunction, MaintenanceGroup, code, PasswordTexts(MaintenancePassword));
}

void TFrameHlpDskWart::SendTestRequest() {
    // Words that a kind does not use stay 0. An SMS test of the line at position 3 on board "(12)"
    // with switch value 1 has 1 in words 0 and 1, 12 in word 4, 3 in word 5 and 1 in word 9.
    std::array<std::uint32_t, 12> words{};
    const int selected = ListBoxZiele->currentRow();
    const DestinationEntry entry =
        selected >= 0 && selected < DestinationCount ? DestinationEntries[wartung::At(selected)] : DestinationEntry{};
    const int channel = CheckedChannel();
    words[0] = static_cast<std::uint32_t>(ElementKind);
    words[1] = channel < 0 ? 0 : static_cast<std::uint32_t>(channel);
    words[2] = static_cast<std::uint32_t>(entry.Index);
    words[3] = static_cast<std::uint32_t>(entry.SubIndex);
    if (ElementKind == 1) {
        words[4] = BoardNumber(console_.Host().ServiceTree()->currentItem());
        words[5] = static_cast<std::uint32_t>(SelectedPosition);
        words[9] = static_cast<std::uint32_t>(SwitchValue);
    } else {
        // Word 5 now carries the record and the switch value moves to word 7. A message of kind 5
        // in record 2 thus sends 5 in word 0 and 2 in word 5; a routine call has no switch value.
        words[5] = static_cast<std::uint32_t>(SelectedRecord);
        words[7] = ElementKind == 2 ? 0 : static_cast<std::uint32_t>(SwitchValue);
    }
    // The block has to be in place before the function is sent, since the call below passes only
    // the code and the password.
    console_.Host().SetMaintenanceTestBlock(words);
    SendMaintenanceFunction(INBCHK_EVT_FLEX);
}

void TFrameHlpDskWart::ShowTestState(bool running, int state) {
    struct Shown {
        int Image;
        int Text;
    };
    std::optional<Shown> shown;
    // Running takes precedence over the state, so the calls with true and 6 show image 4 and text
    // 1. State 6 gives image 1 and text 5 only when no test is running.
    if (running) {
        shown = Shown{4, 1};
    } else if (state == 4) {
        shown = Shown{3, 4};
    } else if (state == 3) {
        shown = Shown{2, 3};
    } else if (state == 0) {
        shown = Shown{5, 0};
    } else if (state == 5 || state == 6) {
        shown = Shown{1, 5};
    }
    if (shown) {
        console_.SetLed(ImageErg, shown->Image);
        LabelTestErg->setText(ResultText(shown->Text));
    } else {
        // A state without a display of its own clears the picture but leaves the last text
        // standing.
        ImageErg->setPixmap(QPixmap());
    }
    SetEditingEnabled(!running);
}

QString TFrameHlpDskWart::ResultText(int status) const {
    // A status without a text is shown as its number, which also keeps the index inside the table.
    if (status < 0 || status >= static_cast<int>(ResultTexts.size())) {
        return QString::number(status);
    }
    return ResultTexts[wartung::At(status)];
}

void TFrameHlpDskWart::SetTestModeLed(bool on) {
    console_.SetLed(ImageTestAktiv, on ? 2 : 1);
}

void TFrameHlpDskWart::ButtonAbbClick() {
    // A stop is sent only if a password has been set. The customer switch is then enabled again,
    // because a running test may have left it locked.
    if (ButtonOKStopp->isEnabled() && MaintenancePassword != NoPassword) {
        SendMaintenanceFunction(INBCHK_STOPP);
    }
    console_.Host().CustomerSwitchButton()->setEnabled(true);
    console_.ShowMaintenancePanel(false);
}
