#pragma once

#include "platform/dialogs/Dialogs.h"
#include "tests/support/TempDir.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// A temporary program directory with the shipped language file, a private
// runtime folder for the instance lock, and scripted message boxes.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "KorvelNG.txt",
                                   dir / "KorvelNG.txt");
    }
    QString Directory() const { return QString::fromStdString(dir.Path().string()); }
    std::string Settings() const { return TempDir::ReadFile(dir / "KorvelNG.ini"); }

    TempDir dir;
    TempDir runtime;
    ScriptedDialogs dialogs;
};
