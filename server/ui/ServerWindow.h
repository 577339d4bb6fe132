#pragma once

#include <QMainWindow>

#include <cstdint>
#include <utility>
#include <vector>

class QAction;
class QPlainTextEdit;

// The server's main window: its title shows the main options, the menu switches the debug bits
// and prints the registries, the view shows the last 50 log lines, newest on top. Closing it
// shuts the server down and ends the program's event loop.
class ServerWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ServerWindow(QWidget* parent = nullptr);
    ~ServerWindow() override;

    // Takes the screen log's lines into the view.
    void RefreshLog();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Room for the log lines whole and all of them, as far as the screen allows.
    QSize DefaultSize() const;
    void BuildMenu();
    void RunCommand(int id);
    // A check mark on every debug item whose bit is set.
    void ShowDebugChecks();

    QPlainTextEdit* logView_;
    std::vector<std::pair<QAction*, std::uint16_t>> debugActions_;
};

// Creates and shows the window with the server's title and the debug items' check marks.
ServerWindow* CreateServerWindow();
