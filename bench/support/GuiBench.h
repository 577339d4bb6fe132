#pragma once

#include "tests/support/FixtureLanguage.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

// The offscreen application of a GUI benchmark, made at the first call. It is never destroyed:
// Qt's own statics made after it (such as its input device list) are gone before static objects
// made earlier are torn down at exit.
inline QApplication& BenchApplication(const char* name) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static std::string program = name;
    static int argc = 1;
    static char* argv[] = {program.data(), nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// A program folder with the shipped language file, and a runtime folder of its own for the
// single-instance lock.
struct BenchProgramFolder {
    BenchProgramFolder() {
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        std::filesystem::copy_file(ShippedLanguageFile(), dir / "KorvelNG.txt");
    }
    QString Path() const { return QString::fromStdString(dir.Path().string()); }

    TempDir runtime;
    TempDir dir;
};
