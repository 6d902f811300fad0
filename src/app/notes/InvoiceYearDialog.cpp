/*
 * Shows the invoices that share one number as rows of a list and hands back the id of the one the
 * user takes. The button, a double click and Enter in the list all end in takeSelected(), which
 * stores the id and accepts the dialog; Cancel rejects it and leaves the id empty. Rows stand in
 * the order of invoices_, and that order is what links a row to its invoice, so the list must not
 * be sorted on its own.
 */
#include "app/notes/InvoiceYearDialog.h"

#include "app/common/AppColors.h"
#include "services/settings/ConfigService.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

InvoiceYearDialog::InvoiceYearDialog(const std::string& number,
                                     const std::vector<InvoiceNumberYears::Match>& invoices, QWidget* parent)
    : QDialog(parent), invoices_(invoices) {
    setObjectName(QStringLiteral("InvoiceYearDialog"));
    const QString title = QStringLiteral("Which invoice %1?").arg(QString::fromStdString(number));
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(560);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    auto* heading = new QLabel(title, this);
    QFont bold = heading->font();
    bold.setBold(true);
    // The heading is scaled from the inherited font, so a 10 point font gives 13 points.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::blue().name()));
    layout->addWidget(heading);
    auto* explanation = new QLabel(
        QStringLiteral("Invoice numbers start again each year, and %1 is the number of an invoice in each of these "
                       "years. Choose the one this note is for.")
            .arg(QString::fromStdString(number)),
        this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("invoiceYears"));
    list_->setHeaderLabels(
        {QStringLiteral("Year"), QStringLiteral("Date"), QStringLiteral("Party"), QStringLiteral("Amount")});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // All rows share one height, which lets the height computed below rest on the first row alone.
    list_->setUniformRowHeights(true);
    const ConfigService& config = ConfigService::instance();
    const QString datePattern = QString::fromStdString(config.formatter());
    for (const InvoiceNumberYears::Match& invoice : invoices_) {
        auto* row = new QTreeWidgetItem(
            list_, {QString::fromStdString(invoice.yearLabel),
                    QDateTime::fromMSecsSinceEpoch(invoice.dateMs).toString(datePattern),
                    QString::fromStdString(invoice.partyName),
                    QString::fromStdString(config.addCurrency(invoice.amountPaise))});
        // Amounts line up at the right edge; column 3 is the last of the four.
        row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The party takes the room left; the list is as tall as its rows, a few more at most.
    QHeaderView* header = list_->header();
    // Left on, this would stretch the amount column too and take room from the party column.
    header->setStretchLastSection(false);
    for (int column = 0; column < list_->columnCount(); ++column)
        header->setSectionResizeMode(column, column == 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    const int rows = std::min(int(invoices_.size()), 6);
    // Six rows at most are visible and further ones are scrolled to. With 3 invoices, a row height
    // of 20, a header of 24 and a frame of 1, the list is 20 * 3 + 24 + 2 + 4 = 90 pixels high;
    // with 9 invoices the factor stays at 6.
    list_->setFixedHeight(list_->sizeHintForRow(0) * rows + header->sizeHint().height() + 2 * list_->frameWidth() + 4);
    // The filter sees key presses before the list handles them, which is how Enter and the first
    // arrow get their own meaning.
    list_->installEventFilter(this);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &InvoiceYearDialog::takeSelected);
    layout->addWidget(list_);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then click
    // one of them. With this off on both buttons, Enter in the list is left to eventFilter().
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    choose_ = new QPushButton(QStringLiteral("Use This Invoice"), this);
    choose_->setObjectName(QStringLiteral("chooseButton"));
    choose_->setAutoDefault(false);
    choose_->setEnabled(false);
    choose_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                          " padding: 7px 14px; } QPushButton:disabled { background: #bdbdbd; }")
                               .arg(AppColors::ui().name()));
    connect(choose_, &QPushButton::clicked, this, &InvoiceYearDialog::takeSelected);
    actions->addWidget(choose_);
    layout->addLayout(actions);
    // The button follows the selection in both directions, so it is disabled again if the
    // selection is cleared.
    connect(list_, &QTreeWidget::itemSelectionChanged, this,
            [this] { choose_->setEnabled(!list_->selectedItems().isEmpty()); });
    // The keyboard handling works on key presses sent to the list, so the list needs the focus
    // from the start.
    list_->setFocus();
}

bool InvoiceYearDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_ || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter is consumed even when no row is selected: takeSelected() then does nothing and the
        // dialog stays open.
        takeSelected();
        return true;
    }
    // The list starts with no row chosen: the first arrow chooses the row it points to instead
    // of stepping past the one the cursor rests on.
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && list_->selectedItems().isEmpty() && list_->topLevelItemCount() > 0) {
        // Down starts at the top and Up at the bottom: with three rows, Down selects index 0 and
        // Up index 2. Once a row is selected, the list moves the selection itself.
        QTreeWidgetItem* row = list_->topLevelItem(key == Qt::Key_Down ? 0 : list_->topLevelItemCount() - 1);
        list_->setCurrentItem(row);
        row->setSelected(true);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void InvoiceYearDialog::takeSelected() {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    // A double click or Enter can arrive without a selection, unlike a click on the button, which
    // is disabled then.
    if (selected.isEmpty()) return;
    const int row = list_->indexOfTopLevelItem(selected.front());
    if (row < 0 || row >= int(invoices_.size())) return;
    // The id is stored before accept(), because whoever reacts to the accepted signal reads
    // chosenId() at that moment.
    chosenId_ = invoices_[std::size_t(row)].invoiceId;
    accept();
}

}  // namespace qv
