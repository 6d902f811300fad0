#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace qv {

// The pieces both transport dialogs are made of: a title row with its close button, labelled
// fields and drop-downs of (label, code) entries, and the red or plain message line.
class TransportFields {
public:
    using Entries = std::initializer_list<std::pair<const char*, const char*>>;

    // The bold title and a close button ("Close") that rejects `dialog`.
    static void addTitle(QVBoxLayout* layout, QWidget* dialog, const QString& title);
    static QLineEdit* addField(QVBoxLayout* layout, QWidget* parent, const QString& label, const QString& name);
    // A drop-down whose items carry their codes; `prompt` adds a first entry with no code.
    static QComboBox* addChoice(QVBoxLayout* layout, QWidget* parent, const QString& label, const QString& name,
                                Entries entries, const QString& prompt = {});
    static QLabel* addMessage(QVBoxLayout* layout, QWidget* parent, bool red);
    // The chosen entry's code; empty for the prompt.
    static QString code(const QComboBox* choice);
};

}  // namespace qv
