#pragma once

#include "codec/ConfigurationSave.h"
#include "common/LanguageTexts.h"
#include "model/FieldText.h"
#include "model/NewConfiguration.h"
#include "platform/dialogs/Dialogs.h"
#include "servicecenter/FormConversionCenter.h"
#include "shell/Main.h"
#include "tests/support/FixtureLanguage.h"
#include "tests/support/GuiActions.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

// A customer file as the configuration program writes it.
struct CustomerFile {
    int Type = 1;
    std::string SystemName;
    std::string CustomerName;
    std::string RemoteNumber;
    std::uint32_t TimeStamp = 1299506635; // 2011-03-07 14:03:55 local wall clock
    // Changes to the new configuration before it is written.
    std::function<void(ConfigImage&, OptionBlock&)> Edit = nullptr;
};

inline void WriteCustomerFile(const std::filesystem::path& path, const CustomerFile& file) {
    auto image = std::make_unique<ConfigImage>();
    auto options = std::make_unique<OptionBlock>();
    NewConfigurationChoice choice;
    choice.ConfigType = file.Type;
    choice.SystemName = file.SystemName;
    if (HasIpType(file.Type)) {
        choice.IpType = OfferedIpTypes(file.Type).front();
    }
    BuildNewConfiguration(*image, *options, choice);
    SetText(image->SystemName, file.SystemName);
    SetText(options->CustomerRecord.CustomerName, file.CustomerName);
    SetText(options->CustomerRecord.RemoteAccessNumber, file.RemoteNumber);
    if (file.Edit) {
        file.Edit(*image, *options);
    }
    CodecContext context{.Image = *image, .Options = *options};
    context.TimeStamp = [stamp = file.TimeStamp] { return stamp; };
    Dyna_Speicher_Fkt codec(context);
    ASSERT_TRUE(SaveConfiguration(codec, context, path, SaveForm::DeviceImage)) << path;
}

// The main window in a temporary program folder whose texts are "Section.Key" (the [TypText]
// extensions as shipped), with scripted dialogs and the service center's factory.
class ServiceCentreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        WriteFixtureLanguageFile(dir / "KorvelNG.txt", {"TypText"});
        std::filesystem::create_directories(dir / "Daten");
        TMainForm::MakeServiceCentreWindow = [](TMainForm& main) -> ServiceCentreWindow* {
            return TFormConversion_Center::Open(main);
        };
        LanguageTexts::ClearMissingKeys();
        StartForm();
    }
    void TearDown() override {
        form.reset();
        TMainForm::MakeServiceCentreWindow = nullptr;
    }
    void StartForm() {
        form.reset();
        form = std::make_unique<TMainForm>(Directory(), QString());
        ASSERT_FALSE(form->ExitRequested);
        gui::ShowActive(form.get());
        dialogs.Clear();
    }
    QString Directory() const { return QString::fromStdString(dir.Path().string()); }

    // The service center through its menu entry.
    TFormConversion_Center* Activate() {
        form->MenuItem("MenuServiceCenteraktivieren")->trigger();
        return Centre();
    }
    TFormConversion_Center* Centre() const {
        return dynamic_cast<TFormConversion_Center*>(form->ConversionCenterWindow);
    }
    std::string Row(int position, int field) const { return Centre()->TableConVer.ValueAt(position, field); }

    // From now on boxes and dialogs are shown as the user sees them; `dialogs` is no longer used.
    void ShowRealDialogs() { scripted.reset(); }

    TempDir dir;
    TempDir runtime;
    std::optional<ScriptedDialogs> scripted{std::in_place};
    ScriptedDialogs& dialogs = *scripted;
    std::unique_ptr<TMainForm> form;
};
