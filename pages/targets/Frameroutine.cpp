/*
 * Runs a tabbed page that edits two consecutive calls of one channel at a time and moves them
 * between widgets and the working image. Tab changes and the two range buttons share one pattern:
 * store the current frames, stop if MainForm->StoreError is set, switch, then load. LoadData and
 * StoreData pass the transfer on to the active tab's frames, with 0 for loading and 1 for storing.
 * PageControlRoutineChange builds the frames on demand, and the constructor calls it once after
 * choosing the first enabled tab.
 */
#include "pages/targets/Frameroutine.h"

#include "model/RoutineCalls.h"
#include "platform/dialogs/Dialogs.h"

#include "pages/targets/Frameroutine2wegrecord.h"
#include "pages/targets/Frameroutinerecord.h"
#include "pages/targets/RoutineControls.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"
#include "widgets/PageControl.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <string_view>

namespace {

constexpr int PageWidth = 890;
constexpr int PageHeight = 615;
constexpr int LowerFrameTop = 190;

constexpr const char* TabNames[TFrame_Routine::TabCount] = {"TabSheetNSL", "TabSheetSms", "TabSheetVoice"};
constexpr const char* TabKeys[TFrame_Routine::TabCount] = {"PageCtrlNsl", "PageCtrlSMS", "PageCtrlVoice"};
constexpr const char* SlotNames[TFrame_Routine::TabCount][2] = {
    {"R_NSL1", "R_NSL2"}, {"R_SMS1", "R_SMS2"}, {"R_Voice1", "R_Voice2"}};

// The order NSL, SMS, voice must match TabNames, TabKeys and SlotNames, because the tab index is
// also the channel number. The channel must lie within 0 to 2.
bool ChannelOn(int channel) {
    const OptionBlock& options = MainForm->WorkingOptionBlock;
    const std::int32_t words[] = {options.NslChannelOn, options.SmsChannelOn, options.VoiceChannelOn};
    return words[channel] != 0;
}

void MarkButton(QPushButton* button, bool marked) {
    QFont font = button->font();
    font.setBold(marked);
    font.setUnderline(marked);
    button->setFont(font);
}

} // namespace

TFrame_Routine::TFrame_Routine(QWidget* owner) : PageFrame(owner, "Routine") {
    setObjectName("Frame_Routine");
    resize(PageWidth, PageHeight);
    MainForm->HelpContext = routine::HelpContextRoutine;
    BuildControls();
    setEnabled(true);
    // No record frame exists yet, so this reaches only PanelStoerruf; record frames created later
    // read the customer lock in their own constructor.
    if (CustomerLocked()) {
        SetPageEnabled(false);
    }
    LabelRoutine->setText(Text("LabelRoutine"));
    for (int channel = 0; channel < TabCount; ++channel) {
        PageControlRoutine->setTabText(channel, Text("PageCtrl", TabKeys[channel]));
    }
    PageControlRoutine->SetActivePage(0);
    for (int channel = 0; channel < TabCount; ++channel) {
        PageControlRoutine->setTabVisible(channel, ChannelOn(channel));
    }
    // Tab 0 may just have been hidden, so the first channel that is on becomes active. With none
    // on, ActiveChannel returns -1 and no frames are built.
    for (int channel = 0; channel < TabCount; ++channel) {
        if (ChannelOn(channel)) {
            PageControlRoutine->SetActivePage(channel);
            break;
        }
    }
    PageControlRoutineChange();
}

TFrame_Routine::~TFrame_Routine() {
    if (MainForm->RoutinePage == this) {
        MainForm->RoutinePage = nullptr;
    }
    // Deleting a child widget also takes it out of its Qt parent, so the parents' own cleanup does
    // not delete these frames a second time.
    for (auto& frames : RecordSlots) {
        for (TFrame_Routine_Record*& frame : frames) {
            delete frame;
            frame = nullptr;
        }
    }
    delete RStoer_NSL;
    RStoer_NSL = nullptr;
}

void TFrame_Routine::BuildControls() {
    LabelRoutine = NewControl<QLabel>(this, "LabelRoutine");
    QFont title = LabelRoutine->font();
    title.setBold(true);
    title.setPixelSize(20);
    LabelRoutine->setFont(title);
    LabelRoutine->setGeometry(12, 8, 300, 24);
    ButtonErweitert1_2 = NewControl<QPushButton>(this, "ButtonErweitert1_2", "1 - 2");
    ButtonErweitert1_2->setGeometry(400, 10, 50, 25);
    ButtonErweitert3_4 = NewControl<QPushButton>(this, "ButtonErweitert3_4", "3 - 4");
    ButtonErweitert3_4->setGeometry(455, 10, 50, 25);
    for (QPushButton* button : {ButtonErweitert1_2, ButtonErweitert3_4}) {
        connect(button, &QPushButton::clicked, this, [this, button] { ButtonErweitert1_2Click(button); });
    }
    MarkButton(ButtonErweitert1_2, true);
    PageControlRoutine = NewControl<PageControl>(this, "PageControlRoutine");
    PageControlRoutine->setGeometry(5, 40, PageWidth - 10, 410);
    for (int channel = 0; channel < TabCount; ++channel) {
        auto* sheet = NewControl<QWidget>(nullptr, TabNames[channel]);
        PageControlRoutine->addTab(sheet, QString());
        TabSheets[static_cast<std::size_t>(channel)] = sheet;
    }
    PageControlRoutine->OnChanging = [this](QWidget*, bool& allowChange) { PageControlRoutineChanging(allowChange); };
    PageControlRoutine->OnChange = [this](QWidget*) { PageControlRoutineChange(); };
    PanelStoerruf = NewControl<QFrame>(this, "PanelStoerruf");
    PanelStoerruf->setGeometry(5, 452, PageWidth - 10, TFrame_Routine2Weg_Record::FrameHeight + 2);
    PanelStoerruf->setFrameShape(QFrame::StyledPanel);
    PanelStoerruf->hide();
}

bool TFrame_Routine::PathFaultOption() const {
    return MainForm->WorkingOptionBlock.TwoWayRoutineOn != 0;
}

int TFrame_Routine::ActiveChannel() const {
    const int index = PageControlRoutine->currentIndex();
    return index >= 0 && PageControlRoutine->isTabVisible(index) ? index : -1;
}

void TFrame_Routine::CreateRecordFrames(int channel) {
    auto& frames = RecordSlots[static_cast<std::size_t>(channel)];
    for (int lower = 0; lower < 2; ++lower) {
        // A reference to the slot, so the new frame lands in RecordSlots; a filled slot is
        // skipped, which lets the method run on each tab change. After the 3 - 4 button
        // FirstRecordIndex is 2, so the lower frame gets record 3, shown as call 4.
        TFrame_Routine_Record*& frame = frames[static_cast<std::size_t>(lower)];
        if (frame == nullptr) {
            frame = new TFrame_Routine_Record(TabSheets[static_cast<std::size_t>(channel)], FirstRecordIndex + lower,
                                              channel);
            frame->setObjectName(SlotNames[channel][lower]);
            frame->move(1, lower == 0 ? 1 : LowerFrameTop);
            frame->show();
        }
    }
}

void TFrame_Routine::PageControlRoutineChange() {
    const int channel = ActiveChannel();
    if (channel < 0) {
        PanelStoerruf->hide();
    } else {
        CreateRecordFrames(channel);
        const bool pathFault = channel == 0 && PathFaultOption();
        PanelStoerruf->setVisible(pathFault);
        if (pathFault && RStoer_NSL == nullptr) {
            RStoer_NSL = new TFrame_Routine2Weg_Record(PanelStoerruf);
            RStoer_NSL->move(1, 1);
            RStoer_NSL->show();
        }
    }
    // While ChangeTracking is off the load is skipped; frames built just now have already called
    // LoadPage in their constructors. Tracking is on from here for later edits and tab changes.
    if (MainForm->ChangeTracking) {
        TransferData(0);
    }
    MainForm->ChangeTracking = true;
}

// The store has to happen before the switch, since StoreData picks its frames by the tab that is
// still active. Clearing allowChange keeps the user on the tab whose data was refused.
void TFrame_Routine::PageControlRoutineChanging(bool& allowChange) {
    if (MainForm->ChangeTracking) {
        TransferData(1);
    }
    if (MainForm->StoreError) {
        allowChange = false;
    }
}

// Storing comes first because the frames still carry the old record indexes; after SetRecordIndex
// their contents would go to the wrong calls. A store error leaves the range and the button marks
// as they were. Frames on the other tabs are re-indexed too, so they match when their tab is
// opened.
void TFrame_Routine::ButtonErweitert1_2Click(QPushButton* button) {
    if (MainForm->ChangeTracking) {
        TransferData(1);
    }
    if (MainForm->StoreError) {
        return;
    }
    FirstRecordIndex = button == ButtonErweitert1_2 ? 0 : 2;
    MarkButton(ButtonErweitert1_2, FirstRecordIndex == 0);
    MarkButton(ButtonErweitert3_4, FirstRecordIndex == 2);
    for (auto& frames : RecordSlots) {
        for (int lower = 0; lower < 2; ++lower) {
            if (TFrame_Routine_Record* frame = frames[static_cast<std::size_t>(lower)]) {
                frame->SetRecordIndex(FirstRecordIndex + lower);
            }
        }
    }
    TransferData(0);
}

void TFrame_Routine::LoadData() {
    const int channel = ActiveChannel();
    if (channel < 0) {
        return;
    }
    for (TFrame_Routine_Record* frame : RecordSlots[static_cast<std::size_t>(channel)]) {
        if (frame) {
            frame->TransferData(0);
        }
    }
    if (channel == 0) {
        if (RStoer_NSL) {
            RStoer_NSL->TransferData(0);
        }
        PanelStoerruf->setVisible(PathFaultOption());
    }
}

// The error flag is tested before each frame, so a refused upper call keeps the lower call and the
// path-fault call from being stored.
void TFrame_Routine::StoreData() {
    const int channel = ActiveChannel();
    if (channel < 0) {
        return;
    }
    for (TFrame_Routine_Record* frame : RecordSlots[static_cast<std::size_t>(channel)]) {
        if (frame && !MainForm->StoreError) {
            frame->TransferData(1);
        }
    }
    if (channel == 0 && RStoer_NSL && !MainForm->StoreError) {
        RStoer_NSL->TransferData(1);
    }
}

void TFrame_Routine::BeforeLeave() {
    QStringList lost;
    for (int channel = 0; channel < TabCount; ++channel) {
        if (!PageControlRoutine->isTabVisible(channel)) {
            continue;
        }
        for (int index = 0; index < static_cast<int>(RoutineCallCount); ++index) {
            // The shown calls are checked by the store.
            const bool shown = channel == ActiveChannel() && index >= FirstRecordIndex && index < FirstRecordIndex + 2;
            const RoutineCheckResult result =
                CheckRoutineCall(MainForm->WorkingImage, static_cast<RoutineChannel>(channel), index);
            // The null test must come before the string_view, which cannot be built from a null
            // pointer; the comparison is by text, not by address. With calls 3 and 4 shown on the
            // active tab, call 1 without a target is listed as the tab text followed by 1.
            if (!shown && result.Key != nullptr && std::string_view(result.Key) == "MsgDestError") {
                lost << PageControlRoutine->tabText(channel) + " " + QString::number(index + 1);
            }
        }
    }
    if (!lost.isEmpty()) {
        Dialogs::ShowMessage(Text("MsgRoutineOhneZiel") + " " + lost.join(", "));
    }
}

void TFrame_Routine::ApplyPathFaultOption() {
    if (!PathFaultOption()) {
        // With the option off the stored record goes back to its default values, so no earlier
        // path-fault call stays in the image.
        MainForm->WorkingImage.RoutineTwoWayRecord = FaultCallRecord{};
        return;
    }
    if (RStoer_NSL == nullptr) {
        PageControlRoutineChange();
    }
}

void TFrame_Routine::SetPageEnabled(bool enable) {
    for (auto& frames : RecordSlots) {
        for (TFrame_Routine_Record* frame : frames) {
            if (frame) {
                frame->SetRecordEnabled(enable);
            }
        }
    }
    PanelStoerruf->setEnabled(enable);
}
