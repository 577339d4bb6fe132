/*
 * Checks that a page already open takes up an option changed in the extended options dialog
 * without being created again. Each test opens one page on the harness's form, lets SwitchOption
 * set a box in a new dialog and confirm it, then looks at the same page object. SetUp loads the
 * configuration before a page exists, so the page starts from known options.
 */
#include "model/FieldText.h"
#include "pages/Pages.h"
#include "pages/system/Framepasswort.h"
#include "pages/targets/Framevxr.h"
#include "pages/targets/Framevxrziel.h"
#include "pages/targets/Frameziele.h"
#include "shell/Formerwcfg.h"
#include "tests/support/PageHarness.h"
#include "widgets/CheckBox.h"

#include <QPushButton>

#include <memory>

namespace {

// The extended options over a real open page, created through the page registry.
class OptionRefreshTest : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        Configuration configuration = ConfigurationOfType(1);
        SetText(configuration.Image.SystemName, "Kunde");
        configuration.Options.DeviceFamily = 2;
        configuration.Options.SmsChannelOn = 0;
        configuration.Image.SystemFlagsTail.VdsCode = 255;
        Load(configuration);
        RegisterConfigurationPages();
    }
    void TearDown() override {
        // Dialog and page were both created on the harness's form, so they go before the base
        // class tears down.
        dialog_.reset();
        page_.reset();
        PageHarness::TearDown();
    }
    template <typename Page> Page& OpenPage(PageKind kind) {
        // The cast is unchecked: Page must be the class the registry creates for this kind. page_
        // takes ownership, so a second call deletes the page opened before.
        auto* page = static_cast<Page*>(CreateConfigurationPage(*form, PageRequest{kind, 0, 0, 0, 0, 0}));
        form->PlaceFrame(page);
        page_.reset(page);
        return *page;
    }
    // Opens the dialog, sets the box as a click does and confirms.
    void SwitchOption(const char* box, bool checked) {
        dialog_ = std::make_unique<TFormErw_Cfg>(form.get());
        dialog_->show();
        gui::Find<CheckBox>(dialog_.get(), box)->SetChecked(checked);
        gui::Click(dialog_->ButtonSystemOK);
    }

    std::unique_ptr<PageFrame> page_;
    std::unique_ptr<TFormErw_Cfg> dialog_;
};

TEST_F(OptionRefreshTest, PasswordsPageFollowsTheMaintenanceOption) {
    TFrame_Passwort& page = OpenPage<TFrame_Passwort>(PageKind::Passwort);
    CheckBox* maintenanceRight = page.Sp[2][0];
    ASSERT_FALSE(maintenanceRight->isEnabled());
    SwitchOption("ChWartHlpdsk", true);
    EXPECT_EQ(form->WorkingOptionBlock.MaintenanceFunctions, 1);
    EXPECT_TRUE(maintenanceRight->isEnabled());
}

TEST_F(OptionRefreshTest, TargetsPageFollowsTheNakOption) {
    TFrame_Ziele& page = OpenPage<TFrame_Ziele>(PageKind::Ziele);
    CheckBox* acknowledge = page.VoiceRows[0].ChBoxQuitt;
    ASSERT_TRUE(acknowledge->isHidden());
    SwitchOption("ChBoxNakPort", true);
    EXPECT_FALSE(acknowledge->isHidden());
    SwitchOption("ChBoxNakPort", false);
    EXPECT_TRUE(acknowledge->isHidden());
}

TEST_F(OptionRefreshTest, RelayServerRowsFollowTheHostNameOption) {
    // SetUp loaded type 1; the type has to change before the page is created over it.
    form->WorkingImage.SystemTypeWords.ConfigType = 2;
    TFrame_VXR& page = OpenPage<TFrame_VXR>(PageKind::VXR);
    ASSERT_NE(page.Rows[0], nullptr);
    ASSERT_NE(page.Rows[0]->FrameOwnAdr, nullptr);
    SwitchOption("ChBoxDNSName", true);
    EXPECT_EQ(form->WorkingOptionBlock.FeatureBits & 0x80, 0x80);
    // Read through Rows again, not through a pointer kept from before the switch: the frame itself
    // is gone once host names are used.
    EXPECT_EQ(page.Rows[0]->FrameOwnAdr, nullptr);
}

} // namespace
