/*
 * Judges the rows of the line page by fixed rules and warns about row texts that the file will not
 * keep. CheckPage works mainly on the live controls and returns the first broken rule as text,
 * while CheckStored also reads the line table of the working image, so the rows must have been
 * written there first, and shows its own message. The two share the main window's StoreError flag:
 * a clean CheckPage clears it, and a failing CheckStored sets it. RememberLoadedRows takes the
 * snapshot of texts and kept states against which ReportRowsNotKept later measures a loss.
 */
#include "pages/lines/Framelinie.h"

#include "codec/LineRecords.h"
#include "model/LineChecks.h"
#include "model/LineTables.h"
#include "pages/lines/Framelisecfkt.h"
#include "pages/lines/LineLists.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/PageControl.h"

#include <QFrame>
#include <QLabel>

#include <algorithm>

namespace {

constexpr int HighestLineNumber = 255;
const QString NoAnnouncement = "-----";

QString AllgText(const char* key) {
    return MainForm->Texts.AllgText(key);
}

// Item 0 and an empty selection (-1) both count as no target.
template <std::size_t N> bool AnyTarget(const std::array<ComboBox*, N>& targets) {
    return std::any_of(targets.begin(), targets.end(), [](const ComboBox* c) { return c->ItemIndex() > 0; });
}

template <std::size_t N> bool Selects(const std::array<ComboBox*, N>& targets, int item) {
    return std::any_of(targets.begin(), targets.end(),
                       [item](const ComboBox* c) { return c->ItemIndex() == item; });
}

} // namespace

// Virtual lines have their own record rule, so the board kind decides which one is asked. The
// answer comes from the working image and options as they are now, not from the controls.
bool TFrame_Linie::RowKept(int row) const {
    const ConfigImage& image = MainForm->WorkingImage;
    const OptionBlock& options = MainForm->WorkingOptionBlock;
    return BoardKind == VirtualLinesBoardKind ? VirtualLineRecordKept(image, options, LineOf(row))
                                              : LineRecordKept(image, options, LineOf(row));
}

void TFrame_Linie::RememberLoadedRows() {
    RememberedFirstLine = FirstLine;
    for (int row = 0; row < Rows; ++row) {
        LoadedTexts[static_cast<std::size_t>(row)] = Row[static_cast<std::size_t>(row)].EditLiTxt->text();
        // Rows beyond the transferred ones count as not kept. The order of the test also stops
        // RowKept from being asked about a line that the page does not transfer.
        LoadedKept[static_cast<std::size_t>(row)] = row < RowsTransferred() && RowKept(row);
    }
}

void TFrame_Linie::ReportRowsNotKept() {
    QStringList lost;
    for (int row = 0; row < RowsTransferred(); ++row) {
        const LineRow& r = Row[static_cast<std::size_t>(row)];
        const QString text = r.EditLiTxt->text();
        // The generated default name counts as no text of the user's own: with LineOf(row) at 4,
        // "Linie5" is never reported, but "Linie5 Tor" can be.
        const QString generated =
            (BoardKind == VirtualLinesBoardKind ? "Virt. Linie" : "Linie") + QString::number(LineOf(row) + 1);
        const bool own = !text.isEmpty() && text != generated;
        const bool typed = text != LoadedTexts[static_cast<std::size_t>(row)];
        // A row is reported only if its text was changed since the snapshot or its line was kept
        // then. A text that was already unkept and is unchanged stays silent.
        if (own && (typed || LoadedKept[static_cast<std::size_t>(row)]) && !RowKept(row)) {
            lost << r.LabelNr->text() + ": " + text;
        }
    }
    // Renewing the snapshot here makes each loss appear once: on the next call the same text is
    // neither changed nor formerly kept.
    RememberLoadedRows();
    if (!lost.isEmpty()) {
        Dialogs::ShowMessage(MsgLinieNichtGespeichert + "\n" + lost.join("\n"));
    }
}

// Not a pure test: it can change the working image on the way, and such changes stay even when a
// later rule fails.
QString TFrame_Linie::CheckPage() {
    const int messageRows = SingleVirtualLine() ? 1 : Rows;
    // Message rules apply only to the tab in front, and only while it is visible.
    const auto tabChecked = [this](int tab) {
        return ActiveTab() == tab && PageControlLinie->isTabVisible(tab) && !PageControlLinie->isHidden();
    };
    if (LineOptions::LineNumberingOn()) {
        for (const LineRow& r : Row) {
            bool ok = false;
            const int number = r.CBoxVritLi->Text().toInt(&ok);
            if (!ok || number > HighestLineNumber) {
                return AllgText("MsgAnzLine");
            }
        }
    }
    if (LineOptions::VirtualLinesOn()) {
        for (const LineRow& r : Row) {
            const int v = r.CBoxVritLi->ItemIndex();
            // A label that is just the bare number, such as "7" for item 7, rejects the selection.
            if (v >= 1 && VirtualLineLabel(v) == QString::number(v)) {
                return QString::number(v) + AllgText("MsgNoMeldVirtLi");
            }
        }
    }
    if (tabChecked(TabNsl)) {
        for (int row = 0; row < std::min(RowCount, messageRows); ++row) {
            const LineRow& r = Row[static_cast<std::size_t>(row)];
            const bool targets = AnyTarget(r.Nsl);
            // No selection (an empty type list) is no message type, like item 0.
            const bool typed = r.CBoxTyp->ItemIndex() > 0;
            if (targets && !typed) {
                return AllgText("MsgMeldgError");
            }
            if (!targets && typed) {
                return AllgText("MsgDestError");
            }
            // Reached only with neither target nor message type. A code other than "FF" then marks
            // the line's entry as having no message.
            if (!targets && r.EditVDSCode->text() != "FF") {
                MainForm->WorkingImage.LineNslTable[LineOf(row)].Mode = NoNslMessage;
            }
        }
        if (MainForm->WorkingImage.SystemTypeWords.ConfigSubType == 3) {
            for (const LineRow& r : Row) {
                // With this subtype, target item 2 is accepted only if the same row also selects
                // item 1.
                if (Selects(r.Nsl, 2) && !Selects(r.Nsl, 1)) {
                    return AllgText("MsgCDMZielError");
                }
            }
        }
    }
    if (tabChecked(TabSms)) {
        for (int row = 0; row < messageRows; ++row) {
            const LineRow& r = Row[static_cast<std::size_t>(row)];
            const bool targets = AnyTarget(r.Sms);
            const bool noText = r.EditSMSText->text().isEmpty();
            const bool noTrigger = r.CBoxSmsAusl->ItemIndex() == 0;
            // Text, trigger and target stand or fall together. An empty text with trigger item 2
            // fails here, a text without a target fails next, and a text with a target but trigger
            // item 0 fails last.
            if ((targets && noText) || (noText && !noTrigger)) {
                return AllgText("MsgKonfigError");
            }
            if (!targets && !noText) {
                return AllgText("MsgDestError");
            }
            if (!noText && noTrigger) {
                return AllgText("MsgAuslError");
            }
        }
    }
    if (tabChecked(TabVoice)) {
        for (int row = 0; row < messageRows; ++row) {
            const LineRow& r = Row[static_cast<std::size_t>(row)];
            const bool targets = AnyTarget(r.Voice);
            const bool none = r.CBoxVoice->Text() == NoAnnouncement;
            const bool noTrigger = r.CBoxVoAusl->ItemIndex() == 0;
            if ((targets && none) || (none && !noTrigger)) {
                return AllgText("MsgAnsError");
            }
            if (!targets && !none) {
                return AllgText("MsgDestError");
            }
            if (!none && noTrigger) {
                return AllgText("MsgAuslError");
            }
        }
    }
    LineChecks::TidyPortAreaFlags(MainForm->WorkingImage, LineOptions::AreaOn());
    if (LineOptions::LineNumberingOn()) {
        for (int row = 0; row < Rows; ++row) {
            CBoxVritLi1Exit(row);
        }
    }
    MainForm->StoreError = false;
    return {};
}

// Each later finding overwrites the earlier one, so a single message appears, for the last rule
// broken.
void TFrame_Linie::CheckStored(int) {
    const ConfigImage& image = MainForm->WorkingImage;
    QString error;
    for (int row = 0; row < RowCount; ++row) {
        const LineEntry& line = image.LineTable[LineOf(row)];
        const bool specialLine = Row[static_cast<std::size_t>(row)].CBoxLiFkt->Text() == StrSoFktMl;
        const bool virtualBlocking = LineOptions::VirtualLinesOn() && BoardKind == VirtualLinesBoardKind;
        if (line.Kind == 4 && line.Out2.On == 0 && !specialLine && !virtualBlocking) {
            error = MsgBlocksWithPort;
        }
        if (line.Kind == 3 && line.Out1.On == 0) {
            error = MsgSchaltfWithPort;
        }
    }
    bool pageClash = false;
    // Two rows clash when each one's security page ticks the other's area. If row 0 has area 2 and
    // ticks 5, while row 1 has area 5 and ticks 2, the message ends in "2/5". The inner loop
    // includes the row itself, so a page ticking its own area also counts.
    for (int i = 0; i < RowCount && !pageClash; ++i) {
        const TFrame_SecFkt* own = SecurityPages[static_cast<std::size_t>(i)];
        const int areaI = RowArea(i);
        int areaJ = -1;
        for (int j = 0; j < Rows && own != nullptr; ++j) {
            const TFrame_SecFkt* other = SecurityPages[static_cast<std::size_t>(j)];
            const int area = RowArea(j);
            const auto checked = [](const TFrame_SecFkt* page, int a) {
                // The range test comes first because the area is used as an index; an area outside
                // the range counts as not ticked.
                return a >= 0 && a < static_cast<int>(AreaCount) &&
                       page->ChBoxP1[static_cast<std::size_t>(a)]->Checked();
            };
            if (other != nullptr && checked(other, areaI) && checked(own, area)) {
                areaJ = area;
            }
        }
        if (areaJ >= 0) {
            error = MsgBereichError + QString::number(areaI) + "/" + QString::number(areaJ);
            pageClash = true;
        }
    }
    // The search through the whole image runs only when the page has no clash, so the pair found
    // on the page keeps its message.
    if (!pageClash) {
        if (const auto pair = LineChecks::FindMutualArming(image)) {
            error = MsgBereichError + QString::number(pair->First) + "/" + QString::number(pair->Second);
        }
    }
    for (int row = 0; row < Rows; ++row) {
        const LineRow& r = Row[static_cast<std::size_t>(row)];
        if (row == 3 && r.Panel->isHidden()) {
            continue;
        }
        // A ticked box needs some effect: a message type, an SMS or voice trigger, or a line
        // function. The row fails only if all four are at 0.
        if (r.ChBoxScharf->Checked() && r.CBoxTyp->ItemIndex() == 0 && r.CBoxSmsAusl->ItemIndex() == 0 &&
            r.CBoxVoAusl->ItemIndex() == 0 && RowFunctionCode(row) == 0) {
            error = r.LabelNslNr->text() + AllgText("MsgNoEventBySU");
        }
    }
    if (!error.isEmpty()) {
        MainForm->StoreError = true;
        Dialogs::ShowMessage(error);
    }
}
