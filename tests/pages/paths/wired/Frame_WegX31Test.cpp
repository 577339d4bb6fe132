/*
 * Tests the X31 path page, which maps the six numbers of the path block to a switch and five
 * boxes. X31 builds a configuration from such a block and the option word, Words turns a block
 * into an array for comparison, and TransferData(1) stores the boxes into the working image.
 * Several tests turn on the switch's handler, which resets the boxes when the user switches the
 * path off but must not do so on mere loading. Others cover the channel rule that applies with the
 * option, the panel sizes and the lock.
 */
#include "pages/paths/Frame_WegX31.h"
#include "tests/pages/paths/wired/WiredPageFixture.h"

#include <QFrame>

#include <cstring>

namespace {

class FrameWegX31Test : public WiredPageTest<TFrame_WegX31, PageKind::WegX31> {
protected:
    // The block is placed whole into the image, so a test controls the six words directly. The
    // option is given separately, since it decides on the additional panel and on the channel
    // check.
    static Configuration X31(const X31PathBlock& block, bool option) {
        Configuration configuration = ConfigurationOfType(0);
        configuration.Image.X31PathBlock = block;
        configuration.Options.X31Options = option ? 1 : 0;
        return configuration;
    }
    const X31PathBlock& Block() const { return form->WorkingImage.X31PathBlock; }
    // Keeps the order of the block initialisers, so a failed comparison can be read against them.
    static std::array<std::int32_t, 6> Words(const X31PathBlock& b) {
        return {b.X31Tei, b.X31Activ, b.ChanExt, b.PrtkInt, b.ChanInt, b.X31TeiInt};
    }
};

// TEI, on, external, protocol, internal, internal TEI.
constexpr X31PathBlock OnNone{4, 1, 1, 0, 0, 0};
// Two external channels against one internal satisfy the rule of the shared protocol.
constexpr X31PathBlock OnShared{4, 1, 2, 1, 1, 9};

// The TEI box shows one more than the word, so 5 reads 6. The first block is off with leftovers
// that switching off would clear, the second is on with protocol 0, and both must come back from
// the store word for word.
TEST_F(FrameWegX31Test, TreeNodeOpensThePageAndAVisitChangesNothing) {
    // Values the switch's handler would reset or preset stay as loaded.
    for (const X31PathBlock& block : {X31PathBlock{5, 0, 2, 1, 1, 7}, X31PathBlock{5, 1, 2, 0, 0, 3}}) {
        auto* page = Enter(X31(block, true), 3);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(form->X31Page, page);
        EXPECT_EQ(gui::ValueOf(page, "LabelWeg"), Text("MainForm", "QXTYP_X31"));
        EXPECT_EQ(gui::ValueOf(page, "CBoxX31Tei"), "6");
        EXPECT_EQ(gui::ValueOf(page, "CBoxChanExt"), "2");
        EXPECT_EQ(page->CBoxX31Tei->isEnabled(), block.X31Activ == 1);
        // The internal channels need the switch on and protocol 1. The first block lacks the
        // former and the second the latter, so the box is locked for both.
        EXPECT_EQ(page->CBoxChanInt->isEnabled(), block.X31Activ == 1 && block.PrtkInt == 1);
        EXPECT_FALSE(form->Modified);
        EXPECT_TRUE(MissingKeys().empty());
        EXPECT_TRUE(form->StoreActiveFrame());
        form->DestroyAllFrames();
        EXPECT_EQ(form->X31Page, nullptr);
        EXPECT_EQ(Words(Block()), Words(block));
    }
}

// Choosing protocol 1 presets 2 external and 1 internal. Item 0 then makes it 1 against 1, which
// is not more, so the store is refused: the block stays as loaded and the box is set back to 2.
// That is why the second store passes with no further choice.
TEST_F(FrameWegX31Test, SharedProtocolNeedsMoreExternalThanInternalChannels) {
    auto* page = Open(X31(OnNone, true));
    Choose(page->CBoxPrtkInt, 1);
    EXPECT_EQ(page->CBoxChanExt->currentText(), "2");
    EXPECT_EQ(page->CBoxChanInt->currentText(), "1");
    Choose(page->CBoxChanExt, 0);
    page->TransferData(1);
    EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgX31ChanError")});
    EXPECT_TRUE(form->StoreError);
    EXPECT_EQ(page->CBoxChanExt->currentText(), "2");
    EXPECT_EQ(Words(Block()), Words(OnNone));

    dialogs.Clear();
    page->TransferData(1);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_FALSE(form->StoreError);
    EXPECT_EQ(Block().ChanExt, 2);
    EXPECT_EQ(Block().ChanInt, 1);
    EXPECT_EQ(Block().PrtkInt, 1);
}

// The same 1 against 1 is accepted here, because the rule applies together with the option.
TEST_F(FrameWegX31Test, WithoutTheOptionTheChannelsAreStoredUnchecked) {
    auto* page = Open(X31(X31PathBlock{4, 1, 1, 1, 1, 0}, false));
    EXPECT_TRUE(page->PanelX31Op->isHidden());
    page->TransferData(1);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_FALSE(form->StoreError);
    EXPECT_EQ(Block().ChanExt, 1);
    EXPECT_EQ(Block().ChanInt, 1);
}

// A first item does not stand for the same number in each box: the TEI shows 1 and stores 0, the
// external channels show 1 and store 1. The block {4, 1, 2, 1, 1, 9} thus ends as {0, 0, 1, 0, 0,
// 0}.
TEST_F(FrameWegX31Test, SwitchingOffResetsTheItemsAndStoresThem) {
    auto* page = Open(X31(OnShared, true));
    Choose(page->CBoxX31Activ, 0);
    EXPECT_TRUE(form->Modified);
    EXPECT_EQ(page->CBoxX31Tei->currentText(), "1");
    EXPECT_EQ(page->CBoxX31TeiInt->currentText(), "1");
    EXPECT_EQ(page->CBoxPrtkInt->ItemIndex(), 0);
    EXPECT_EQ(page->CBoxChanExt->currentText(), "1");
    EXPECT_EQ(page->CBoxChanInt->currentText(), "0");
    for (QWidget* control :
         std::initializer_list<QWidget*>{page->CBoxX31Tei, page->CBoxChanExt, page->CBoxPrtkInt,
                                         page->CBoxChanInt, page->CBoxX31TeiInt}) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    page->TransferData(1);
    EXPECT_EQ(Words(Block()), (std::array<std::int32_t, 6>{0, 0, 1, 0, 0, 0}));
}

// The TEI is stored by index, one less than its text, so the numbers 1 to 63 use up 0 to 62 and
// the automatic entry takes 63. The internal box has no such entry and stops at 62.
TEST_F(FrameWegX31Test, AutomaticTeiIsTheLastItemAndStores63) {
    auto* page = Open(X31(OnNone, true));
    ASSERT_EQ(page->CBoxX31Tei->count(), 64);
    EXPECT_EQ(page->CBoxX31Tei->itemText(63), Text("FrameWeg", "Auto"));
    EXPECT_EQ(page->CBoxX31TeiInt->count(), 63);
    EXPECT_EQ(page->CBoxX31TeiInt->itemText(62), "63");
    Choose(page->CBoxX31Tei, 63);
    page->TransferData(1);
    EXPECT_EQ(Block().X31Tei, 63);
}

// ApplyX31Option goes by the option word it finds at the call, so it can switch the layout of an
// open page in both directions.
TEST_F(FrameWegX31Test, OptionLayoutFollowsTheOptionWord) {
    auto* page = Open(X31(OnNone, false));
    EXPECT_EQ(page->PanelX31->size(), QSize(250, 70));
    EXPECT_TRUE(page->PanelX31Op->isHidden());
    form->WorkingOptionBlock.X31Options = 1;
    page->ApplyX31Option();
    EXPECT_TRUE(page->PanelX31Op->isVisible());
    EXPECT_EQ(page->PanelX31->size(), QSize(600, 150));
    form->WorkingOptionBlock.X31Options = 0;
    page->ApplyX31Option();
    EXPECT_TRUE(page->PanelX31Op->isHidden());
    EXPECT_EQ(page->PanelX31->size(), QSize(250, 70));
}

TEST_F(FrameWegX31Test, BackRunsOnlyTheSwitchHandler) {
    auto* page = Enter(X31(OnNone, true), 3);
    ASSERT_NE(page, nullptr);
    // Item 9 shows 10. After Back the working image has 4 while the box keeps the user's choice,
    // so the two differ.
    Choose(page->CBoxX31Tei, 9);
    ASSERT_TRUE(form->BackPossible);
    form->BitBtnBackClick();
    EXPECT_EQ(Block().X31Tei, 4);
    EXPECT_EQ(page->CBoxX31Tei->currentText(), "10"); // not reloaded

    // Loaded switched off with a protocol: the handler's resets show after Back.
    form->DestroyAllFrames();
    page = Enter(X31(X31PathBlock{5, 0, 2, 1, 1, 7}, true), 3);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->CBoxPrtkInt->ItemIndex(), 1);
    // Until here the box shows protocol 1 although the path is off. The handler clears it to 0 and
    // takes the TEI from 6 to 1 and the external channels from 2 to 1.
    form->BitBtnBackClick();
    EXPECT_EQ(page->CBoxPrtkInt->ItemIndex(), 0);
    EXPECT_EQ(page->CBoxX31Tei->currentText(), "1");
    EXPECT_EQ(page->CBoxChanExt->currentText(), "1");
}

TEST_F(FrameWegX31Test, LockedCustomerStoresNothing) {
    Configuration configuration = X31(OnNone, true);
    configuration.Options.LockState = 1;
    auto* page = Open(configuration);
    EXPECT_FALSE(page->PanelX31->isEnabled());
    // SetItemIndex changes the box from code in spite of its disabled panel, so the store has a
    // differing value to ignore.
    page->CBoxX31Tei->SetItemIndex(20);
    page->TransferData(1);
    EXPECT_EQ(Block().X31Tei, 4);
}

} // namespace
