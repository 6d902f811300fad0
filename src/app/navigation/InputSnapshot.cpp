/*
 * Collects the texts and ticks under a form into one list of strings, grouped by widget kind, so
 * two snapshots compare by position.
 */
#include "app/navigation/InputSnapshot.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace qv {

InputSnapshot InputSnapshot::of(const QWidget* form) {
    // The search covers nested children too. An edit "a", an empty edit and a ticked box give "a",
    // "" and "1".
    InputSnapshot snapshot;
    // A field the user cannot change (a read-only display) holds no input of theirs.
    for (const QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        if (!edit->isReadOnly()) snapshot.values_ << edit->text();
    }
    for (const QPlainTextEdit* edit : form->findChildren<QPlainTextEdit*>()) {
        if (!edit->isReadOnly()) snapshot.values_ << edit->toPlainText();
    }
    for (const QTextEdit* edit : form->findChildren<QTextEdit*>()) {
        if (!edit->isReadOnly()) snapshot.values_ << edit->toPlainText();
    }
    for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        // Unticked buttons are recorded as well, which keeps the positions of later values fixed.
        if (button->isCheckable()) snapshot.values_ << (button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return snapshot;
}

}  // namespace qv
