// Operations of the service view that later issues fill: session start and end, the reply displays,
// the check panels, the service commands and the maintenance page. Bodies that are empty here are
// declared for those issues; the few that only touch a timer, a flag or the text log are complete.
#include "service/Framehlpdsk.h"

#include "link/SessionTimer.h"
#include "service/LedImages.h"
#include "service/ServiceViewHost.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// Label names, not pointers: ResetSystemCheckImages looks each one up with Get<QLabel> and sets
// picture 1, which the status code names Grey.
constexpr const char* SystemCheckLeds[] = {"ImageZiel1R1",   "ImageZiel1R2", "ImageZiel1R3",   "ImageZiel1R4",
                                           "ImageIpLink",    "ImageIpDhcp",  "ImageIpPingArd", "ImageIpKonf",
                                           "ImageIpGateWay", "ImageIpDns",   "ImageIpNTP"};
constexpr const char* CommissioningLeds[] = {
    "ImageLedKey1",  "ImageTestOk",   "ImageRout1",    "ImageRout2",    "ImageRout3",
    "ImageRout4",    "ImageWeg1Idx1", "ImageWeg1Idx2", "ImageWeg2Idx1", "ImageWeg2Idx2",
    "ImageNetzIdx1", "ImageNetzIdx2", "ImageBattIdx1", "ImageBattIdx2", "ImageZum",
    "ImageInbZ1Nr1", "ImageInbZ1Nr2", "ImageInbZ1Nr3", "ImageInbZ1Nr4"};

} // namespace

// System check panel.
void TFrame_HlpDsk::ResetSystemCheckImages() {
    for (const char* name : SystemCheckLeds) {
        SetLed(Get<QLabel>(name), 1);
    }
}

// Commissioning panel.
void TFrame_HlpDsk::ResetCommissioningImages() {
    for (const char* name : CommissioningLeds) {
        SetLed(Get<QLabel>(name), 1);
    }
}

// What the session, the dispatcher and the terminal window use.
void TFrame_HlpDsk::EnableUploadControl(bool enable) {
    ButtonZAJUpload->setEnabled(enable);
}

// Counts rows from the top with itemBelow, which follows the displayed rows, so children of a
// collapsed node are not counted. UpdateTreeImages numbers its nodes by the same walk. An empty
// tree or no current item gives -1.
int TFrame_HlpDsk::SelectedNodeIndex() const {
    QTreeWidget* tree = host_.ServiceTree();
    int index = 0;
    for (QTreeWidgetItem* item = tree->topLevelItemCount() ? tree->topLevelItem(0) : nullptr; item;
         item = tree->itemBelow(item), ++index) {
        if (item == tree->currentItem()) {
            return index;
        }
    }
    return -1;
}

// Board type code followed by the three version numbers of the selected board. Without a board the
// result is four zeros, so callers get a full array either way.
std::array<int, 4> TFrame_HlpDsk::SelectedZajAddress() const {
    const int board = BoardNumberOfSelectedNode();
    if (board < 0) {
        return {};
    }
    const auto& versions = BoardVersions[static_cast<std::size_t>(board)];
    return {BoardTypeCodes[static_cast<std::size_t>(board)], versions[0], versions[1], versions[2]};
}

void TFrame_HlpDsk::RestoreCaption() {
    ButtonTrennen->setText(Texts.ButtonVerb);
}

// The tree belongs to the main window, so disabling the frame alone would leave its nodes
// clickable.
void TFrame_HlpDsk::SetViewEnabled(bool enable) {
    setEnabled(enable);
    host_.ServiceTree()->setEnabled(enable);
}

// The button's caption doubles as the session state: StartTransferAnimation writes ButtonTrennen,
// ButtonTrennenClick and RestoreCaption write ButtonVerb. A new caption must keep this comparison
// true.
bool TFrame_HlpDsk::DisconnectCaptionShown() const {
    return ButtonTrennen->text() == Texts.ButtonTrennen;
}

bool TFrame_HlpDsk::KeepsDataPanel() const {
    return isVisible();
}

void TFrame_HlpDsk::SetDisplayTimer(int milliseconds) {
    TimerHlpDskTerm->SetInterval(milliseconds);
}

void TFrame_HlpDsk::ShowTextPage() {
    RichEditHlpDsk->show();
}

QString TFrame_HlpDsk::LastLogLine() const {
    return RichEditHlpDsk->document()->lastBlock().text();
}

// BlockUnderCursor also selects the line break before the block, except in the first block.
// Removing "B" from "A\nB" leaves "A", so the new text needs its own "\n"; a log of one line must
// get none.
void TFrame_HlpDsk::ReplaceLastLogLine(const QString& text) {
    QTextCursor cursor(RichEditHlpDsk->document()->lastBlock());
    cursor.select(QTextCursor::BlockUnderCursor);
    // Must be read before the removal, which joins the block to the one above and lowers the
    // count.
    const bool first = RichEditHlpDsk->document()->blockCount() == 1;
    cursor.removeSelectedText();
    cursor.insertText((first ? QString() : QString("\n")) + text);
}

// Adds no line break; the text continues the last line unless the caller supplies one.
void TFrame_HlpDsk::AppendLogText(const QString& text) {
    QTextCursor cursor(RichEditHlpDsk->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

bool TFrame_HlpDsk::BeepTimerRunning() const {
    return TimerBeep->Enabled();
}

void TFrame_HlpDsk::StopBeepTimer() {
    TimerBeep->Disable();
}

// The label itself holds the state. isVisibleTo ignores whether the frame is on screen, so the
// answer also holds while the view is hidden.
bool TFrame_HlpDsk::MaintenanceRunning() const {
    return Component("LabelWartungAktiv")->isVisibleTo(this);
}

void TFrame_HlpDsk::EnableConnectionButtons(bool enable) {
    ButtonTrennen->setEnabled(enable);
    ButtonAbbruch->setEnabled(enable);
}

void TFrame_HlpDsk::ShowLedImage(QLabel& target, int index) const {
    SetLed(&target, index);
}

bool TFrame_HlpDsk::SystemCheckPanelShown() const {
    return Component("PanelSysCheck")->isVisibleTo(this);
}

bool TFrame_HlpDsk::CommissioningPanelShown() const {
    return Component("PanelInbetrieb")->isVisibleTo(this);
}

void TFrame_HlpDsk::StopKeyChangeTimer() {
    TimerKeyChange->Disable();
}

// Text and flag are cleared together so that neither claims a password the other lacks. Stopping
// the timer also ends a pending key test, since ShowKeyState accepts one only while TimerKeyChange
// runs.
void TFrame_HlpDsk::ForgetServicePassword() {
    ServicePassword.clear();
    ServicePasswordEntered = false;
    TimerKeyChange->Disable();
}
