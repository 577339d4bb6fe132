/*
 * Edits the single-detector block of the working image: eight destination lists and three option
 * boxes. LoadData builds the target indexes, fills the lists and turns stored target numbers into
 * list items, and StoreData turns the items back into numbers. The option block decides the
 * layout, with either four columns of numbered destinations or three columns of primary and
 * secondary ones. A change in a list also updates the option boxes, which are enabled only while
 * at least one destination is chosen.
 */
#include "pages/lines/FrameEinzelMelder.h"

#include "model/OptionFlags.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"

#include <QLabel>

#include <algorithm>
#include <iterator>

namespace {

constexpr int HelpContextEinzelMelder = 2;
constexpr int ListWidth = 125;
constexpr int ListHeight = 21;
constexpr int UpperTop = 62;
constexpr int LowerTop = 90;
constexpr int NumberLabelWidth = 9;
constexpr int NumberLabelGap = 10;
constexpr int PrimaryLabelLeft = 105;
constexpr int PrimaryLabelWidth = 76; // up to the first number label
// Left edge of the destination columns (combos 1-2, 3-4, 5-6, 7-8).
constexpr int PrimaryColumns[] = {200, 347, 494};
// Columns are 147 pixels apart: 125 for the list and 22 for the gap that holds the next number
// label.
constexpr int NormalColumns[] = {115, 262, 409, 556};

constexpr const char* ListNames[TFrameEinzelMelder::DestinationCount] = {
    "CBoxNSLL1Z1", "CBoxNSLL1Z2", "CBoxNSLL1Z3", "CBoxNSLL1Z4",
    "CBoxNSLL1Z5", "CBoxNSLL1Z6", "CBoxNSLL1Z7", "CBoxNSLL1Z8"};
constexpr const char* NumberLabelNames[TFrameEinzelMelder::DestinationCount] = {
    "Label1", "Label2", "Label10", "Label12", "Label104", "Label105", "Label107", "Label108"};

// Ties a label field to the key of its text. The fields are set by BuildControls, which therefore
// has to run before ReadTexts.
struct Caption {
    QLabel* TFrameEinzelMelder::*Label;
    const char* Key;
};
constexpr Caption Captions[] = {
    {&TFrameEinzelMelder::LabelEinzelMelder, "LabelEinzelMelder"},
    {&TFrameEinzelMelder::LabelPrim1, "LabelPrimär"},
    {&TFrameEinzelMelder::LabelSek1, "LabelSekundär"},
    {&TFrameEinzelMelder::LabelZiele, "LabelZiele"},
    {&TFrameEinzelMelder::LabelNak, "ChBoxNak"},
    {&TFrameEinzelMelder::LabelTrfErr, "ChBoxTrfErr"},
    {&TFrameEinzelMelder::LabelNSLAlle, "ChBoxNslOne"},
};

const OptionBlock& Options() {
    return MainForm->WorkingOptionBlock;
}

QLabel* AddLabel(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* label = NewControl<QLabel>(parent, name);
    label->setGeometry(left, top, width, 17);
    return label;
}

CheckBox* AddBox(QWidget* parent, const QString& name, int left, int top) {
    auto* box = NewControl<CheckBox>(parent, name);
    box->setGeometry(left, top, 20, 20);
    return box;
}

} // namespace

TFrameEinzelMelder::TFrameEinzelMelder(QWidget* owner) : PageFrame(owner, "EinzelMelder") {
    MainForm->HelpContext = HelpContextEinzelMelder;
    resize(700, 140);
    BuildControls();
    ReadTexts();
    LoadPage();
}

TFrameEinzelMelder::~TFrameEinzelMelder() {
    // Clears the shared pointer only if it still refers to this page, so a different page
    // registered there is kept.
    if (MainForm->SingleDetectorPage == this) {
        MainForm->SingleDetectorPage = nullptr;
    }
}

void TFrameEinzelMelder::BuildControls() {
    LabelEinzelMelder = AddLabel(this, "LabelEinzelMelder", 8, 8, 400);
    QFont bold = LabelEinzelMelder->font();
    bold.setBold(true);
    LabelEinzelMelder->setFont(bold);
    LabelNak = AddLabel(this, "LabelNak", 8, 40, 45);
    LabelNSLAlle = AddLabel(this, "LabelNSLAlle", 55, 40, 48);
    LabelTrfErr = AddLabel(this, "LabelTrfErr", 8, 112, 45);
    LabelZiele = AddLabel(this, "LabelZiele", NormalColumns[0], 40, 200);
    LabelPrim1 = AddLabel(this, "LabelPrim1", PrimaryLabelLeft, UpperTop + 2, PrimaryLabelWidth);
    LabelSek1 = AddLabel(this, "LabelSek1", PrimaryLabelLeft, LowerTop + 2, PrimaryLabelWidth);
    ChBoxNak = AddBox(this, "ChBoxNak", 20, UpperTop);
    ChBoxNslOne = AddBox(this, "ChBoxNslOne", 70, UpperTop);
    ChBoxTrfErr = AddBox(this, "ChBoxTrfErr", 20, 130);
    // This option is not shown, but its box is still loaded and stored, so the setting survives a
    // save of the page.
    LabelTrfErr->hide();
    ChBoxTrfErr->hide();
    for (int i = 0; i < DestinationCount; ++i) {
        Destinations[i] = NewControl<ComboBox>(this, ListNames[i]);
        Destinations[i]->resize(ListWidth, ListHeight);
        NumberLabels[i] = AddLabel(this, NumberLabelNames[i], 0, 0, NumberLabelWidth);
        // The change is reported first, then the option boxes follow the new selection.
        Destinations[i]->OnChange = [this](QWidget* sender) {
            ChBoxNakClick(sender);
            UpdateOptionBoxes();
        };
    }
    for (CheckBox* box : {ChBoxNak, ChBoxTrfErr, ChBoxNslOne}) {
        box->OnClick = [this](QWidget* sender) { ChBoxNakClick(sender); };
    }
    // Chains the tab order from the option boxes to the lists in index order, which goes down each
    // column before moving to the next.
    QWidget* previous = ChBoxNak;
    for (QWidget* next : {static_cast<QWidget*>(ChBoxTrfErr), static_cast<QWidget*>(ChBoxNslOne)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    for (ComboBox* list : Destinations) {
        setTabOrder(previous, list);
        previous = list;
    }
}

void TFrameEinzelMelder::ReadTexts() {
    setWindowTitle(Text("FormErwCfg", "CaptionEinzelMelder"));
    for (const Caption& caption : Captions) {
        (this->*caption.Label)->setText(Text(caption.Key));
    }
}

// Shared by the boxes and the lists; the sender makes no difference.
void TFrameEinzelMelder::ChBoxNakClick(QWidget*) {
    MarkModified();
}

void TFrameEinzelMelder::FillDestinationLists() {
    const Global_Fkt& helper = *MainForm->GlobalFkt;
    const ConfigImage& image = MainForm->WorkingImage;
    // Item 0 stands for no target, and item k belongs to UsedNslTargets[k]. The first 0 in that
    // table ends the list. The entries are target numbers from 1, so with 3 and 7 at positions 1
    // and 2 the names come from records 2 and 6.
    QStringList items{NoTarget};
    for (std::size_t k = 1; k < helper.UsedNslTargets.size() && helper.UsedNslTargets[k] != 0; ++k) {
        items << FieldText(image.NslTargetTable[helper.UsedNslTargets[k] - 1].Name);
    }
    for (ComboBox* list : Destinations) {
        list->SetItems(items);
    }
}

void TFrameEinzelMelder::LoadData() {
    // Must come first, because both the list contents and the translation below read these
    // indexes.
    MainForm->GlobalFkt->BuildUsedTargetIndexes();
    FillDestinationLists();
    const Global_Fkt& helper = *MainForm->GlobalFkt;
    const SingleDetectorBlock& block = MainForm->WorkingImage.SingleDetectorBlock;
    for (int i = 0; i < DestinationCount; ++i) {
        const std::int32_t target = block.Destination[i];
        // A stored number of 0 or one beyond the table selects the no-target item. Otherwise
        // target 7 with running number 2 selects item 2.
        const bool listed =
            target >= 1 && target < static_cast<std::int32_t>(helper.NslRunningNumbers.size());
        Destinations[i]->SetItemIndex(listed ? helper.NslRunningNumbers[target] : 0);
    }
    ChBoxNslOne->setChecked(block.Option2 != 0);
    ChBoxTrfErr->setChecked(block.Option3 != 0);
    ChBoxNak->setChecked(block.Option1 != 0);
    // Has to follow the loading of the lists and boxes, as it may reset hidden lists and tick the
    // ChBoxNak box on its own.
    UpdateNakColumn();
    UpdateOptionBoxes();
}

// Without a destination the two options have no use, so they are disabled, and also unticked if
// change tracking is on. With tracking off the ticks stay as they are. A hidden ChBoxNak keeps the
// tick that UpdateNakColumn gave it; isHidden is asked because isVisible would also be false while
// the page itself isn't shown yet.
void TFrameEinzelMelder::UpdateOptionBoxes() {
    const bool any = std::any_of(std::begin(Destinations), std::end(Destinations),
                                 [](const ComboBox* list) { return list->ItemIndex() > 0; });
    if (!any && MainForm->ChangeTracking) {
        ChBoxNslOne->setChecked(false);
        if (!ChBoxNak->isHidden()) {
            ChBoxNak->setChecked(false);
        }
    }
    ChBoxNslOne->setEnabled(any);
    ChBoxNak->setEnabled(any);
}

void TFrameEinzelMelder::StoreData() {
    MainForm->GlobalFkt->BuildUsedTargetIndexes();
    const Global_Fkt& helper = *MainForm->GlobalFkt;
    SingleDetectorBlock& block = MainForm->WorkingImage.SingleDetectorBlock;
    block.Option1 = ChBoxNak->isChecked() ? 1 : 0;
    block.Option2 = ChBoxNslOne->isChecked() ? 1 : 0;
    block.Option3 = ChBoxTrfErr->isChecked() ? 1 : 0;
    for (int i = 0; i < DestinationCount; ++i) {
        const int item = Destinations[i]->ItemIndex();
        // A list without a selection has index -1 and stores 0. Otherwise the item number leads
        // back to the target, such as item 2 to target 7.
        const bool valid = item >= 0 && item < static_cast<int>(helper.UsedNslTargets.size());
        block.Destination[i] = valid ? helper.UsedNslTargets[item] : 0;
    }
}

void TFrameEinzelMelder::UpdateNakColumn() {
    LayoutDestinations();
    const bool nakColumn = Options().NakPort != 0;
    LabelNak->setVisible(nakColumn);
    ChBoxNak->setVisible(nakColumn);
    // Without this column the user can't set the option, so it counts as on and StoreData writes
    // 1.
    if (!nakColumn) {
        ChBoxNak->setChecked(true);
    }
}

// Lists go in pairs, upper then lower. For i = 3 the column is 1 in the lower row: the primary
// layout puts the list at 347 with number 2, the normal one at 262 with number 4.
void TFrameEinzelMelder::LayoutDestinations() {
    const bool primary = (Options().FeatureBits & FeatureFlag::PrimaryAlternativeTargets) != 0;
    const int shownColumns = primary ? 3 : 4;
    for (int i = 0; i < DestinationCount; ++i) {
        const int column = i / 2;
        const bool shown = column < shownColumns;
        ComboBox* list = Destinations[i];
        QLabel* number = NumberLabels[i];
        list->setVisible(shown);
        number->setVisible(shown);
        if (!shown) {
            // A fourth column that is not shown gives up its selection, so a target chosen there
            // earlier is not kept unseen.
            list->SetItemIndex(0);
            continue;
        }
        const int left = primary ? PrimaryColumns[column] : NormalColumns[column];
        const int top = i % 2 == 0 ? UpperTop : LowerTop;
        list->move(left, top);
        // The label ends 10 pixels before its list: a list at 200 has its number at 181.
        number->move(left - NumberLabelGap - NumberLabelWidth, top + 2);
        // In the primary layout both lists of a column share one number, as the row labels tell
        // them apart.
        number->setText(QString::number(primary ? column + 1 : i + 1));
    }
    LabelPrim1->setVisible(primary);
    LabelSek1->setVisible(primary);
    // Keeps the heading above the first column, which starts at 200 or at 115.
    LabelZiele->move(Destinations[0]->x(), LabelZiele->y());
}
