// Entry of the GUI test programs: one QApplication on the offscreen platform, with the window font
// of the programs.
#include "platform/desktop/DesktopSetup.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DesktopSetup::LoadWindowFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
