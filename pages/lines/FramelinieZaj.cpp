// The lines page's ZAJ measurement results and the sub-pages of ZAJ and BYD boards.

#include "pages/lines/Frame_bitmuster.h"
#include "pages/lines/Framelinie.h"
#include "pages/lines/Framezaj_li_bma_para.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/PageControl.h"

namespace {

constexpr int ZajKind = 39;
constexpr int BydKind = 37;
// The MeasureStatus and MeasuredResistance fields use this marker too, so ApplyZajMeasurement
// compares against it before it uses either of them.
constexpr int NoValue = 255;
// The first row's board function that shows the parameter sub-page.
constexpr int ZajParameterItem = 1;
constexpr std::size_t ReplyLength = 5;

// Raw fine value -> fine step, for the raw values 0..15; every other value maps to 0.
constexpr int FineSteps[] = {0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6, 7, 7, 8, 8, 9};

// The step and fine values of a level that the sub-page takes: neither "no value" nor both 0.
bool HasLevel(int step, int fine) {
    // A step of 0 with a fine value of 3 still counts as a level; step 255 is refused whatever the
    // fine value is.
    return (step != 0 || fine != 0) && step != NoValue;
}

} // namespace

// The range test comes before the lookup, so a negative or too large raw value cannot index
// outside the table: 10 gives 6, 16 gives 0.
int TFrame_Linie::MapMeasurementFine(int raw) {
    return raw >= 0 && raw < static_cast<int>(std::size(FineSteps)) ? FineSteps[raw] : 0;
}

// MeasureState selects which fields the reply fills: 1 takes the rest level and the status, 2 the
// alarm level and the resistance. A full-length reply ends in state 3 even if no field was filled,
// while a short one leaves the state as it was.
void TFrame_Linie::ShowZajMeasurement(std::span<const std::uint8_t> reply) {
    if (reply.size() < ReplyLength) {
        return;
    }
    if (MeasureState == 1) {
        RestLevel = reply[1];
        RestFine = MapMeasurementFine(reply[2]);
        MeasureStatus = reply[4];
        MainForm->LogLine("RuhePegel:" + QString::number(RestLevel));
    } else if (MeasureState == 2) {
        AlarmLevel = reply[1];
        AlarmFine = MapMeasurementFine(reply[2]);
        MainForm->LogLine("AlarmPegel:" + QString::number(AlarmLevel));
        // Item code + 1 of the resistance list; a code past the list is no value.
        MeasuredResistance =
            reply[3] + 1 < TFrameZAJ_Line_BMA_Para::ResistanceItemCount ? reply[3] : NoValue;
    }
    MeasureState = 3;
}

// Levels zeroed here fail HasLevel, so a later ApplyZajMeasurement leaves the two level edits
// alone.
void TFrame_Linie::ClearZajMeasurement() {
    RestLevel = RestFine = AlarmLevel = AlarmFine = MeasuredResistance = MeasureStatus = 0;
}

// The configuration is marked as modified before the page check, so this happens even when no
// parameter page exists.
void TFrame_Linie::ApplyZajMeasurement() {
    MainForm->GlobalFkt->MarkConfigurationModified();
    TFrameZAJ_Line_BMA_Para* page = ZajParameterPage;
    if (page == nullptr) {
        return;
    }
    if (MeasuredResistance != NoValue) {
        page->CoBoxWiderstand->SetItemIndex(MeasuredResistance + 1);
    }
    const struct {
        int Step;
        int Fine;
        Edit* Target;
    } levels[] = {{RestLevel, RestFine, page->EditWertRuhe}, {AlarmLevel, AlarmFine, page->EditWertAlarm}};
    for (const auto& level : levels) {
        if (HasLevel(level.Step, level.Fine)) {
            level.Target->setText(
                QString::number(Global_Fkt::ConvertMeasurementStep(level.Step, level.Fine, MeasureStatus)));
        }
    }
    // This return must stay ahead of the bit tests: 255 has both bits set and would check both
    // boxes.
    if (MeasureStatus == NoValue) {
        return;
    }
    // A status of 2 checks ChBoxPol and clears ChBoxPuls; a status of 1 does the reverse.
    page->ChBoxPol->SetChecked((MeasureStatus & 2) != 0);
    page->ChBoxPuls->SetChecked((MeasureStatus & 1) != 0);
}

void TFrame_Linie::CreateBoardSubPages() {
    if (BoardKind != ZajKind) {
        return;
    }
    ZajParameterPage = new TFrameZAJ_Line_BMA_Para(this, BoardSlot);
    ZajParameterPage->move(400, 43);
    ComboBox* function = Row[0].CBoxLiFkt;
    // The row's existing handler is captured before it is replaced and runs first, so its work is
    // kept and the page visibility is updated afterwards.
    function->OnChange = [this, rowHandler = function->OnChange](QWidget* sender) {
        if (rowHandler) {
            rowHandler(sender);
        }
        UpdateZajParameterPage();
    };
}

void TFrame_Linie::UpdateZajParameterPage() {
    if (ZajParameterPage != nullptr) {
        ZajParameterPage->setVisible(Row[0].CBoxLiFkt->ItemIndex() == ZajParameterItem);
    }
}

void TFrame_Linie::TransferBoardSubPages(int mode) {
    if (ZajParameterPage != nullptr) {
        // The line index is set before the transfer, so the page works on the line that row 0
        // currently shows.
        ZajParameterPage->SetLineIndex(LineOf(0));
        ZajParameterPage->TransferData(mode);
        UpdateZajParameterPage();
    }
    if (BitPatternPage != nullptr) {
        BitPatternPage->TransferData(mode);
    }
}

void TFrame_Linie::ShowBitPatternPage() {
    // The page is built on the first call for a BYD board; while it exists, further calls end
    // here.
    if (BoardKind != BydKind || BitPatternPage != nullptr) {
        return;
    }
    BitPatternPage = new TFrameBitMuster(TabSheetBitm, BoardSlot);
    BitPatternPage->move(5, 5);
    BitPatternPage->show();
    MainForm->ChangeTracking = true;
    BitPatternPage->TransferData(0);
}
