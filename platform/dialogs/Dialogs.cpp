#include "platform/dialogs/Dialogs.h"

#include "platform/dialogs/MessageButtons.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

ScriptedDialogs* Dialogs::script_ = nullptr;


ScriptedDialogs::ScriptedDialogs() { Dialogs::script_ = this; }

ScriptedDialogs::~ScriptedDialogs() { Dialogs::script_ = nullptr; }

QStringList ScriptedDialogs::MessageTexts() const {
    QStringList texts;
    for (const auto& dialog : shown_) {
        if (dialog.kind == ShownDialog::Kind::Message || dialog.kind == ShownDialog::Kind::Confirm) {
            texts << dialog.text;
        }
    }
    return texts;
}

MsgResult ScriptedDialogs::NextMessage(const ShownDialog& dialog) {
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
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, caption.isEmpty() ? QApplication::applicationDisplayName()
                                                                           : caption,
                                                 text, items, preselected, false, &ok);
    return ok ? static_cast<int>(items.indexOf(chosen)) : -1;
}

QString ScriptedDialogs::NextFile(const ShownDialog& dialog) {
    shown_.push_back(dialog);
    if (fileAnswers_.empty()) {
        return {};
    }
    QString answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    return answer;
}

void Dialogs::ShowMessage(const QString& text) {
    Message(QApplication::activeWindow(), text, QApplication::applicationName(), MsgButtons::Plain, MsgIcon::None);
}

MsgResult Dialogs::Message(QWidget* parent, const QString& text, const QString& caption, MsgButtons buttons,
                           MsgIcon icon) {
    if (script_) {
        return script_->NextMessage(
            {ShownDialog::Kind::Message, text, caption, buttons, icon, {}, {}, {}, {}, {}});
    }
    const ButtonSet& set = SetOf(buttons);
    QMessageBox box(QtIcon(icon), caption, text, QMessageBox::NoButton, parent);
    for (const auto& [button, result] : set.entries) {
        (void)result;
        box.addButton(button);
    }
    box.setDefaultButton(set.entries.front().first);
    // A single Yes is no answer to Esc or the close box: they take a hidden Abort.
    QAbstractButton* away = nullptr;
    if (buttons == MsgButtons::Yes) {
        away = box.addButton(QMessageBox::Abort);
        away->hide();
        box.setEscapeButton(away);
    }
    box.exec();
    if (away && box.clickedButton() == away) {
        return MsgResult::Abort;
    }
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& [button, result] : set.entries) {
        if (button == clicked) {
            return result;
        }
    }
    // Closed without a button: the last choice (No, Abort or OK).
    return set.entries.back().second;
}

void Dialogs::PostMessage(const QString& text, const QString& caption, MsgButtons buttons, MsgIcon icon) {
    QMetaObject::invokeMethod(
        qApp, [=] { Message(QApplication::activeWindow(), text, caption, buttons, icon); }, Qt::QueuedConnection);
}

QString Dialogs::QtFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        patterns.replace("*.*", "*");
        const QString name = parts[i];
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
    return QFileDialog::getOpenFileName(parent, caption, directory, QtFilter(filter));
}

QStringList Dialogs::OpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                                   const QString& filter) {
    if (script_) {
        return script_
            ->NextFile({ShownDialog::Kind::OpenFile, {}, caption, MsgButtons::Plain, MsgIcon::None, directory,
                        filter, {}, {}, {}})
            .split('\n', Qt::SkipEmptyParts);
    }
    return QFileDialog::getOpenFileNames(parent, caption, directory, QtFilter(filter));
}

QString Dialogs::SaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                              const QString& filter, const QString& fileName, const QString& defaultSuffix) {
    if (script_) {
        return script_->NextFile({ShownDialog::Kind::SaveFile, {}, caption, MsgButtons::Plain, MsgIcon::None,
                                  directory, filter, fileName, defaultSuffix, {}});
    }
    const QString start = fileName.isEmpty() ? directory : directory + "/" + fileName;
    if (defaultSuffix.isEmpty()) {
        return QFileDialog::getSaveFileName(parent, caption, start, QtFilter(filter));
    }
    QFileDialog dialog(parent, caption, start, QtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

bool Dialogs::ChoosePrinter(QWidget* parent, QPrinter& printer) {
    if (script_) {
        const QString pdf = script_->NextFile(
            {ShownDialog::Kind::Printer, {}, {}, MsgButtons::Plain, MsgIcon::None, {}, {}, {}, {}, {}});
        if (pdf.isEmpty()) {
            return false;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName("PrintDialog");
    return dialog.exec() == QDialog::Accepted;
}
