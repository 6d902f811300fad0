/*
 * Shows a list of voucher rows as a read-only table. The constructor does all the work: it lays
 * out the title row, makes one table row per voucher in the order given, and formats dates and
 * amounts through the ConfigService settings. The two helpers read the JSON fields tolerantly, so
 * an incomplete row still gets its line. Nothing is kept or reloaded afterwards.
 */
#include "app/invoices/InvoiceActivityDialog.h"

#include "app/common/AppColors.h"
#include "services/settings/ConfigService.h"
#include "domain/TransactionType.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// A missing key, a null or a value of another type gives an empty cell; get would throw on a wrong
// type, hence the check first.
QString activityText(const Json& row, const char* key) {
    const auto found = row.find(key);
    return found != row.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

std::int64_t activityNumber(const Json& row, const char* key) {
    const auto found = row.find(key);
    return found != row.end() && found->is_number() ? found->get<std::int64_t>() : 0;
}

}  // namespace

InvoiceActivityDialog::InvoiceActivityDialog(const std::vector<Json>& vouchers, bool purchase, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("InvoiceActivityDialog"));
    setWindowTitle(QStringLiteral("View Activity"));
    setMaximumSize(820, 500);
    resize(820, 420);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("View Activity"), this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    heading->setFont(big);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::blue().name()));
    top->addWidget(heading, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close (Esc)"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    top->addWidget(close);
    layout->addLayout(top);

    // The order here must match the order of `cells` below, and the length of this list sets the
    // number of columns. Only the third heading depends on whether these are purchases.
    const QStringList headers{QStringLiteral("Date"),
                              QStringLiteral("Reference No"),
                              purchase ? QStringLiteral("Supplier Name") : QStringLiteral("Customer Name"),
                              QStringLiteral("Transaction Type"),
                              QStringLiteral("Payment Mode"),
                              QStringLiteral("Transaction Amount")};
    table_ = new QTableWidget(int(vouchers.size()), int(headers.size()), this);
    table_->setObjectName(QStringLiteral("activityTable"));
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: white; font-weight: bold; padding: 4px; }")
            .arg(AppColors::ui().name()));
    const ConfigService& config = ConfigService::instance();
    const QString pattern = QString::fromStdString(config.formatter());
    for (int r = 0; r < int(vouchers.size()); ++r) {
        const Json& row = vouchers[std::size_t(r)];
        // The date is stored as milliseconds since the epoch and shown in local time with the
        // configured pattern. The amount is read as whole paise and left to addCurrency to format.
        const QStringList cells{
            QDateTime::fromMSecsSinceEpoch(activityNumber(row, "transactionDate")).toString(pattern),
            activityText(row, "transactionRefNo"),
            activityText(row, "partyName"),
            QString::fromStdString(TransactionType::words(activityText(row, "transactionType").toStdString())),
            activityText(row, "paymentMode"),
            QString::fromStdString(config.addCurrency(activityNumber(row, "transactionAmountPaise")))};
        // The table takes ownership of each item.
        for (int c = 0; c < cells.size(); ++c) table_->setItem(r, c, new QTableWidgetItem(cells[c]));
        // Column 5 is the amount, the last of the six. Its item exists only after the loop above,
        // so the alignment has to come second.
        table_->item(r, 5)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Runs after the rows are filled, since the widths are taken from the contents. The last
    // column then takes up any width left over.
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);
}

}  // namespace qv
