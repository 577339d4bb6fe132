/*
 * Tests the page that edits eight destinations and some flags of the single-detector block. A test
 * fills the image, opens the page on it, acts on the widgets and calls TransferData(1), which
 * stores the page into the image; TransferData(0) loads the other way. The checks then read the
 * block or the widgets' visible state. Target names must be in the image before Open, while a
 * later change of the options needs UpdateNakColumn to reach the layout.
 */
#include "model/OptionFlags.h"
#include "pages/lines/FrameEinzelMelder.h"
#include "pages/lines/LinePages.h"
#include "shell/PageHosting.h"
#include "shell/ImageText.h"
#include "tests/support/PageHarness.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"

#include <QLabel>

#include <array>
#include <memory>
#include <string>

namespace {

constexpr int Slots = 8;

class SingleDetectorPageTest : public PageHarness {
protected:
    // The page goes first because its destruction still writes to the form: it clears the form's
    // SingleDetectorPage pointer.
    void TearDown() override {
        page.reset();
        PageHarness::TearDown();
    }

    ConfigImage& Image() { return form->WorkingImage; }
    SingleDetectorBlock& Block() { return Image().SingleDetectorBlock; }
    // Targets count from 1, as in the stored destinations, so target 5 lies in table entry 4.
    void Name(int target, const char* name) { SetFieldText(Image().NslTargetTable[target - 1].Name, name); }

    // The form gets a plain pointer and the fixture keeps ownership. Without show() the
    // isVisible() checks would fail for widgets that are meant to be seen.
    TFrameEinzelMelder* Open() {
        page = std::make_unique<TFrameEinzelMelder>(form.get());
        form->SingleDetectorPage = page.get();
        page->show();
        return page.get();
    }
    ComboBox* List(int i) { return gui::Find<ComboBox>(page.get(), QString("CBoxNSLL1Z%1").arg(i)); }
    CheckBox* Box(const char* name) { return gui::Find<CheckBox>(page.get(), name); }
    QLabel* Label(const char* name) { return gui::Find<QLabel>(page.get(), name); }

    std::unique_ptr<TFrameEinzelMelder> page;
};

// Destinations as stored after a load and a store without any edit.
struct DestinationCase {
    const char* Title;
    int ConfigType;
    std::array<const char*, Slots> Names; // NSL targets 1-8, nullptr = unnamed
    int SubstituteOf1;                    // target 1's substitute target, 0 none
    std::array<std::int32_t, Slots> Stored;
    QStringList Offered;
    std::array<std::int32_t, Slots> Expected;
};

// A stored number survives only if its target is offered; otherwise it becomes 0, the dashes. In
// the third case target 2 has no name and 9 and -1 are no targets, so {2, 3, 9, -1, 1} turns into
// {0, 3, 0, 0, 1}. In the last two cases only the type decides whether target 2, the substitute of
// target 1, is offered.
const DestinationCase DestinationCases[] = {
    {"no named target", 1, {}, 0, {1, 2, 3, 4, 5, 6, 7, 8}, {"----------"}, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"named targets keep their numbers",
     1,
     {"A", "B", nullptr, "D"},
     0,
     {4, 1, 0, 2, 4, 0, 1, 2},
     {"----------", "A", "B", "D"},
     {4, 1, 0, 2, 4, 0, 1, 2}},
    {"target that lost its name and numbers outside 1-8",
     1,
     {"A", nullptr, "C"},
     0,
     {2, 3, 9, -1, 1, 0, 0, 0},
     {"----------", "A", "C"},
     {0, 3, 0, 0, 1, 0, 0, 0}},
    {"type 7 hides substitute targets",
     7,
     {"A", "B", "C"},
     2,
     {2, 3, 1, 0, 0, 0, 0, 0},
     {"----------", "A", "C"},
     {0, 3, 1, 0, 0, 0, 0, 0}},
    {"other types offer substitute targets",
     1,
     {"A", "B", "C"},
     2,
     {2, 3, 1, 0, 0, 0, 0, 0},
     {"----------", "A", "B", "C"},
     {2, 3, 1, 0, 0, 0, 0, 0}},
};

TEST_F(SingleDetectorPageTest, OffersNamedTargetsAndStoresTheirNumbers) {
    for (const DestinationCase& test : DestinationCases) {
        SCOPED_TRACE(test.Title);
        Load(ConfigurationOfType(test.ConfigType));
        form->WorkingOptionBlock.NakPort = 1;
        for (int t = 1; t <= Slots; ++t) {
            if (test.Names[t - 1] != nullptr) {
                Name(t, test.Names[t - 1]);
            }
        }
        Image().NslTargetTable[0].SubstituteTarget = test.SubstituteOf1;
        Block().Word1 = 11;
        Block().Word5 = 55;
        // The page edits eight of the twelve destinations. Entries 8 to 11 get 108 to 111, so a
        // store that writes past the eighth is noticed.
        for (int i = 0; i < 12; ++i) {
            Block().Destination[i] = i < Slots ? test.Stored[i] : 100 + i;
        }
        Open();
        for (int i = 1; i <= Slots; ++i) {
            EXPECT_EQ(gui::Items(List(i)), test.Offered) << "list " << i;
        }
        page->TransferData(1);
        for (int i = 0; i < Slots; ++i) {
            EXPECT_EQ(Block().Destination[i], test.Expected[i]) << "destination " << i + 1;
        }
        for (int i = Slots; i < 12; ++i) {
            EXPECT_EQ(Block().Destination[i], 100 + i);
        }
        EXPECT_EQ(Block().Word1, 11);
        EXPECT_EQ(Block().Word5, 55);
        page.reset();
    }
}

TEST_F(SingleDetectorPageTest, ChosenItemsAndFlagsAreStored) {
    Name(2, "B");
    Name(5, "E");
    form->WorkingOptionBlock.NakPort = 1;
    Block().Option3 = 1;
    Open();
    EXPECT_FALSE(form->Modified);
    // Unnamed targets leave no gap in the list: item 1 is target 2 and item 2 is target 5. The
    // store has to turn positions back into target numbers.
    List(3)->SetItemIndex(2);
    List(8)->SetItemIndex(1);
    Box("ChBoxNslOne")->setChecked(true);
    EXPECT_TRUE(form->Modified);
    page->TransferData(1);
    EXPECT_EQ(Block().Destination[2], 5);
    EXPECT_EQ(Block().Destination[7], 2);
    EXPECT_EQ(Block().Option1, 0);
    EXPECT_EQ(Block().Option2, 1);
    EXPECT_EQ(Block().Option3, 1);
    EXPECT_FALSE(Box("ChBoxTrfErr")->isVisible());
    EXPECT_TRUE(MissingKeys().empty());
}

TEST_F(SingleDetectorPageTest, NakColumnOffHidesNakAndStoresOne) {
    Block().Option1 = 0;
    Open();
    EXPECT_FALSE(Box("ChBoxNak")->isVisible());
    EXPECT_FALSE(Label("LabelNak")->isVisible());
    page->TransferData(1);
    EXPECT_EQ(Block().Option1, 1);

    form->WorkingOptionBlock.NakPort = 1;
    // The first store left a 1 here. Going back to 0 and loading it shows that the box, now
    // visible, takes its state from the block again.
    Block().Option1 = 0;
    page->UpdateNakColumn();
    page->TransferData(0);
    EXPECT_TRUE(Box("ChBoxNak")->isVisible());
    EXPECT_FALSE(Box("ChBoxNak")->isChecked());
    page->TransferData(1);
    EXPECT_EQ(Block().Option1, 0);
}

TEST_F(SingleDetectorPageTest, PrimaryAlternativeLayoutDropsDestinationsSevenAndEight) {
    Name(1, "A");
    for (int i = 0; i < Slots; ++i) {
        Block().Destination[i] = 1;
    }
    Open();
    const int normalLefts[Slots] = {115, 115, 262, 262, 409, 409, 556, 556};
    for (int i = 1; i <= Slots; ++i) {
        EXPECT_EQ(List(i)->x(), normalLefts[i - 1]);
        EXPECT_TRUE(List(i)->isVisible());
    }
    EXPECT_FALSE(Label("LabelPrim1")->isVisible());
    EXPECT_EQ(Label("Label108")->text(), "8");

    form->WorkingOptionBlock.FeatureBits = FeatureFlag::PrimaryAlternativeTargets;
    page->UpdateNakColumn();
    // Three columns remain, each moved 85 to the right: 115, 262 and 409 become 200, 347 and 494.
    const int primaryLefts[6] = {200, 200, 347, 347, 494, 494};
    const char* numbers[6] = {"Label1", "Label2", "Label10", "Label12", "Label104", "Label105"};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(List(i)->x(), primaryLefts[i - 1]);
        // Both lists of a column carry its number: (i + 1) / 2 gives 1, 1, 2, 2, 3, 3.
        EXPECT_EQ(Label(numbers[i - 1])->text(), QString::number((i + 1) / 2));
        EXPECT_LT(Right(Label(numbers[i - 1])), List(i)->x());
    }
    EXPECT_FALSE(List(7)->isVisible());
    EXPECT_FALSE(Label("Label107")->isVisible());
    EXPECT_TRUE(Label("LabelPrim1")->isVisible());
    EXPECT_TRUE(Label("LabelSek1")->isVisible());
    page->TransferData(1);
    // Destinations 7 and 8 held a valid target before; a hidden list stores 0 over it.
    const std::array<std::int32_t, Slots> expected = {1, 1, 1, 1, 1, 1, 0, 0};
    for (int i = 0; i < Slots; ++i) {
        EXPECT_EQ(Block().Destination[i], expected[i]) << "destination " << i + 1;
    }
}

TEST_F(SingleDetectorPageTest, LockedPageIsDisabledAndStoresNothing) {
    Name(1, "A");
    LockCustomer();
    Open();
    EXPECT_FALSE(page->isEnabled());
    // An item can be set in code even on a disabled page, so there is a choice that the store must
    // ignore. Option1 staying 0 is a second sign, since without NakPort a real store writes 1.
    List(1)->SetItemIndex(1);
    page->TransferData(1);
    EXPECT_EQ(Block().Destination[0], 0);
    EXPECT_EQ(Block().Option1, 0);
}

TEST_F(SingleDetectorPageTest, RegisteredForItsNodeAndForgottenWhenDestroyed) {
    RegisterLinePages();
    std::unique_ptr<PageFrame> created(CreateConfigurationPage(*form, PageRequest{PageKind::EinzelMelder}));
    ASSERT_NE(created, nullptr);
    // The pointers have different static types. As void pointers they are equal only if the
    // PageFrame part sits at the start of the page object.
    EXPECT_EQ(static_cast<void*>(form->SingleDetectorPage), static_cast<void*>(created.get()));
    EXPECT_EQ(form->HelpContext, 2);
    created.reset();
    EXPECT_EQ(form->SingleDetectorPage, nullptr);
    EXPECT_EQ(form->HelpContext, 1);
}

} // namespace
