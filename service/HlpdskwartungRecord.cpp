/*
 * Builds one row of the maintenance test page, for a line, a system message or a routine call. The
 * constructor lays out the widgets, lets the row kind choose one of three methods that collect the
 * texts from configuration, options and language file into a RowTexts, and then writes these to
 * the labels. Rows without an enabled number and routine rows lose their LEDs there, and SetLed
 * ignores them from then on. A mouse press on the row is passed to the page, which does the
 * selecting. Image, options and console are reached through the page, so it must outlive the row.
 */
#include "service/HlpdskwartungRecord.h"

#include "common/Conversions.h"
#include "common/LanguageTexts.h"
#include "model/OptionBlock.h"
#include "service/Framehlpdsk.h"
#include "service/Hlpdskwartung.h"
#include "service/HlpdskwartungTables.h"
#include "service/LedImages.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>

namespace {

constexpr int RowWidth = 443;
constexpr int RowHeight = 18;
constexpr int ImageGrey = 1;
// Not an index but a marker: SetLed then takes the picture handed to it.
constexpr int PictureGiven = 255;
const QString NoLineNumber = "---";
// System-message items shown without a number and LED.
constexpr int LanItem = 2;
constexpr int ResetItem = 7;

QString Hex(std::int32_t value) {
    return QString::fromStdString(HexByteToText(static_cast<std::uint32_t>(value)));
}

} // namespace

// What a row shows, as collected by the three text methods. The defaults stand for a row with an
// enabled number but no code and no line number, so each method sets only what differs.
struct TFHlpDskWartungRecord::RowTexts {
    QString Text;
    QString Code;
    QString LineNumber;
    bool CodeShown = false;
    bool LineNumberShown = false;
    bool NumberEnabled = true;
};

// Line rows are numbered by their position on the page, the others by their record. Both count
// from 0, so position 0 shows as 1.
TFHlpDskWartungRecord::TFHlpDskWartungRecord(TFrameHlpDskWart& owner, int channel, int item, int kind, int record,
                                             int position)
    : QWidget(&owner), RowPosition(position), RowRecord(record), RowKind(kind), RowItem(item), RowChannel(channel),
      page_(owner) {
    BuildLayout();
    RowTexts texts;
    switch (kind) {
    case KindLine:
        texts = LineTexts();
        LabelNr->setText(QString::number(position + 1));
        break;
    case KindSystem:
        texts = SystemTexts();
        LabelNr->setText(QString::number(record + 1));
        break;
    default:
        texts = RoutineTexts();
        LabelNr->setText(QString::number(record + 1));
        break;
    }
    LabelLineTxt->setText(texts.Text);
    LabelCode->setText(texts.Code);
    LabelLiNr->setText(texts.LineNumber);
    LabelCode->setVisible(texts.CodeShown);
    LabelLiNr->setVisible(texts.LineNumberShown);
    LabelNr->setEnabled(texts.NumberEnabled);
    // Routine rows keep an enabled number but have no LED, so their kind is tested as well.
    if (!texts.NumberEnabled || kind == KindRoutine) {
        HideLeds();
    }
    page_.Console().SetLed(ImageLEDStsIst, ImageGrey);
}

void TFHlpDskWartungRecord::BuildLayout() {
    resize(RowWidth, RowHeight);
    PanelLine = new QFrame(this);
    PanelLine->setObjectName("PanelLine");
    PanelLine->setGeometry(0, 0, 433, RowHeight);
    PanelLine->setAutoFillBackground(true);
    const auto label = [this](const char* name, int x, int w) {
        auto* l = new QLabel(PanelLine);
        l->setObjectName(name);
        l->setGeometry(x, 2, w, 14);
        return l;
    };
    LabelNr = label("LabelNr", 6, 36);
    ImageLEDStsSoll = label("ImageLEDStsSoll", 43, 14);
    // The helper places everything at y 2; the two pictures are set again to y 1.
    ImageLEDStsSoll->setGeometry(43, 1, 14, 14);
    ImageLEDStsSoll->hide();
    ImageLEDStsIst = label("ImageLEDStsIst", 55, 14);
    ImageLEDStsIst->setGeometry(55, 1, 14, 14);
    LabelLineTxt = label("LabelLineTxt", 93, 190);
    LabelCode = label("LabelCode", 290, 48);
    LabelLiNr = label("LabelLiNr", 340, 90);
    // A press goes to the child under the mouse first, so the children are watched too. The labels
    // not listed do not handle a press, and Qt passes it up to PanelLine.
    for (QWidget* clickable : std::initializer_list<QWidget*>{PanelLine, LabelLineTxt, ImageLEDStsSoll, ImageLEDStsIst}) {
        clickable->installEventFilter(this);
    }
}

bool TFHlpDskWartungRecord::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched != this) {
        LabelLineTxtClick();
        // Consumes the press. Otherwise one on LabelLineTxt would travel on to PanelLine and
        // select the row a second time.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFHlpDskWartungRecord::LabelLineTxtClick() {
    page_.SelectRow(*this);
}

// A hidden LED marks a row without a test state, which stays untouched. isHidden reads the LED's
// own flag, so rows on a tab in the background are still updated. PictureGiven with a null picture
// clears the LED.
void TFHlpDskWartungRecord::SetLed(int imageIndex, const QLabel* picture) {
    if (ImageLEDStsIst->isHidden()) {
        return;
    }
    if (imageIndex == PictureGiven) {
        ImageLEDStsIst->setPixmap(picture ? picture->pixmap() : QPixmap());
    } else {
        page_.Console().SetLed(ImageLEDStsIst, imageIndex);
    }
}

void TFHlpDskWartungRecord::HideLeds() {
    ImageLEDStsSoll->hide();
    ImageLEDStsIst->hide();
}

TFHlpDskWartungRecord::RowTexts TFHlpDskWartungRecord::LineTexts() const {
    const ConfigImage& image = page_.Image();
    const OptionBlock& options = page_.Options();
    const TFrame_HlpDsk& console = page_.Console();
    const int line = Line();
    // Line() counts from 1, the tables from 0.
    const std::size_t l = wartung::At(line - 1);
    RowTexts texts;
    if (RowChannel == TFrameHlpDskWart::ChannelNsl) {
        texts.CodeShown = true;
        texts.LineNumberShown = options.LineNumbering != 0;
        // isVisibleTo asks whether the button would show if the console did, so the result does
        // not depend on the console being on screen.
        const bool virtualView = console.VirtualLinesConfigured && console.VirtualNodeShown &&
                                 console.Component("ButtonVirt1")->isVisibleTo(&console);
        const LineEntry& entry = image.LineTable[l];
        // With virtual lines on, a nonzero Reference gives the line its texts even if its Mode
        // says it is not reported.
        const bool virtualNumber = VirtualLinesOn(image) && entry.Reference != 0;
        if (virtualView) {
            // A line beyond the virtual table keeps an empty text and so ends up disabled below.
            if (line <= static_cast<int>(VirtualLineCount)) {
                texts.Text = wartung::FieldString(image.VirtualLineTable[l].Text);
            }
        } else if (image.LineNslTable[l].Mode != wartung::LineNotReported || virtualNumber) {
            texts.Text = wartung::FieldString(entry.Text);
            texts.Code = Hex(image.LineNslTable[l].Mode);
            // Virtual lines come first: a Reference of 1205 shows as 1205. Without them, numbering
            // turns Address 7 into 8. With LineNumbering at 0 the label is hidden in any case.
            texts.LineNumber = VirtualLinesOn(image)    ? QString::number(entry.Reference)
                               : options.LineNumbering ? QString::number(entry.Address + 1)
                                                       : NoLineNumber;
        }
    } else if (wartung::LineUsed(image, RowChannel, line)) {
        texts.Text = wartung::FieldString(image.LineTable[l].Text);
    }
    // An empty text and "XX" both count as an unused line; the constructor then greys the number
    // and hides the LEDs.
    texts.NumberEnabled = !texts.Text.isEmpty() && texts.Text != "XX";
    return texts;
}

TFHlpDskWartungRecord::RowTexts TFHlpDskWartungRecord::SystemTexts() const {
    const wartung::SystemItem& item = wartung::SystemItems[wartung::At(RowItem)];
    const LanguageTexts language(page_.Console().LanguageFile().toStdString());
    std::string text = language.Text("SysMeld", item.Key);
    // Only texts with a placeholder need the path names that belong to the configuration type.
    if (text.find('%') != std::string::npos) {
        text = InsertPathNames(text, page_.Image().SystemTypeWords.ConfigType, page_.PathNameTable);
    }
    RowTexts texts;
    texts.Text = QString::fromStdString(text);
    texts.NumberEnabled = RowItem != LanItem && RowItem != ResetItem;
    if (RowChannel == TFrameHlpDskWart::ChannelNsl) {
        const SysMsgNsl& record = page_.Image().SysMsgNslTable[wartung::At(RowRecord)];
        // Two different indexes are at work: the code is found through the item's CodeSlot, the
        // line number directly through RowItem.
        texts.Code = Hex(record.MessageCode[wartung::At(item.CodeSlot)]);
        texts.LineNumber = QString::number(record.LineNo[wartung::At(RowItem)]);
        texts.CodeShown = true;
        texts.LineNumberShown = page_.Options().SysMsgLineNumbers != 0;
    }
    return texts;
}

// The text is the same for each routine row; only the NSL channel adds the record's line number,
// and no code is shown.
TFHlpDskWartungRecord::RowTexts TFHlpDskWartungRecord::RoutineTexts() const {
    const LanguageTexts language(page_.Console().LanguageFile().toStdString());
    RowTexts texts;
    texts.Text = QString::fromStdString(language.Text("FrameHlpDskWart", "LabelRoutine"));
    if (RowChannel == TFrameHlpDskWart::ChannelNsl) {
        texts.LineNumber = QString::number(page_.Image().RoutineNslTable[wartung::At(RowRecord)].LineNumber);
        texts.LineNumberShown = page_.Options().SysMsgLineNumbers != 0;
    }
    return texts;
}
