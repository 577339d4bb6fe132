#pragma once

#include "widgets/ControlEvents.h"

#include <QPlainTextEdit>

// A multi-line edit. Its text has CR LF line breaks; OnChange runs on every change of the text, by
// the user or by code; MaxLength (0 = none) limits what the user types or pastes, counted in that form.
class Memo : public QPlainTextEdit {
public:
    explicit Memo(QWidget* parent = nullptr);

    ControlEvents::Handler OnChange;

    QString Text() const;
    void SetText(const QString& text);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length) { maxLength_ = length; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int Room() const;

    int maxLength_ = 0;
};
