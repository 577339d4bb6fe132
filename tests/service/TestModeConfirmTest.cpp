// The confirmations before the maintenance test and the commissioning test: the shipped text fits
// both tests, the box warns rather than asks, and closing it starts nothing.
#include "common/LanguageTexts.h"
#include "platform/dialogs/ConfirmBox.h"
#include "tests/service/ServiceViewFixture.h"

namespace {

class TestModeConfirm : public ServiceViewFixture {
protected:
    std::set<std::string> VerbatimSections() const override { return {"HlpDsk"}; }
    void SetUp() override {
        ServiceViewFixture::SetUp();
        form->WorkingImage.PasswordTable[4].Right[2] = 1; // a password with the commissioning right
        Open();
        frame->DeviceVersionText = "540";
    }
};

TEST_F(TestModeConfirm, BothTestsAskWithTheSameNeutralWarningAndAClosedBoxStartsNothing) {
    const struct {
        const char* test;
        void (TFrame_HlpDsk::*click)();
        const char* panel;
    } cases[] = {
        {"maintenance", &TFrame_HlpDsk::ButtonWartTestClick, "PanelGround"},
        {"commissioning", &TFrame_HlpDsk::ButtonAsInBTestClick, "PanelInbetrieb"},
    };
    const QString shipped = QString::fromStdString(
        LanguageTexts(ShippedLanguageFile().string()).Text("HlpDsk", "MsgWartTestAktiv"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.test);
        dialogs.Clear();
        dialogs.AnswerMessage(MsgResult::Abort); // closed without Yes
        (frame->*c.click)();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        const ShownDialog& box = dialogs.Shown().front();
        EXPECT_EQ(box.text, shipped);
        EXPECT_FALSE(box.text.contains("Wartung")) << "the commissioning test is no maintenance test";
        EXPECT_EQ(box.caption, ConfirmBox::Caption());
        EXPECT_EQ(box.buttons, MsgButtons::Yes);
        EXPECT_EQ(box.icon, MsgIcon::Warning) << "a single button is no question";
        EXPECT_FALSE(Find(c.panel)->isVisibleTo(frame));
    }
}

} // namespace
