/*
 * Lays out a document's totals from top to bottom: amount rows, the round-off link, the rows below
 * it and the amount in words. show() throws away and rebuilds the rows on both sides of the link,
 * while the link and the words label are made once and only updated. A click or key on the link is
 * turned into a signal; the panel keeps no switch state, so its text changes with the next show().
 */
#include "app/documents/TotalsPanel.h"

#include "app/documents/EditorCells.h"
#include "domain/CommonUtil.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace {

// Deleting a layout item does not delete its widget, so the two are released separately. The
// widget goes through deleteLater() and stays a child of the panel until the event loop gets to
// it, which is why amountOf() has to pass over old rows.
void clearTotalsLayout(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();  // not left on screen until it is deleted
            w->deleteLater();
        }
        delete item;
    }
}

}  // namespace

TotalsPanel::TotalsPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    rows_ = new QVBoxLayout;
    layout->addLayout(rows_);
    link_ = new QLabel(this);
    link_->setObjectName(QStringLiteral("roundOffLink"));
    link_->setAlignment(Qt::AlignRight);
    link_->setCursor(Qt::PointingHandCursor);
    // A QLabel takes no keyboard focus by default; without this the key presses handled in
    // eventFilter() would not reach it.
    link_->setFocusPolicy(Qt::StrongFocus);
    link_->setToolTip(QStringLiteral("Round off the total (Enter or Space)"));
    // QLabel has no clicked signal, so the panel watches the label's events itself.
    link_->installEventFilter(this);
    link_->setStyleSheet(QStringLiteral("QLabel { color: #1976D2; text-decoration: underline; font-weight: 600; }"
                                        " QLabel:focus { border: 1px dotted #1976D2; }"));
    layout->addWidget(link_);
    after_ = new QVBoxLayout;
    layout->addLayout(after_);
    words_ = new QLabel(this);
    words_->setObjectName(QStringLiteral("amountInWords"));
    words_->setWordWrap(true);
    words_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont italic = words_->font();
    italic.setItalic(true);
    words_->setFont(italic);
    layout->addSpacing(12);
    layout->addWidget(words_);
}

void TotalsPanel::show(const Content& content) {
    clearTotalsLayout(rows_);
    clearTotalsLayout(after_);
    for (const TotalsRows::Row& row : content.rows)
        rows_->addWidget(EditorCells::alignedRow(QString::fromStdString(row.label), row.paise, false, 0, this));
    link_->setVisible(content.roundOffLink);
    // The sign tells what a click would do: "-" while round-off is on, "+" while it is off.
    link_->setText(content.roundOffEnabled ? QStringLiteral("- Round Off") : QStringLiteral("+ Round Off"));
    if (content.roundOffRow) {
        after_->addWidget(EditorCells::alignedRow(QStringLiteral("Round Off"), content.roundOffPaise, false, 0, this));
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: #e0e0e0;"));
        after_->addWidget(divider);
    }
    // The total is set a quarter larger than the panel's own font: 10 pt gives 12.5.
    const double big = font().pointSizeF() * 1.25;
    after_->addWidget(EditorCells::alignedRow(QStringLiteral("Total Amount"), content.totalPaise, true, big, this));
    words_->setVisible(content.words);
    // The words are worked out only when shown; a hidden label keeps its earlier text.
    if (content.words)
        words_->setText(QStringLiteral("Amount In Words: ") +
                        QString::fromStdString(CommonUtil::convertRupeesToWords(content.totalPaise)));
}

// Finds rows by object name, so `label` must match it exactly. The result is the text as
// displayed, not a number of paise, and the first live row with an "amount" label wins.
QString TotalsPanel::amountOf(const QString& label) const {
    for (QWidget* row : findChildren<QWidget*>(label)) {
        // A row of an earlier redraw, hidden while it waits to be deleted (a new row is hidden
        // too until its first show, but not explicitly).
        if (row->isHidden() && row->testAttribute(Qt::WA_WState_ExplicitShowHide)) continue;
        if (auto* amount = row->findChild<QLabel*>(QStringLiteral("amount"))) return amount->text();
    }
    return {};
}

bool TotalsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == link_) {
        const bool click = event->type() == QEvent::MouseButtonRelease;
        const bool key = event->type() == QEvent::KeyPress &&
                         (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space ||
                          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return);
        if (click || key) {
            emit roundOffToggled();
            // Returning true ends the event here, so the label does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qv
