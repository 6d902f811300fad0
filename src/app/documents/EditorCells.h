#pragma once

#include <QString>

#include <cstdint>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qv {

class PickBox;

// The small building blocks of the document editors: bordered text cells, the tappable pick boxes
// of the party and item cells, red field messages, the date boxes and the aligned amount rows of
// the totals.
class EditorCells {
public:
    // A bordered cell; one showing a zero amount selects it on focus so typing replaces it.
    static QLineEdit* textCell(QWidget* parent);
    // A box that shows a picked name, or `placeholder` in grey; Enter, Space, a typed letter or a
    // click picks.
    static PickBox* pickBox(const QString& placeholder, QWidget* parent);
    static void setPickText(PickBox* box, const QString& text, const QString& placeholder);
    // Replaces the text only when it differs, so the cursor of a field being typed in stays put.
    static void setText(QLineEdit* edit, const QString& text);
    static QLabel* errorText(QWidget* parent);
    // A date box with a calendar from 1 January 2000 to 1 January 2100, in the configured format.
    static QDateEdit* dateBox(QWidget* parent);
    static void setDate(QDateEdit* box, std::int64_t ms);
    static std::int64_t dateOf(const QDateEdit* box, std::int64_t keepTimeOfMs);
    // Label on the left, the amount right-aligned in a 120-pixel box.
    static QWidget* alignedRow(const QString& label, std::int64_t paise, bool bold = false, double points = 0,
                               QWidget* parent = nullptr);
    static QString money(std::int64_t paise);
};

}  // namespace qv
