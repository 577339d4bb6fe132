/*
 * Shows device text in a plain-text editor and turns key presses into single-byte session
 * commands. New text is joined to the last line and written back through ReplaceLastLine, which
 * settles line breaks and scrolling. A key passes the key-down handler first, which remembers the
 * last line, and then the key-press handler, which sends the byte and may correct that line for
 * Backspace. Closing takes two steps: ButtonAbbClick stops the data timers and sends the closing
 * bytes, then TimerCloseTerm hides the window and hands control back to the service view or the
 * session.
 */
#include "link/forms/Formterm.h"

#include "common/Cp1252.h"
#include "common/TraceLog.h"
#include "link/HelpdeskView.h"
#include "link/ManualSessionClock.h"
#include "link/QtSessionClock.h"
#include "link/forms/LinkWindowHost.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "widgets/Controls.h"
#include "widgets/KeyCodes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr const char* Section = "FormTerm";
constexpr const char* BackupFileName = "AutoTerminal.bak";
constexpr int HelpContextTerminal = 19;
constexpr int HelpContextMain = 1;
constexpr int ActionRawByte = 2;
constexpr int ActionKeepAlive = 9;
constexpr int ActionServiceStatus = 10;
constexpr int ActionCloseTerminal = 12;
constexpr int ActionNoData = 21;
constexpr int EndOfText = 3;
constexpr int LetterL = 108;
constexpr int PanelHeight = 41;

// The letter keys whose key-down is swallowed, so that the editor's shortcuts on them do nothing.
bool SwallowedLetter(int key) {
    return key == 'A' || key == 'E' || key == 'R';
}

// Device text without line breaks is shown in lines of this length; one line of unbounded length
// would be laid out again whole on every new piece of text.
constexpr qsizetype DisplayLineMax = 1024;

// A break goes in before the character that would be the 1025th of its line. That character opens
// the new line, so the count restarts at 1, not 0. 2500 characters without a break become lines of
// 1024, 1024 and 452. An LF right after 1024 characters adds no second break.
QString BreakLongLines(const QString& text) {
    QString broken;
    broken.reserve(text.size() + text.size() / DisplayLineMax);
    qsizetype lineLength = 0;
    for (const QChar c : text) {
        if (c == '\n') {
            lineLength = 0;
        } else if (lineLength == DisplayLineMax) {
            broken += '\n';
            lineLength = 1;
        } else {
            ++lineLength;
        }
        broken += c;
    }
    return broken;
}

// The key as its Windows-1252 byte, for example 0xE4 for ä; a key whose conversion comes out empty
// is sent as 0.
std::uint8_t DeviceByte(QChar key) {
    const std::string bytes = Utf8ToCp1252(QString(key).toStdString());
    return bytes.empty() ? 0 : static_cast<std::uint8_t>(bytes[0]);
}

} // namespace

TFormTerm::TFormTerm(QWidget* owner, ManualSessionClock* clock)
    : QDialog(owner, Qt::Window | Qt::WindowStaysOnTopHint), windowTimers_(*this, clock),
      TimerNoData(windowTimers_.Add(NoDataMs, [this] { TimerNoDataTimer(); })),
      TimerShowData(windowTimers_.Add(ShowDataMs, [this] { TimerShowDataTimer(); })),
      TimerCloseTerm(windowTimers_.Add(CloseTermMs, [this] { TimerCloseTermTimer(); })) {
    setObjectName("FormTerm");
    BuildLayout();
    ApplyTexts();
    RichEditTerm->clear();
    Events(RichEditTerm).OnKeyDown = [this](QWidget*, int& key, Qt::KeyboardModifiers) {
        RichEditTermKeyDown(key);
    };
    Events(RichEditTerm).OnKeyPress = [this](QWidget*, QChar& key) { RichEditTermKeyPress(key); };
    connect(CheckBox1, &QCheckBox::clicked, this, &TFormTerm::CheckBox1Click);
    connect(ButtonAbb, &QPushButton::clicked, this, &TFormTerm::ButtonAbbClick);
    connect(ButtonSave, &QPushButton::clicked, this, &TFormTerm::ButtonSaveClick);
    connect(ButtonPrint, &QPushButton::clicked, this, &TFormTerm::ButtonPrintClick);
}

TFormTerm::~TFormTerm() {
    // The timer callbacks use this window, so none may fire once its destruction has begun.
    for (SessionTimer* timer : {&TimerNoData, &TimerShowData, &TimerCloseTerm}) {
        timer->Disable();
    }
    if (MainForm) {
        MainForm->HelpContext = HelpContextMain;
    }
    RichEditTerm->clear();
}

void TFormTerm::BuildLayout() {
    resize(640, 420);
    RichEditTerm = NewControl<QPlainTextEdit>(this, "RichEditTerm");
    RichEditTerm->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEditTerm->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEditTerm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Otherwise the document would keep an undo step for the device text inserted into it.
    RichEditTerm->setUndoRedoEnabled(false);
    // Tab has to arrive as a key for the device instead of moving the focus.
    RichEditTerm->setTabChangesFocus(false);
    PanelButtons = NewControl<QFrame>(this, "PanelButtons");
    PanelButtons->setFixedHeight(PanelHeight);
    ButtonPrint = NewControl<QPushButton>(PanelButtons, "ButtonPrint");
    ButtonSave = NewControl<QPushButton>(PanelButtons, "ButtonSave");
    ButtonAbb = NewControl<QPushButton>(PanelButtons, "ButtonAbb");
    CheckBox1 = NewControl<QCheckBox>(PanelButtons, "CheckBox1");
    ButtonDebug = NewControl<QPushButton>(PanelButtons, "ButtonDebug");
    ButtonDebug->setVisible(false);
    for (QPushButton* button : {ButtonPrint, ButtonSave, ButtonAbb, ButtonDebug}) {
        // Push buttons in a QDialog are auto-default, so Enter could press one of them while the
        // user means the device.
        button->setAutoDefault(false);
    }
    ButtonPrint->setGeometry(8, 8, 100, 25);
    ButtonSave->setGeometry(116, 8, 100, 25);
    ButtonAbb->setGeometry(224, 8, 100, 25);
    CheckBox1->setGeometry(340, 10, 180, 21);
    ButtonDebug->setGeometry(528, 8, 100, 25);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(RichEditTerm, 1);
    layout->addWidget(PanelButtons);
}

void TFormTerm::ApplyTexts() {
    const LanguageTexts texts(MainForm->LanguageFilePath());
    setWindowTitle(LangText(texts, Section, "FormTerminalName"));
    CheckBox1->setText(LangText(texts, Section, "StopRefresh"));
    for (QPushButton* button : {ButtonAbb, ButtonSave, ButtonPrint}) {
        button->setText(LangText(texts, Section, button->objectName().toStdString()));
    }
}

// ---------------------------------------------------------------------------------------------
// Showing and closing

void TFormTerm::ShowInMode(int mode) {
    mode_ = mode;
    show();
}

void TFormTerm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. FormShow must not run for them, as it would clear the text.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TFormTerm::FormShow() {
    LinkWindowHost& main = LinkHost();
    // The service view is put on hold while the terminal is open; TimerCloseTermTimer releases it
    // again.
    if (HelpdeskView* view = main.ServiceViewWindow) {
        main.ProgressBarAktion->setValue(0);
        view->StopTrafficTimer();
        if (main.GlobalFkt) {
            main.GlobalFkt->UpdateServiceCenterMenu(false, true);
        }
        view->SetViewEnabled(false);
        main.ButtonChKndHlpDsk->setEnabled(false);
    }
    RotateTerminalLog();
    RichEditTerm->clear();
    lastLineCr_ = false;
    const QDateTime now = QDateTime::currentDateTime();
    // The trailing line break leaves an empty last line, so device text starts below the heading.
    ReplaceLastLine("Datum / Zeit: " + now.toString("dd.MM.yyyy") + " / " + now.toString("hh:mm:ss") + "\n");
    RichEditTerm->setFocus();
}

// The log is written by the main window, which opens it for every write; a log that cannot be
// moved is kept as it is.
void TFormTerm::RotateTerminalLog() {
    const QString folder = MainForm->ProgramDirectory;
    QFile log(folder + TraceLog::TerminalFileName);
    // The folder and the file name are joined without a separator, so ProgramDirectory has to end
    // in one. A log of exactly LogRotationSize bytes still stays.
    if (!log.exists() || log.size() <= LogRotationSize) {
        return;
    }
    const QString backup = folder + BackupFileName;
    // QFile::rename does not overwrite an existing file, so the old backup has to go first.
    if (QFile::exists(backup) && !QFile::remove(backup)) {
        MainForm->LogLine("AutoTerminal.bak nicht löschbar");
        return;
    }
    if (!log.rename(backup)) {
        MainForm->LogLine("AutoTerminal.log nicht umbenannt");
    }
}

void TFormTerm::closeEvent(QCloseEvent* event) {
    // Accepting the event would hide the window at once. It is refused so that the closing
    // commands go out first and the timer hides the window later. Esc takes the same path through
    // reject().
    event->ignore();
    ButtonAbbClick();
}

void TFormTerm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Set on each activation, not just on showing, because another window may have set its own
    // help context in between.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        MainForm->HelpContext = HelpContextTerminal;
    }
}

void TFormTerm::ButtonAbbClick() {
    LinkWindowHost& main = LinkHost();
    main.LogLine("Tem Ende");
    // Scrolling is free again for the next showing. setChecked does not emit clicked, so
    // CheckBox1Click does not run and the focus stays where it is.
    CheckBox1->setChecked(false);
    TimerNoData.Disable();
    TimerShowData.Disable();
    main.TerminalRedirected = false;
    // isHidden() asks whether the panel itself was hidden, not whether it is on screen, so a
    // minimised main window does not suppress the closing bytes.
    if (!main.PanelDaten->isHidden()) {
        main.SessionCommand(ActionRawByte, EndOfText, 1);
        if (mode_ != ModeHistory) {
            main.SessionCommand(ActionRawByte, LetterL, 1);
        }
    }
    // The window stays visible until this timer runs out after CloseTermMs; only then does
    // TimerCloseTermTimer finish the closing.
    TimerCloseTerm.Enable();
}

void TFormTerm::TimerCloseTermTimer() {
    // Each timer handler of this window disables its timer first, which makes it fire once. Doing
    // so at the end would also cancel a restart caused by the handler's own calls.
    TimerCloseTerm.Disable();
    hide();
    LinkWindowHost& main = LinkHost();
    HelpdeskView* view = main.ServiceViewWindow;
    // A shown service view takes the session over again: it is re-enabled and asked to refresh its
    // status. Without one, the session is told that the terminal closed, except in service centre
    // mode, where no command is sent.
    if (view && view->IsShown()) {
        main.SessionCommand(ActionKeepAlive, 1);
        view->SetViewEnabled(true);
        main.ButtonChKndHlpDsk->setEnabled(true);
        main.SessionCommand(ActionServiceStatus, 0);
        if (view->DisconnectCaptionShown()) {
            view->StartTrafficTimer();
        }
        if (main.GlobalFkt) {
            main.GlobalFkt->UpdateServiceCenterMenu(true, true);
        }
    } else if (!main.ServiceCenterMode) {
        main.SessionCommand(ActionCloseTerminal, 0);
    }
}

void TFormTerm::TimerNoDataTimer() {
    TimerNoData.Disable();
    LinkWindowHost& main = LinkHost();
    main.LogLine("TIMER_NO_DATA Beenden");
    // Set before the command, so that whatever the command triggers already finds the redirection
    // in force.
    main.TerminalRedirected = true;
    main.LogLine("Term umgeleitet : true");
    main.SessionCommand(ActionNoData, 0, 0, {"0"});
}

void TFormTerm::TimerShowDataTimer() {
    TimerShowData.Disable();
    // One run shows what the main window has buffered so far; later text needs the timer started
    // again.
    LinkHost().FlushTerminalBuffer();
}

// ---------------------------------------------------------------------------------------------
// Keys: the editor never takes a typed character; what shows is the device's echo.

int TFormTerm::LineCount() const {
    // An empty document still has one block, so the result is at least 1 and the last line's index
    // is the count minus 1.
    return RichEditTerm->document()->blockCount();
}

void TFormTerm::RichEditTermKeyDown(int& key) {
    if (key == KeyCode::Back && mode_ == ModeHistory) {
        key = KeyCode::None;
        return;
    }
    if (SwallowedLetter(key)) {
        return; // its character still arrives
    }
    // Kept for Backspace: the key press that follows works from the line as it was before the
    // device could answer.
    lineBeforeKey_ = RichEditTerm->document()->lastBlock().text();
    const int lines = LineCount();
    if (lines != typedLine_ + 1) {
        // typedLine_ is the index of the line being typed on, and typedCount_ limits how many
        // characters Backspace may remove there. With typedLine_ at 4, five lines are expected.
        // Six lines give a count of 0 and index 5; eight lines give a count of 1 and index 7.
        // Fewer lines, as after clearing, also give 0.
        typedCount_ = lines - (typedLine_ + 1) > 1 ? 1 : 0;
        typedLine_ = lines - 1;
    } else if (key != KeyCode::Back) {
        ++typedCount_;
    }
}

void TFormTerm::RichEditTermKeyPress(QChar& key) {
    // The character is copied before the key is cleared. Clearing comes ahead of the mode check,
    // so history mode swallows keys too, without sending them.
    const QChar typed = key;
    key = QChar();
    if (mode_ == ModeHistory) {
        return;
    }
    LinkHost().SessionCommand(ActionRawByte, DeviceByte(typed), 0);
    // If the last line is no longer the one being typed on, the remembered text belongs to another
    // line and must not be written back.
    if (typed == QChar('\b') && LineCount() - 1 == typedLine_) {
        if (typedCount_ > 0) {
            --typedCount_;
            // With "ab>xy" and a count of 2, Backspace leaves "ab>x" and a count of 1. At 0 the
            // line is put back unchanged, which keeps the device's prompt. chopped() must not be
            // asked for more characters than there are, hence the check for an empty line.
            ReplaceLastLine(lineBeforeKey_.chopped(lineBeforeKey_.isEmpty() ? 0 : 1));
        } else {
            ReplaceLastLine(lineBeforeKey_);
        }
    }
}

void TFormTerm::CheckBox1Click() {
    if (CheckBox1->isChecked()) {
        CheckBox1->setFocus();
    } else {
        RichEditTerm->setFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// Text

QString TFormTerm::LastLine() const {
    const QString shown = RichEditTerm->document()->lastBlock().text();
    // The hidden CR is handed out again so that AppendText joins it with the text that follows.
    return lastLineCr_ ? shown + '\r' : shown;
}

// A CR before an LF or inside the text breaks the line; one at the end is kept unseen, as the
// next text decides whether a line break follows.
void TFormTerm::ReplaceLastLine(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // If "abc" with a final CR arrives, "abc" is shown and the CR is remembered. If an LF follows,
    // the pair makes one line break; if "x" follows, the CR becomes the break and "x" starts a new
    // line.
    lastLineCr_ = shown.endsWith('\r');
    if (lastLineCr_) {
        shown.chop(1);
    }
    shown.replace('\r', '\n');
    shown = BreakLongLines(shown);
    QTextCursor cursor(RichEditTerm->document());
    cursor.movePosition(QTextCursor::End);
    const QString current = cursor.block().text();
    // Appended text begins with what the line already shows, so only the rest is inserted.
    // Anything else, such as a line shortened by Backspace, replaces the whole last line; earlier
    // lines are not touched.
    if (shown.startsWith(current)) {
        cursor.insertText(shown.mid(current.size()));
    } else {
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(shown);
    }
    ScrollToEnd();
}

void TFormTerm::ScrollToEnd() {
    // While the box is checked, new text is still added but the view stays where the user scrolled
    // it.
    if (!CheckBox1->isChecked()) {
        RichEditTerm->verticalScrollBar()->setValue(RichEditTerm->verticalScrollBar()->maximum());
    }
}

// ---------------------------------------------------------------------------------------------
// Save and print

void TFormTerm::ButtonSaveClick() {
    const QString path = Dialogs::SaveFileName(this, windowTitle(), MainForm->ProgramDirectory,
                                               "Terminal (*.txt)|*.txt", "Terminal", "txt");
    if (path.isEmpty()) {
        return;
    }
    QStringList lines;
    for (QTextBlock block = RichEditTerm->document()->begin(); block.isValid(); block = block.next()) {
        lines << block.text();
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If opening,
    // writing or committing fails, the chain stops there and an existing file keeps its content.
    QSaveFile file(path);
    const std::string bytes = Utf8ToCp1252((lines.join("\r\n") + "\r\n").toStdString());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0 ||
        !file.commit()) {
        Dialogs::Message(this, file.errorString(), windowTitle(), MsgButtons::Ok, MsgIcon::Error);
    }
}

void TFormTerm::ButtonPrintClick() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) {
        printer.setDocName("Terminal");
        RichEditTerm->print(&printer);
        // The outcome is known only after print() has run, so the error state is checked here.
        if (printer.printerState() == QPrinter::Error) {
            printer.abort();
            Dialogs::Message(this, "Der Druck ist fehlgeschlagen.", windowTitle(), MsgButtons::Ok,
                             MsgIcon::Error);
        }
    }
    RichEditTerm->setFocus();
}
