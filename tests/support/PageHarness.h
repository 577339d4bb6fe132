#pragma once

#include "common/LanguageTexts.h"
#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Main.h"
#include "tests/support/FixtureLanguage.h"
#include "tests/support/GuiActions.h"
#include "tests/support/TempDir.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

// A configuration of one type as a new document would hold it: a cleared image with the type
// words set and the three message channels on.
struct Configuration {
    ConfigImage Image{};
    OptionBlock Options{};
};

inline Configuration ConfigurationOfType(int configType, int subType = 0) {
    Configuration configuration;
    Clear(configuration.Image);
    Clear(configuration.Options);
    configuration.Image.SystemTypeWords.ConfigType = configType;
    configuration.Image.SystemTypeWords.ConfigSubType = subType;
    configuration.Options.NslChannelOn = 1;
    configuration.Options.SmsChannelOn = 1;
    configuration.Options.VoiceChannelOn = 1;
    return configuration;
}

// The fixture of page tests: a program directory with the fixture language file (every text is
// "Section.Key"), a settings file, scripted message boxes and a shown, active main window that
// holds a configuration, unmodified, with change tracking on.
class PageHarness : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        WriteFixtureLanguageFile(dir / "KorvelNG.txt", VerbatimSections());
        TempDir::WriteFile(dir / "KorvelNG.ini", SettingsText());
        form = std::make_unique<TMainForm>(QString::fromStdString(dir.Path().string()), QString());
        ASSERT_FALSE(form->ExitRequested);
        gui::ShowActive(form.get());
        Load(ConfigurationOfType(1));
        LanguageTexts::ClearMissingKeys();
        dialogs.Clear();
    }
    void TearDown() override { form.reset(); }

    // Overridden by tests that need other settings or shipped texts.
    virtual std::string SettingsText() const { return "[Log]\r\nAktiv=0\r\n"; }
    virtual std::set<std::string> VerbatimSections() const { return {}; }

    // The configuration becomes the working image and the snapshot, as after opening a file.
    void Load(const Configuration& configuration) {
        form->WorkingImage = configuration.Image;
        form->ReferenceImage = configuration.Image;
        form->WorkingOptionBlock = configuration.Options;
        form->ReferenceOptionBlock = configuration.Options;
        form->Modified = false;
        form->BackPossible = false;
        form->StoreError = false;
        form->ChangeTracking = true;
    }
    void LockCustomer() { form->WorkingOptionBlock.LockState = 1; }

    // The text a window shows for a key of the fixture language file.
    static QString Text(const std::string& section, const std::string& key) {
        return QString::fromStdString(section + "." + key);
    }
    QStringList Messages() const { return dialogs.MessageTexts(); }
    static std::vector<std::string> MissingKeys() { return LanguageTexts::MissingKeys(); }

    TempDir dir;
    TempDir runtime;
    ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> form;
};
