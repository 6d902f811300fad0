/*
 * Shows document lines as a column of cards, built anew from the whole list at each show. A card
 * remembers only the index its line had then, and its buttons emit that index; no line is changed
 * here. After a change to the list the owner must call show again, or the indexes no longer fit.
 * Look sets which figures and buttons the cards have, alike for all cards of one show, so their
 * columns still line up.
 */
#include "app/documents/LineCards.h"

#include "app/documents/EditorCells.h"
#include "domain/CommonUtil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// A figure at least as wide as `widest`, so the figures of the cards stand in columns whatever
// each line's own figure is.
QLabel* lineCardFigure(const QString& caption, const QString& value, const QString& widest, QWidget* parent) {
    // Caption and value are two lines of one label, the value set in by a space.
    auto* label = new QLabel(caption + QStringLiteral("\n ") + value, parent);
    label->setObjectName(caption);
    // The same leading space is measured with the sample. This is a minimum, so a longer value
    // widens its own label instead of being cut.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QLatin1Char(' ') + widest));
    return label;
}

// Hundredths of a percent have the same scale as paise in a rupee, so the money conversion serves
// here: 1800 stands for 18 percent.
QString lineCardPercent(std::int64_t hundredths) {
    return QString::fromStdString(CommonUtil::paiseToRupees(hundredths)) + QLatin1Char('%');
}

}  // namespace

LineCards::LineCards(QWidget* parent) : QWidget(parent) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
}

void LineCards::show(const std::vector<LineItem>& lines, const Look& look) {
    // Out of the layout and hidden at once: a card only marked for deletion would stay on screen,
    // squeezed beside the new ones, until the application next goes idle.
    for (QWidget* card : cards_) {
        column_->removeWidget(card);
        card->hide();
        // Deletion waits for the event loop because show may be called while a button on this very
        // card is still emitting its click.
        card->deleteLater();
    }
    cards_.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        QWidget* card = makeCard(lines[i], int(i), look);
        column_->addWidget(card);
        cards_.push_back(card);
    }
}

// The labels keep their own text, so line needs to live only for this call.
QWidget* LineCards::makeCard(const LineItem& line, int index, const Look& look) {
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("lineCard"));
    card->setStyleSheet(QStringLiteral("QFrame#lineCard { background: palette(alternate-base); border-radius: 8px; }"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 8, 8);
    auto* name = new QLabel(QString::fromStdString(line.itemName), card);
    name->setObjectName(QStringLiteral("lineName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    // The name takes the width the figures leave and wraps within it, so a long name makes the
    // card taller and does not push the figures aside.
    name->setWordWrap(true);
    row->addWidget(name, 1);
    row->addWidget(lineCardFigure(QStringLiteral("Qty"), QString::fromStdString(line.quantity.toString()),
                                  QStringLiteral("9999.999"), card));
    row->addSpacing(22);
    row->addWidget(lineCardFigure(QStringLiteral("Unit"), QString::fromStdString(line.unit), QStringLiteral("Carton"), card));
    row->addSpacing(22);
    // The sample goes through money as well, so the configured currency format counts in the
    // width: 9999999 paise is 99999.99 rupees.
    row->addWidget(lineCardFigure(QStringLiteral("Rate"), EditorCells::money(line.unitPricePaise),
                                  EditorCells::money(9999999), card));
    row->addSpacing(26);
    if (look.showDiscount) {
        // A percentage discount shows the rate as entered, so a value of 1000 is 10 percent.
        // Another type, or none, shows the discount's amount in paise as money.
        const QString discount = line.discountType.value_or("") == "PERCENT" ? lineCardPercent(line.discountValue)
                                                                            : EditorCells::money(line.discountPaise);
        row->addWidget(lineCardFigure(QStringLiteral("Discount"), discount, EditorCells::money(999999), card));
        row->addSpacing(20);
    }
    if (look.registered) {
        row->addWidget(lineCardFigure(QStringLiteral("GST"), lineCardPercent(line.gstRate), QStringLiteral("28.00%"), card));
        row->addSpacing(8);
    }
    // A read-only card gets no buttons at all, so it cannot emit editLine or removeLine.
    if (!look.readOnly) {
        auto* edit = new QToolButton(card);
        edit->setObjectName(QStringLiteral("editLine"));
        edit->setText(QStringLiteral("✎"));
        edit->setToolTip(QStringLiteral("Edit"));
        edit->setStyleSheet(QStringLiteral("color: #1976D2; font-size: 16px;"));
        edit->setAutoRaise(true);
        // The index is captured by value, not the line, which is a reference into the caller's
        // list and may be gone by the click.
        connect(edit, &QToolButton::clicked, this, [this, index] { emit editLine(index); });
        auto* remove = new QToolButton(card);
        remove->setObjectName(QStringLiteral("removeLine"));
        remove->setText(QStringLiteral("🗑"));
        remove->setToolTip(QStringLiteral("Delete"));
        remove->setStyleSheet(QStringLiteral("color: #E53935; font-size: 16px;"));
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, this, [this, index] { emit removeLine(index); });
        row->addWidget(edit);
        row->addWidget(remove);
    }
    return card;
}

}  // namespace qv
