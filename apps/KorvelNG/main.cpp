#include "common/ProgramDirectory.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("KorvelNG");
    ResolveProgramDirectory("KORVEL_DIR", "korvelng");
    QMainWindow window;
    window.setObjectName("MainForm");
    window.setWindowTitle("KorvelNG");
    window.show();
    return QApplication::exec();
}
