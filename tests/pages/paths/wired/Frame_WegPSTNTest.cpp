/*
 * Tests the PSTN path page, whose values come from two places in the image: the PSTN path block
 * and the numbered words of the line parameters. Pstn prepares both, Open or Enter loads them into
 * the controls, and TransferData(1) writes them back, where Block and Word read the result. The
 * tests also cover the line parameter dialog, the key filters, the conditions for showing the SMS
 * panel and the reload by Back.
 */
#include "pages/paths/Frame_WegPSTN.h"
#include "pages/paths/SmsServicePanel.h"
#include "tests/pages/paths/wired/WiredPageFixture.h"
#include "widgets/CheckBox.h"

#include <QPushButton>

#include <string>

namespace {

class FrameWegPSTNTest : public WiredPageTest<TFrame_WegPSTN, PageKind::WegPSTN> {
protected:
    void SetUp() override {
        WiredPageTest::SetUp();
        WriteSettings("[Log]\r\nAktiv=0\r\n[ServerPstn]\r\nServTxt1=Vodafone\r\nServ_VODAFONE=0172\r\n");
    }
    // The two text fields feed controls their names do not suggest: WegNr goes to EditSMSServAbs1
    // in the panel and SmsServAbs to EditAmtshPSTN. Word[3] is the check box ChBoxHTon and Word[4]
    // the ring count, so the page opens ticked and with 2 rings.
    static Configuration Pstn(int on, int type = 6) {
        Configuration configuration = ConfigurationOfType(type);
        PstnPathBlock& block = configuration.Image.PstnPathBlock;
        block.PstnActiv = on;
        SetText(block.WegNr, "5551");     // SMS sender number
        SetText(block.SmsServAbs, "0*#"); // outside-line prefix
        configuration.Image.PstnLineParams.Word[3] = 1;
        configuration.Image.PstnLineParams.Word[4] = 2;
        return configuration;
    }
    PstnPathBlock& Block() { return form->WorkingImage.PstnPathBlock; }
    // Counts from 1, unlike the array: Word(5) is Word[4], the ring count.
    std::int32_t Word(int n) const { return form->WorkingImage.PstnLineParams.Word[n - 1]; }
    static std::string Field(std::span<const char> field) { return std::string(TextOf(field)); }
};

TEST_F(FrameWegPSTNTest, TreeNodeOpensThePageWithTheImagesValues) {
    auto* page = Enter(Pstn(1), 8);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(form->PstnPage, page);
    EXPECT_EQ(gui::ValueOf(page, "LabelWeg"), Text("MainForm", "QXTYP_PSTN"));
    EXPECT_EQ(gui::ValueOf(page, "CBoxPSTNActiv"), Text("FrameWeg", "2WegEnabled"));
    EXPECT_EQ(gui::ValueOf(page, "ButtonLtgPara"), Text("FrameWeg", "BLtgPara"));
    EXPECT_EQ(gui::ValueOf(page, "EditAmtshPSTN"), "0*#");
    EXPECT_EQ(gui::ValueOf(page, "EditSMSServAbs1"), "5551");
    EXPECT_EQ(gui::ValueOf(page, "EditRingCnt"), "2");
    EXPECT_EQ(gui::ValueOf(page, "ChBoxHTon"), "1");
    EXPECT_EQ(gui::ValueOf(page, "EditSMSServ1"), "Vodafone");
    EXPECT_TRUE(page->CBoxPSTNActiv->isEnabled());
    EXPECT_FALSE(form->Modified);
    EXPECT_TRUE(MissingKeys().empty());
    form->DestroyAllFrames();
    EXPECT_EQ(form->PstnPage, nullptr);
}

// Unlike the ISDN page, switching off leaves the SMS fields and buttons usable. The prefix is
// greyed but goes back to the image unchanged.
TEST_F(FrameWegPSTNTest, PathOffDisablesTheLineFieldsButNotTheSmsPart) {
    auto* page = Open(Pstn(1));
    Choose(page->CBoxPSTNActiv, 0);
    EXPECT_TRUE(form->Modified);
    for (const char* name :
         {"EditAmtshPSTN", "LabelPstnAmth", "EditRingCnt", "LabelRingCnt", "ChBoxHTon", "ButtonLtgPara"}) {
        EXPECT_FALSE(Control<QWidget>(name)->isEnabled()) << name;
    }
    for (const char* name : {"EditSMSServAbs1", "EditSMSServZiel1", "BServDefault", "BServSave"}) {
        EXPECT_TRUE(Control<QWidget>(name)->isEnabled()) << name;
    }
    page->TransferData(1);
    EXPECT_EQ(Block().PstnActiv, 0);
    EXPECT_EQ(Field(Block().SmsServAbs), "0*#");

    // Loaded as off, with no choice made in the box, the page must come up disabled as well.
    page_.reset();
    Open(Pstn(0));
    EXPECT_FALSE(Control<QWidget>("ButtonLtgPara")->isEnabled());
}

// The box starts ticked, so one click clears it and word 4 becomes 0. An emptied ring count stores
// 0 and does not keep the previous 7.
TEST_F(FrameWegPSTNTest, StoreWritesTheFieldsToTheirImageWords) {
    auto* page = Open(Pstn(1));
    Retype(page->EditRingCnt, "7");
    Retype(page->EditAmtshPSTN, "9");
    Retype(page->PanelSMSServer->EditSMSServAbs1, "123");
    gui::Click(page->ChBoxHTon);
    page->TransferData(1);
    EXPECT_EQ(Word(5), 7);
    EXPECT_EQ(Word(4), 0);
    EXPECT_EQ(Field(Block().SmsServAbs), "9");
    EXPECT_EQ(Field(Block().WegNr), "123");
    EXPECT_EQ(Block().PstnActiv, 1);

    Retype(page->EditRingCnt, "");
    page->TransferData(1);
    EXPECT_EQ(Word(5), 0);
}

TEST_F(FrameWegPSTNTest, LineParameterButtonStoresThePageThenOpensTheDialog) {
    auto* page = Open(Pstn(1));
    Retype(page->EditRingCnt, "5");
    QString shown;
    int ringCount = 0;
    // Must be set up before the click, which does not return while the dialog is open; closing the
    // dialog here lets the test go on. Reading the ring count inside the callback proves that the
    // 5 was stored before the dialog came up, as the image started with 2.
    gui::WhenModal([&](QWidget* modal) {
        shown = modal->objectName();
        ringCount = Word(5);
        modal->close();
    });
    gui::Click(page->ButtonLtgPara);
    EXPECT_EQ(shown, "FormLtgPara");
    EXPECT_EQ(ringCount, 5);
}

// The prefix keeps the * that the ring count drops. Typing loses a refused key silently, while
// setText with a comma empties the whole field and reports it once.
TEST_F(FrameWegPSTNTest, PrefixTakesDialDigitsButNoComma) {
    auto* page = Open(Pstn(1));
    Retype(page->EditAmtshPSTN, "0,a*#1");
    EXPECT_EQ(page->EditAmtshPSTN->text(), "0*#1");
    Retype(page->EditRingCnt, "1*2");
    EXPECT_EQ(page->EditRingCnt->text(), "12");
    EXPECT_TRUE(Messages().isEmpty());
    page->EditAmtshPSTN->setText("0,");
    EXPECT_EQ(page->EditAmtshPSTN->text(), "");
    EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgOnlyNumeric")});
}

TEST_F(FrameWegPSTNTest, SmsPanelByChannelAndType) {
    struct Case {
        int type;
        int sms;
        bool shown;
    };
    // The panel needs both the SMS channel and a fitting type: 6 with the channel off and 3 with
    // it on both hide it. isHidden reports the panel's own state, whether or not its parents are
    // visible.
    for (const Case c : {Case{6, 1, true}, Case{6, 0, false}, Case{3, 1, false}}) {
        Configuration configuration = Pstn(1, c.type);
        configuration.Options.SmsChannelOn = c.sms;
        auto* page = Open(configuration);
        EXPECT_EQ(!page->PanelSMSServer->isHidden(), c.shown) << c.type << "/" << c.sms;
    }
    // Outside the types with a path the path panel stays hidden.
    EXPECT_FALSE(Open(Pstn(1, 9))->PanelPSTN->isVisible());
}

// The reload leaves image and controls in step: word 5 is 2 again like the field, and the button
// is enabled to match the switch.
TEST_F(FrameWegPSTNTest, BackReloadsThePageAndItsEnabling) {
    auto* page = Enter(Pstn(1), 8);
    ASSERT_NE(page, nullptr);
    Choose(page->CBoxPSTNActiv, 0);
    Retype(page->EditRingCnt, "9");
    form->BitBtnBackClick();
    EXPECT_EQ(page->EditRingCnt->text(), "2");
    EXPECT_EQ(page->CBoxPSTNActiv->ItemIndex(), 1);
    EXPECT_TRUE(page->ButtonLtgPara->isEnabled());
    EXPECT_EQ(Word(5), 2);
}

} // namespace
