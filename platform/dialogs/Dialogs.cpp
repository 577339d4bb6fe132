/*
 * Runs the program's message, file, choice and printer dialogs and turns Qt's results into the
 * program's own. Each entry point first looks at script_: while a ScriptedDialogs exists, the
 * request is recorded there and answered from a queue, and no window is made. Otherwise an Owned
 * wrapper builds the Qt dialog above the window in front and runs it in a nested event loop. Since
 * other code runs in that loop, the dialog may be gone afterwards, and results are read only after
 * checking for that.
 */
#include "platform/dialogs/Dialogs.h"

#include "platform/dialogs/DialogOwner.h"
#include "platform/dialogs/FileDateColumn.h"
#include "platform/dialogs/MessageButtons.h"
#include "platform/dialogs/TitleFit.h"

#include <QApplication>
#include <QGridLayout>
#include <QSpacerItem>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

ScriptedDialogs* Dialogs::script_ = nullptr;

namespace {

// A dialog owned by the window in front, which may close, and take the dialog with it, while the
// dialog runs: afterwards it is gone or deleted here.
template <typename T> class Owned {
public:
    // The owner is passed last, after the dialog's own arguments, as the Qt constructors used here
    // expect their parent there. KeepAbove runs here because the dialog is not shown yet.
    template <typename... Arguments>
    explicit Owned(QWidget* requested, Arguments&&... arguments) {
        QWidget* owner = DialogOwner::Front(requested);
        dialog_ = new T(std::forward<Arguments>(arguments)..., owner);
        DialogOwner::KeepAbove(dialog_, owner);
    }
    ~Owned() { delete dialog_.data(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    T* operator->() const { return dialog_.data(); }
    T& operator*() const { return *dialog_; }
    // Runs it; false when it was not accepted or is gone.
    bool Accepted() { return dialog_->exec() == QDialog::Accepted && !dialog_.isNull(); }
    bool Gone() const { return dialog_.isNull(); }

private:
    // Turns null when the owner is destroyed and deletes the dialog as its child, so the
    // destructor above never deletes it twice.
    QPointer<T> dialog_;
};

// A message box sizes itself to its text; a row as wide as its title keeps the title whole.
void WidenForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    // The row lies inside the grid's margins, so they come off the needed width: if Need gives 300
    // and the margins are 11 on each side, the spacer is 278 wide. It has no height and spans all
    // columns.
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(TitleFit::Need(box) - margins.left() - margins.right(), 0), grid->rowCount(), 0,
                  1, grid->columnCount());
}

// Any file mode but ExistingFile(s) saves. The start may name a file to preselect.
QStringList RunFileDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                          QFileDialog::FileMode mode, const QString& defaultSuffix) {
    Owned<QFileDialog> dialog(parent);
    dialog->setWindowTitle(caption);
    dialog->setObjectName("FileDialog");
    // Our own dialog, so that its owner and its dates follow the program's rules.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The dialog is the proxy's parent, so the two go together.
    dialog->setProxyModel(new FileDateColumn(dialog.operator->()));
    dialog->setNameFilters(Dialogs::QtFilter(filter).split(";;"));
    dialog->setFileMode(mode);
    const bool opens = mode == QFileDialog::ExistingFile || mode == QFileDialog::ExistingFiles;
    dialog->setAcceptMode(opens ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(defaultSuffix);
    const QFileInfo at(start);
    // For "/tmp/a.txt" the dialog opens in "/tmp" with "a.txt" preselected; if the start is itself
    // a folder, it opens there and nothing is preselected.
    dialog->setDirectory(at.isDir() ? start : at.path());
    if (!at.isDir() && !start.isEmpty()) {
        dialog->selectFile(at.fileName());
    }
    return dialog.Accepted() ? dialog->selectedFiles() : QStringList();
}

} // namespace


// The pointer is a single one and does not own the object: keep one script alive at a time, since
// destroying it sends all later dialogs back to the screen.
ScriptedDialogs::ScriptedDialogs() { Dialogs::script_ = this; }

ScriptedDialogs::~ScriptedDialogs() { Dialogs::script_ = nullptr; }

QStringList ScriptedDialogs::MessageTexts() const {
    QStringList texts;
    for (const auto& dialog : shown_) {
        // Choices carry a text too, but are left out here.
        if (dialog.kind == ShownDialog::Kind::Message || dialog.kind == ShownDialog::Kind::Confirm) {
            texts << dialog.text;
        }
    }
    return texts;
}

MsgResult ScriptedDialogs::NextMessage(const ShownDialog& dialog) {
    // Recorded before the answer is chosen, so dialogs answered by default also appear in Shown().
    shown_.push_back(dialog);
    if (messageAnswers_.empty()) {
        return SetOf(dialog.buttons).entries.front().second;
    }
    const MsgResult answer = messageAnswers_.front();
    messageAnswers_.pop_front();
    return answer;
}

std::optional<MsgResult> ScriptedDialogs::NextConfirm(const ShownDialog& dialog) {
    shown_.push_back(dialog);
    // An empty queue presses the first button; only a queued "no answer" leaves the box open.
    if (confirmAnswers_.empty()) {
        return SetOf(dialog.buttons).entries.front().second;
    }
    const std::optional<MsgResult> answer = confirmAnswers_.front();
    confirmAnswers_.pop_front();
    return answer;
}

int ScriptedDialogs::NextChoice(const ShownDialog& dialog, int preselected) {
    shown_.push_back(dialog);
    if (choiceAnswers_.empty()) {
        // The index is passed through unchecked, as is a queued one, so a test can also return -1
        // to cancel.
        return preselected;
    }
    const int answer = choiceAnswers_.front();
    choiceAnswers_.pop_front();
    return answer;
}

int Dialogs::ChooseItem(QWidget* parent, const QString& text, const QString& caption, const QStringList& items,
                        int preselected) {
    if (script_) {
        ShownDialog dialog{ShownDialog::Kind::Choice, text, caption, MsgButtons::Ok, MsgIcon::Question, {}, {}, {}, {},
                           items};
        return script_->NextChoice(dialog, preselected);
    }
    Owned<QInputDialog> dialog(parent);
    dialog->setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
    dialog->setLabelText(text);
    dialog->setComboBoxItems(items);
    dialog->setComboBoxEditable(false);
    // value() gives an empty text for an index outside the list instead of failing.
    dialog->setTextValue(items.value(preselected));
    // The dialog yields a text, not an index, so the entries need distinct texts: with "A", "B",
    // "A" the third choice would return 0.
    return dialog.Accepted() ? static_cast<int>(items.indexOf(dialog->textValue())) : -1;
}

QString ScriptedDialogs::NextFile(const ShownDialog& dialog) {
    shown_.push_back(dialog);
    if (fileAnswers_.empty()) {
        // An empty path is what callers take as cancelled.
        return {};
    }
    QString answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    return answer;
}

void Dialogs::ShowMessage(const QString& text) {
    // No parent is given, but Front still finds the window to own the box.
    Message(nullptr, text, QApplication::applicationName(), MsgButtons::Plain, MsgIcon::None);
}

MsgResult Dialogs::Message(QWidget* parent, const QString& text, const QString& caption, MsgButtons buttons,
                           MsgIcon icon) {
    if (script_) {
        return script_->NextMessage(
            {ShownDialog::Kind::Message, text, caption, buttons, icon, {}, {}, {}, {}, {}});
    }
    const ButtonSet& set = SetOf(buttons);
    Owned<QMessageBox> box(parent, QtIcon(icon), caption, text, QMessageBox::NoButton);
    for (const auto& [button, result] : set.entries) {
        (void)result;
        box->addButton(button);
    }
    // Enter takes the first entry, the same one a script answers when its queue is empty.
    box->setDefaultButton(set.entries.front().first);
    WidenForTitle(*box);
    // A single Yes is no answer to Esc or the close box: they take a hidden Abort.
    QAbstractButton* away = nullptr;
    if (buttons == MsgButtons::Yes) {
        away = box->addButton(QMessageBox::Abort);
        away->hide();
        box->setEscapeButton(away);
    }
    box->exec();
    if (away && (box.Gone() || box->clickedButton() == away)) {
        return MsgResult::Abort;
    }
    // A box that went with its owner cannot be asked for its clicked button, so it counts as
    // closed without one.
    const auto clicked = box.Gone() ? QMessageBox::NoButton : box->standardButton(box->clickedButton());
    for (const auto& [button, result] : set.entries) {
        if (button == clicked) {
            return result;
        }
    }
    // Closed without a button: the last choice (No, Abort or OK).
    return set.entries.back().second;
}

void Dialogs::PostMessage(const QString& text, const QString& caption, MsgButtons buttons, MsgIcon icon) {
    // The texts are captured by value because the call returns before the box is shown, even on
    // the GUI thread. The answer is lost, so this suits only boxes that need none.
    QMetaObject::invokeMethod(
        qApp, [=] { Message(nullptr, text, caption, buttons, icon); }, Qt::QueuedConnection);
}

QString Dialogs::QtFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList entries;
    // Parts are taken in pairs of name and patterns, and a last part without a partner is dropped:
    // "Text|*.txt|" splits into three parts and gives one entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // In Qt "*.*" matches only names that contain a dot, while "*" matches every file.
        patterns.replace("*.*", "*");
        const QString name = parts[i];
        // A name that already ends in its patterns, such as "Text (*.txt)" with "*.txt", is not
        // given them twice.
        entries << (name.endsWith("(" + patterns + ")") ? name : name + " (" + patterns + ")");
    }
    return entries.join(";;");
}

QString Dialogs::OpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                              const QString& filter) {
    if (script_) {
        return script_->NextFile({ShownDialog::Kind::OpenFile, {}, caption, MsgButtons::Plain, MsgIcon::None,
                                  directory, filter, {}, {}, {}});
    }
    // A cancelled dialog gives an empty list, for which value(0) returns an empty string.
    return RunFileDialog(parent, caption, directory, filter, QFileDialog::ExistingFile, {}).value(0);
}

QStringList Dialogs::OpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                                   const QString& filter) {
    if (script_) {
        return script_
            ->NextFile({ShownDialog::Kind::OpenFile, {}, caption, MsgButtons::Plain, MsgIcon::None, directory,
                        filter, {}, {}, {}})
            .split('\n', Qt::SkipEmptyParts);
    }
    return RunFileDialog(parent, caption, directory, filter, QFileDialog::ExistingFiles, {});
}

QString Dialogs::SaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                              const QString& filter, const QString& fileName, const QString& defaultSuffix) {
    if (script_) {
        return script_->NextFile({ShownDialog::Kind::SaveFile, {}, caption, MsgButtons::Plain, MsgIcon::None,
                                  directory, filter, fileName, defaultSuffix, {}});
    }
    // Joined to one path, which RunFileDialog splits again into the folder and the name to
    // preselect.
    const QString start = fileName.isEmpty() ? directory : directory + "/" + fileName;
    return RunFileDialog(parent, caption, start, filter, QFileDialog::AnyFile, defaultSuffix).value(0);
}

bool Dialogs::ChoosePrinter(QWidget* parent, QPrinter& printer) {
    if (script_) {
        const QString pdf = script_->NextFile(
            {ShownDialog::Kind::Printer, {}, {}, MsgButtons::Plain, MsgIcon::None, {}, {}, {}, {}, {}});
        if (pdf.isEmpty()) {
            return false;
        }
        // Set explicitly, so that the path need not end in ".pdf" to be written as PDF.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    }
    // The dialog works on the caller's printer, which must outlive this call.
    Owned<QPrintDialog> dialog(parent, &printer);
    dialog->setObjectName("PrintDialog");
    return dialog.Accepted();
}
