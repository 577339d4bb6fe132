/*
 * Tests the ISDN path page in both directions: an image prepared by Isdn is loaded into the
 * controls, and TransferData(1) writes the controls back to the working image that Block returns.
 * Open keeps the page in the fixture's page_, while Enter reaches it through the form's tree, as
 * the tests of the page pointer and of Back need. The tests vary the protocol, the special mode,
 * the SMS channel, the lock state and the configuration type. They check which fields are shown or
 * enabled and which values still reach the image.
 */
#include "pages/paths/Frame_WegISDN.h"
#include "pages/paths/SmsServicePanel.h"
#include "tests/pages/paths/wired/WiredPageFixture.h"

#include <QLabel>
#include <QPushButton>

#include <string>

namespace {

class FrameWegISDNTest : public WiredPageTest<TFrame_WegISDN, PageKind::WegISDN> {
protected:
    // The settings have to be written before a page opens, as the SMS panel takes its centres from
    // them. They offer one centre, Anyway with the number 0900.
    void SetUp() override {
        WiredPageTest::SetUp();
        WriteSettings("[Log]\r\nAktiv=0\r\n[Server]\r\nServTxt5=Anyway\r\nServ_AnyWay=0900\r\n");
    }
    // The text fields get different values, so a field loaded from or stored to the wrong place
    // shows up in a comparison. The path panel is shown for the default type 1; type 6 is passed
    // where it must stay hidden.
    static Configuration Isdn(int protocol, int type = 1) {
        Configuration configuration = ConfigurationOfType(type);
        IsdnPathBlock& block = configuration.Image.IsdnPathBlock;
        block.Protokoll = protocol;
        SetText(block.WegNr, "5551");
        SetText(block.SmsServAbs, "5552");
        SetText(block.Amtshol, "0");
        SetText(block.Freischalt1, "5553");
        SetText(block.Freischalt2, "5554");
        SetText(block.Freischalt3, "5555");
        block.TrblDelay = 120;
        return configuration;
    }
    // Refers to the live working image, so a value read after TransferData is the stored one.
    IsdnPathBlock& Block() { return form->WorkingImage.IsdnPathBlock; }
    static std::string Field(std::span<const char> field) { return std::string(TextOf(field)); }
};

// Entering sets the form's page pointer and help context and must not mark a change. After
// DestroyAllFrames the local page pointer must not be used any more, so the last checks read the
// form's members.
TEST_F(FrameWegISDNTest, TreeNodeOpensThePageWithItsTextsAndLeavingClearsThePointer) {
    auto* page = Enter(Isdn(2), 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(form->IsdnPage, page);
    EXPECT_EQ(form->HelpContext, 4);
    EXPECT_EQ(gui::ValueOf(page, "LabelWeg"), Text("MainForm", "QXTYP_ISDN"));
    EXPECT_EQ(gui::ValueOf(page, "LabelProtok"), Text("FrameWeg", "LabelProtok"));
    EXPECT_EQ(gui::ValueOf(page, "CBoxProtokoll"), Text("FrameWeg", "Proto_BUS"));
    EXPECT_EQ(gui::ValueOf(page, "BServSave"), Text("FrameWeg", "BServSave"));
    EXPECT_EQ(gui::ValueOf(page, "EditWegNr"), "5551");
    EXPECT_FALSE(form->Modified);
    EXPECT_TRUE(MissingKeys().empty());
    form->DestroyAllFrames();
    EXPECT_EQ(form->IsdnPage, nullptr);
    EXPECT_EQ(form->HelpContext, 1);
}

// Item 0 is off. It disables the SMS rows and buttons along with the path's own fields, but a
// disabled field still takes part in the store.
TEST_F(FrameWegISDNTest, ProtocolOffGreysTheWholePathOutButStoresItsValues) {
    auto* page = Open(Isdn(2));
    Choose(page->CBoxProtokoll, 0);
    EXPECT_TRUE(form->Modified);
    for (const char* name :
         {"EditWegNr", "EditFreischalt1", "EditFreischalt3", "EditSMSServAbs1", "EditSMSServZiel1",
          "EditSMSServ1", "BServDefault", "BServSave", "LabelWegNr", "LabelSMSServZiel"}) {
        EXPECT_FALSE(Control<QWidget>(name)->isEnabled()) << name;
    }
    // setText also works on a disabled field, where typing would be ignored.
    page->EditFreischalt2->setText("42");
    page->PanelSMSServer->EditSMSServZiel[0]->setText("77");
    page->TransferData(1);
    EXPECT_EQ(Block().Protokoll, 0);
    EXPECT_EQ(Field(Block().Freischalt2), "42");
    EXPECT_EQ(Field(Block().SmsServer[0].SmsServZiel), "77");
    EXPECT_FALSE(form->StoreError);

    Choose(page->CBoxProtokoll, 1);
    EXPECT_TRUE(Control<QWidget>("EditWegNr")->isEnabled());
    EXPECT_TRUE(Control<QWidget>("BServSave")->isEnabled());
}

// Protocol 2 has its own caption, while 1 and 0 share the other one. The final 2 in the table
// checks the way back, and the page opened with protocol 1 checks that loading sets the caption
// with no choice made in the box.
TEST_F(FrameWegISDNTest, CallNumberCaptionFollowsTheProtocol) {
    auto* page = Open(Isdn(2));
    const struct {
        int item;
        const char* key;
    } cases[] = {{2, "LabelWegNr"}, {1, "LabelWegNrDuWa"}, {0, "LabelWegNrDuWa"}, {2, "LabelWegNr"}};
    for (const auto& c : cases) {
        Choose(page->CBoxProtokoll, c.item);
        EXPECT_EQ(Value("LabelWegNr"), Text("FrameWeg", c.key)) << c.item;
    }
    page_.reset();
    Open(Isdn(1));
    EXPECT_EQ(Value("LabelWegNr"), Text("FrameWeg", "LabelWegNrDuWa"));
}

// Protocol 7 has no item, so the box is at -1 and the store must leave the 7 in the image instead
// of writing the index. TrblDelay is stored where special mode shows it: there the 9 replaces 120
// and an empty field gives 0, otherwise 120 stays.
TEST_F(FrameWegISDNTest, HiddenFieldsAndUnknownProtocolGoBackUnchanged) {
    struct Case {
        bool special;
        int protocol;
    };
    for (const Case c : {Case{false, 2}, Case{true, 2}, Case{false, 7}}) {
        SCOPED_TRACE(testing::Message() << "special " << c.special << " protocol " << c.protocol);
        // Set before Open, because the visibility of the delay field is settled while the page
        // opens.
        form->Settings.SpecialMode = c.special ? 1 : 0;
        auto* page = Open(Isdn(c.protocol));
        EXPECT_TRUE(page->EditAmtshol->isHidden());
        EXPECT_EQ(page->EditAmtshol->text(), "0");
        EXPECT_EQ(page->EditTrblDelay->isVisible(), c.special);
        EXPECT_EQ(page->LabelTrblDelay->isVisible(), c.special);
        EXPECT_EQ(page->CBoxProtokoll->ItemIndex(), c.protocol <= 2 ? c.protocol : -1);
        page->EditTrblDelay->setText("9");
        page->TransferData(1);
        EXPECT_EQ(Field(Block().Amtshol), "0");
        EXPECT_EQ(Block().TrblDelay, c.special ? 9 : 120);
        EXPECT_EQ(Block().Protokoll, c.protocol);
        page->EditTrblDelay->setText("");
        page->TransferData(1);
        EXPECT_EQ(Block().TrblDelay, c.special ? 0 : 120);
    }
}

TEST_F(FrameWegISDNTest, SmsChannelOffHidesThePanelButTheSlotsStillLoadAndStore) {
    Configuration configuration = Isdn(2);
    configuration.Options.SmsChannelOn = 0;
    SetText(configuration.Image.IsdnPathBlock.SmsServer[0].SmsServZiel, "1234");
    // Code 6 is the centre the settings file offers. The slot already holds a number for it, so
    // the fill keeps 1234 and does not put 0900 in its place.
    configuration.Image.IsdnPathBlock.SmsServer[0].SmsServ = 6;
    auto* page = Open(configuration);
    EXPECT_TRUE(page->PanelSMSServer->isHidden());
    EXPECT_EQ(page->PanelSMSServer->EditSMSServAbs1->text(), "5552");
    EXPECT_EQ(page->PanelSMSServer->EditSMSServZiel[0]->text(), "1234");
    page->PanelSMSServer->EditSMSServAbs1->setText("66");
    page->PanelSMSServer->EditSMSServZiel[0]->setText("4321");
    page->TransferData(1);
    EXPECT_EQ(Field(Block().SmsServAbs), "66");
    EXPECT_EQ(Field(Block().SmsServer[0].SmsServZiel), "4321");
}

// Typed keys are filtered one at a time: a refused key is dropped without a message and the others
// stay, so 12a#*3 becomes 123. The centre number also takes # and *, which the call number
// refuses.
TEST_F(FrameWegISDNTest, FieldsTakeTheirCharactersOnly) {
    auto* page = Open(Isdn(2));
    struct Case {
        Edit* edit;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {page->EditWegNr, "12a#*3", "123"},
        {page->EditFreischalt1, "4,5", "45"},
        {page->PanelSMSServer->EditSMSServAbs1, "7*8", "78"},
        {page->PanelSMSServer->EditSMSServZiel[0], "1a#2*", "1#2*"},
    };
    for (const Case& c : cases) {
        Retype(c.edit, c.typed);
        EXPECT_EQ(c.edit->text(), c.shown) << c.edit->objectName().toStdString();
    }
    EXPECT_TRUE(Messages().isEmpty());
    // Pasted characters are refused by the change check, which empties the field.
    for (Edit* edit : {page->EditWegNr, page->PanelSMSServer->EditSMSServZiel[0]}) {
        // The messages add up across the fields, so they are cleared to see exactly one for each.
        dialogs.Clear();
        edit->setText("12x");
        EXPECT_EQ(edit->text(), "");
        EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgOnlyNumeric")});
    }
}

// Disabling the panels does not stop setText, so the field holds 999 when the store runs.
// TransferData itself has to respect the lock for 5551 to stay in the image.
TEST_F(FrameWegISDNTest, LockedCustomerSeesDisabledPanelsAndNothingIsStored) {
    Configuration configuration = Isdn(2);
    configuration.Options.LockState = 1;
    auto* page = Open(configuration);
    EXPECT_FALSE(page->PanelISDN->isEnabled());
    EXPECT_FALSE(page->PanelSMSServer->isEnabled());
    page->EditWegNr->setText("999");
    page->TransferData(1);
    EXPECT_EQ(Field(Block().WegNr), "5551");
}

TEST_F(FrameWegISDNTest, OtherConfigurationTypesLeaveThePathPanelHidden) {
    auto* page = Open(Isdn(2, 6));
    EXPECT_TRUE(page->PanelISDN->isHidden());
    EXPECT_EQ(Value("LabelWeg"), Text("FrameWeg", "WegCfg"));
}

// Choosing 0 greys the fields and changes the caption, so Back has to restore more than the
// number: the item, the enabling and the caption must fit protocol 2 again.
TEST_F(FrameWegISDNTest, BackReloadsThePageAndItsEnabling) {
    auto* page = Enter(Isdn(2), 1);
    ASSERT_NE(page, nullptr);
    Choose(page->CBoxProtokoll, 0);
    Retype(page->EditWegNr, "777");
    ASSERT_TRUE(form->BackPossible);
    form->BitBtnBackClick();
    EXPECT_EQ(page->EditWegNr->text(), "5551");
    EXPECT_EQ(page->CBoxProtokoll->ItemIndex(), 2);
    EXPECT_TRUE(page->EditWegNr->isEnabled());
    EXPECT_EQ(gui::ValueOf(page, "LabelWegNr"), Text("FrameWeg", "LabelWegNr"));
}

} // namespace
