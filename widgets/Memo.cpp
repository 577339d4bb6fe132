/*
 * Holds the text with LF breaks in the Qt document and converts to and from CR LF at the
 * interface. Room measures what maxLength_ still allows in the CR LF form, and both typing and
 * pasting ask it before inserting. SetText is not limited, so Room can turn negative.
 */
#include "widgets/Memo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include <limits>

namespace {

QString WithCrLf(QString text) {
    return text.replace('\n', "\r\n");
}

} // namespace

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (OnChange) {
            OnChange(this);
        }
    });
}

QString Memo::Text() const {
    return WithCrLf(toPlainText());
}

void Memo::SetText(const QString& text) {
    // Setting equal text is skipped, which keeps the cursor and runs no OnChange.
    if (text != Text()) {
        setPlainText(QString(text).replace("\r\n", "\n"));
    }
}

// Characters the user may still add, with the selection replaced.
int Memo::Room() const {
    if (maxLength_ <= 0) {
        return std::numeric_limits<int>::max();
    }
    return maxLength_ - Text().size() +
           WithCrLf(textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n')).size();
}

void Memo::keyPressEvent(QKeyEvent* event) {
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const int needed = lineBreak ? 2 : static_cast<int>(event->text().size());
    const bool inserts = lineBreak || (!event->text().isEmpty() && event->text().at(0).isPrint());
    if (inserts && needed > Room()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Memo::insertFromMimeData(const QMimeData* source) {
    QString text = source->text();
    const int room = Room();
    // Room 3 cuts "ab", line break, "cd" to "ab", since the break counts as two.
    while (!text.isEmpty() && WithCrLf(text).size() > room) {
        text.chop(1);
    }
    textCursor().insertText(text);
}
