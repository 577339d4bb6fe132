/*
 * Lets the user step through the SMS formats offered for one event type and puts the chosen one
 * into the working image. The constructor builds the controls, fills FormatTexts and ExampleTexts
 * from the format file and then looks for the format stored in the image. The hidden CoBoxFMTStr
 * holds the selection: Position() reads it and serves as index into both text arrays, for the
 * example shown, the store and the new default alike. If the file yields no format, the
 * constructor shows a message, sets FormatFileError and leaves the rest undone.
 */
#include "pages/system/Framesmsfmt.h"

#include "common/Cp1252.h"
#include "common/ini/IniFile.h"
#include "model/FieldText.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/LanguageText.h"
#include "shell/PageFrame.h"
#include "shell/PageHost.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"

#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr const char* Section = "FormSmsFmt";
constexpr const char* FormatFileErrorText = "Error Korvel.fmt Datei";

// The caption key of each event type.
constexpr std::array<const char*, TFrameSMS_FMT::EventTypeCount> EventKeys{
    "EvLinie", "EvLineSabo", "EVSpgSts", "EvWaySts", "EvRoutine",
    "EvReset", "EvSystem",   "EvRevision", "EvUser", "EvSabotage"};

// For display only. The arrays keep the Windows-1252 bytes, since TransferData compares and stores
// them as they are.
QString FromCp1252(const std::string& bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

} // namespace

TFrameSMS_FMT::TFrameSMS_FMT(QWidget* owner, int eventType) : QWidget(owner), EventType(eventType) {
    // Declared first, so that it covers the building of the controls and the first load as well.
    const ChangeTrackingPause pause;
    resize(520, 69);
    BuildControls();
    ApplyTexts();
    ReadFormats();
    if (CoBoxFMTStr->count() == 0) {
        Dialogs::ShowMessage(FormatFileErrorText);
        FormatFileError = true;
        return;
    }
    // Number and example are set before the load, because TransferData(0) touches neither when the
    // image holds no format or one that the file doesn't offer. The default selection then stays
    // in view.
    LNr->setText(QString::number(Position() + 1));
    ShowExample(FromCp1252(ExampleTexts[static_cast<std::size_t>(Position())]));
    TransferData(0);
}

TFrameSMS_FMT::~TFrameSMS_FMT() {
    MainForm->HelpContext = 1;
}

std::filesystem::path TFrameSMS_FMT::FormatFilePath() {
    return std::filesystem::path(MainForm->ProgramDirectory.toStdString()) / SmsFormatFileName;
}

void TFrameSMS_FMT::BuildControls() {
    LabelEvTyp = NewControl<QLabel>(this, "LabelEvTyp");
    QFont bold = LabelEvTyp->font();
    bold.setBold(true);
    LabelEvTyp->setFont(bold);
    LabelEvTyp->setGeometry(4, 2, 200, 16);
    LabelBs = NewControl<QLabel>(this, "LabelBs");
    LabelBs->setGeometry(4, 22, 70, 16);
    RichEditBs = NewControl<QPlainTextEdit>(this, "RichEditBs");
    RichEditBs->setGeometry(76, 20, 400, 46);
    RichEditBs->setReadOnly(true);
    RichEditBs->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    RichEditBs->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEditBs->setFocusPolicy(Qt::NoFocus);
    Button1 = NewControl<QPushButton>(this, "Button1", "+");
    Button1->setGeometry(482, 20, 25, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    LNr = NewControl<QLabel>(this, "LNr");
    LNr->setGeometry(486, 48, 25, 16);
    LNr->setAlignment(Qt::AlignCenter);
    CoBoxFMTStr = NewControl<ComboBox>(this, "CoBoxFMTStr");
    CoBoxFMTStr->OnChange = [this](QWidget*) { CoBoxFMTStrChange(); };
    // Stays hidden: the box only keeps the selection, which Button1 moves on.
    CoBoxFMTStr->hide();
    CBoxDefault = NewControl<ComboBox>(this, "CBoxDefault");
    CBoxDefault->hide();
    LabelTyp = NewControl<QLabel>(this, "LabelTyp");
    LabelTyp->hide();
    LabelDefault = NewControl<QLabel>(this, "LabelDefault");
    LabelDefault->hide();
}

void TFrameSMS_FMT::ApplyTexts() {
    const LanguageTexts texts(MainForm->LanguageFilePath());
    setWindowTitle(LangText(texts, Section, "FormName"));
    LabelTyp->setText(LangText(texts, Section, "LabelTyp"));
    LabelBs->setText(LangText(texts, Section, "LabelBs"));
    LabelDefault->setText(LangText(texts, Section, "LabelDefault"));
    LabelEvTyp->setText(LangText(texts, Section, EventKeys.at(static_cast<std::size_t>(EventType))));
}

// The offered formats and the default selection. With a valid DEFAULT the reading stops at the first
// missing number; a full section still gets its default.
void TFrameSMS_FMT::ReadFormats() {
    const IniFile formats(FormatFilePath());
    // This entry takes item 0, so a default of 3 is item 3 here but item 2 in CoBoxFMTStr, which
    // starts with Format1.
    CBoxDefault->addItem("--");
    bool installationDefault = false;
    const int defaultNumber = ChooserDefaultFormat(formats, EventType, MainForm->GofDevice, installationDefault);
    bool gapSeen = false;
    for (int n = 1; n <= SmsFormatNumberLimit; ++n) {
        const std::string format = ReadSmsFormatValue(formats, EventType, "Fmt" + std::to_string(n));
        if (format != SmsFormatMissing) {
            CoBoxFMTStr->addItem(QString("Format%1").arg(n));
            CBoxDefault->addItem(QString::number(n));
            FormatTexts[static_cast<std::size_t>(n - 1)] = format;
            ExampleTexts[static_cast<std::size_t>(n - 1)] =
                ReadSmsFormatValue(formats, EventType, "Bsp" + std::to_string(n));
            continue;
        }
        gapSeen = true;
        CoBoxFMTStr->SetItemIndex(defaultNumber - 1);
        if (installationDefault) {
            CBoxDefault->SetItemIndex(defaultNumber);
            break;
        }
    }
    // Reached without a gap only when each number up to SmsFormatNumberLimit has a format;
    // otherwise the loop has made the selection.
    if (!gapSeen) {
        CoBoxFMTStr->SetItemIndex(defaultNumber - 1);
        if (installationDefault) {
            CBoxDefault->SetItemIndex(defaultNumber);
        }
    }
    // A box still without a selection gets its first item, which for CBoxDefault is "--".
    for (ComboBox* box : {CoBoxFMTStr, CBoxDefault}) {
        if (box->currentIndex() < 0 && box->count() > 0) {
            box->SetItemIndex(0);
        }
    }
}

// No selection (-1) counts as position 0, so the result can serve as an array index.
int TFrameSMS_FMT::Position() const {
    return std::max(CoBoxFMTStr->currentIndex(), 0);
}

void TFrameSMS_FMT::SelectPosition(int position) {
    CoBoxFMTStr->SetItemIndex(position);
    LNr->setText(QString::number(position + 1));
    ShowExample(FromCp1252(ExampleTexts[static_cast<std::size_t>(position)]));
}

void TFrameSMS_FMT::TransferData(int mode) {
    SmsFormatEntry* table = MainForm->WorkingImage.SmsFormatTable;
    if (mode == 0) {
        // An empty stored text skips the search; it would otherwise match the empty entry of a
        // missing format.
        const std::string_view stored = TextOf(table[EventType].Format);
        for (int k = 0; k < SmsFormatNumberLimit && !stored.empty(); ++k) {
            if (FormatTexts[static_cast<std::size_t>(k)] == stored) {
                // Texts found behind a gap can lie past the end of the list: with only Fmt1 and
                // Fmt3 read, the list has two items and Fmt3 has k = 2, so the selection is left
                // alone.
                if (k < CoBoxFMTStr->count()) {
                    SelectPosition(k);
                }
                return;
            }
        }
        return;
    }
    if (MainForm->WorkingOptionBlock.LockState != 0 || MainForm->TreeView->isHidden()) {
        return;
    }
    const auto position = static_cast<std::size_t>(Position());
    // Type 3 writes entries 3 and 10; type 5, for example, writes entry 5 only, as the second slot
    // is then -1 and skipped.
    for (int slot : {EventType, EventType == WayStatusType ? WayStatusCopy : -1}) {
        if (slot >= 0) {
            SetText(table[slot].Example, ExampleTexts[position]);
            SetText(table[slot].Format, FormatTexts[position]);
        }
    }
}

void TFrameSMS_FMT::WriteDefaultFormat() {
    IniFile formats(FormatFilePath());
    // Format numbers in the file start at 1, positions at 0.
    WriteSmsDefaultFormat(formats, EventType, Position() + 1);
}

void TFrameSMS_FMT::ShowExample(const QString& text) {
    RichEditBs->setPlainText(QString(text).split("\\n").join('\n'));
}

// Wraps at the end: with three formats the number runs 1, 2, 3, 1.
void TFrameSMS_FMT::Button1Click() {
    const int next = Position() + 1;
    SelectPosition(next < CoBoxFMTStr->count() ? next : 0);
}

void TFrameSMS_FMT::CoBoxFMTStrChange() {
    ShowExample(FromCp1252(ExampleTexts[static_cast<std::size_t>(Position())]));
}
