#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

// OkCancel answers Cancel as Abort.
enum class MsgButtons { Plain, Ok, YesNo, YesNoAbort, YesAbort, OkCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgResult { Ok, Yes, No, Abort };

// One message box or file dialog as it was asked for.
struct ShownDialog {
    enum class Kind { Message, Confirm, OpenFile, SaveFile, Choice, Printer };
    Kind kind = Kind::Message;
    QString text;
    QString caption;
    MsgButtons buttons = MsgButtons::Plain;
    MsgIcon icon = MsgIcon::None;
    QString directory;
    QString filter;
    QString fileName;
    QString defaultSuffix;
    QStringList items; // the entries of a choice
};

// The one way the GUI shows message boxes and open/save dialogs. Message
// boxes are shown on the GUI thread only; other threads use PostMessage.
class Dialogs {
public:
    // A plain message box with an OK button and the program's title.
    static void ShowMessage(const QString& text);
    static MsgResult Message(QWidget* parent, const QString& text, const QString& caption, MsgButtons buttons,
                             MsgIcon icon);
    // From any thread: the box is shown later on the GUI thread.
    static void PostMessage(const QString& text, const QString& caption, MsgButtons buttons, MsgIcon icon);

    // Empty when the user cancelled. Filters are in the form "Text|*.txt|Alle|*.*".
    static QString OpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                const QString& filter);
    // Several files of one folder; empty when the user cancelled. A scripted answer holds the paths
    // separated by line feeds.
    static QStringList OpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                                     const QString& filter);
    // A default suffix (without the dot) is appended to a name typed without an extension.
    static QString SaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                const QString& filter, const QString& fileName,
                                const QString& defaultSuffix = QString());

    // One entry of a list chosen by the user; the index, -1 when the user cancelled. `preselected` is
    // the entry shown first (and a scripted answerer's answer when it has none queued).
    static int ChooseItem(QWidget* parent, const QString& text, const QString& caption, const QStringList& items,
                          int preselected);

    // The printer dialog on the printer (its choices change only when the user confirms); false when
    // the user cancelled. A scripted answer is the path of a PDF file to print to, empty to cancel.
    static bool ChoosePrinter(QWidget* parent, QPrinter& printer);

    // "Text|*.txt;*.TXT|Alle|*.*" -> "Text (*.txt *.TXT);;Alle (*)"
    static QString QtFilter(const QString& filter);

private:
    friend class ScriptedDialogs;
    friend class ConfirmBox;
    static class ScriptedDialogs* script_;
};

// Test seam: while one exists, dialogs are not shown; they are recorded and
// answered from its queues (messages and confirmation boxes: first button when
// the queue is empty; file and printer dialogs: cancelled when the queue is empty).
// A confirmation box takes its answer from the event loop, as a shown one does.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void AnswerMessage(MsgResult result) { messageAnswers_.push_back(result); }
    void AnswerFile(const QString& path) { fileAnswers_.push_back(path); }
    // The index of a choice; -1 cancels it.
    void AnswerChoice(int index) { choiceAnswers_.push_back(index); }
    // The next confirmation box (ConfirmBox) answers this, or stays open until it is closed.
    void AnswerConfirm(MsgResult result) { confirmAnswers_.emplace_back(result); }
    void LeaveConfirmOpen() { confirmAnswers_.emplace_back(std::nullopt); }

    const std::vector<ShownDialog>& Shown() const { return shown_; }
    // The texts of the message and confirmation boxes.
    QStringList MessageTexts() const;
    void Clear() { shown_.clear(); }

private:
    friend class Dialogs;
    friend class ConfirmBox;
    // No answer: the box stays open.
    std::optional<MsgResult> NextConfirm(const ShownDialog& dialog);
    MsgResult NextMessage(const ShownDialog& dialog);
    QString NextFile(const ShownDialog& dialog);
    int NextChoice(const ShownDialog& dialog, int preselected);

    std::vector<ShownDialog> shown_;
    std::deque<MsgResult> messageAnswers_;
    std::deque<QString> fileAnswers_;
    std::deque<int> choiceAnswers_;
    std::deque<std::optional<MsgResult>> confirmAnswers_;
};
