#include "app/documents/ItemEntryRow.h"

#include "app/common/FieldMessage.h"
#include "app/common/HeaderCell.h"
#include "app/documents/EditorCells.h"
#include "app/documents/EditorTextCell.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

ItemEntryRow::ItemEntryRow(bool withDiscount, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    item_ = EditorCells::pickBox(QStringLiteral("Search Item"), this);
    item_->setObjectName(QStringLiteral("itemPicker"));
    item_->setToolTip(QStringLiteral("Search Item (F3)"));
    connect(item_, &QPushButton::clicked, this, &ItemEntryRow::pickRequested);
    // What is typed reaches the row as it stands: a quantity that is no figure is refused there,
    // with its message under the field, never dropped a key at a time without a word.
    qty_ = typedCell(Field::Qty, QStringLiteral("qtyField"));
    unit_ = EditorCells::textCell(this);
    unit_->setObjectName(QStringLiteral("unitField"));
    unit_->setReadOnly(true);
    unit_->setFocusPolicy(Qt::NoFocus);
    if (withDiscount) discount_ = typedCell(Field::Discount, QStringLiteral("discountField"));
    rate_ = typedCell(Field::Rate, QStringLiteral("rateField"));
    add_ = new QPushButton(QStringLiteral("+ Add"), this);
    add_->setObjectName(QStringLiteral("addItemButton"));
    add_->setMinimumHeight(40);
    add_->setMinimumWidth(90);
    add_->setAutoDefault(false);
    add_->setStyleSheet(QStringLiteral("QPushButton { background: #1B5E20; color: white; border-radius: 4px; padding: 6px 14px; }"
                                       " QPushButton:disabled { background: #bdbdbd; }"
                                       " QPushButton:focus { border: 2px solid #000; }"));
    connect(add_, &QPushButton::clicked, this, &ItemEntryRow::addPressed);

    struct Column {
        const char* heading;
        int share;
        QWidget* cell;
    };
    std::vector<Column> columns{{"Item", 3, item_}, {"Quantity", 2, qty_}, {"Unit", 2, unit_}};
    if (discount_) columns.push_back({"Discount", 2, discount_});
    columns.push_back({"Rate", 2, rate_});
    qtyError_ = new FieldMessage(this);
    qtyError_->setObjectName(QStringLiteral("qtyError"));
    unitError_ = new FieldMessage(this);
    unitError_->setObjectName(QStringLiteral("unitError"));
    rateError_ = new FieldMessage(this);
    rateError_->setObjectName(QStringLiteral("rateError"));
    if (discount_) {
        discountError_ = new FieldMessage(this);
        discountError_->setObjectName(QStringLiteral("discountError"));
    }
    // A message wraps within its column and never widens it: a long one took width from the
    // other cells, which moved under the user's hand as the message came and went. Three lines are
    // kept for it (the longest message wraps to three at a laptop's width), as a form keeps its one,
    // so nothing below moves either.
    for (QLabel* error : {qtyError_, unitError_, rateError_, discountError_}) {
        if (error == nullptr) continue;
        error->setWordWrap(true);
        QSizePolicy policy = error->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        error->setSizePolicy(policy);
        error->setMinimumHeight(3 * error->fontMetrics().lineSpacing());
    }
    for (int c = 0; c < int(columns.size()); ++c) {
        grid->addWidget(new HeaderCell(QString::fromLatin1(columns[std::size_t(c)].heading), this), 0, c);
        grid->addWidget(columns[std::size_t(c)].cell, 1, c);
        grid->setColumnStretch(c, columns[std::size_t(c)].share);
        QWidget* cell = columns[std::size_t(c)].cell;
        if (cell == qty_) grid->addWidget(qtyError_, 2, c);
        if (cell == unit_) grid->addWidget(unitError_, 2, c);
        if (cell == rate_) grid->addWidget(rateError_, 2, c);
        if (cell == discount_) grid->addWidget(discountError_, 2, c);
    }
    grid->addWidget(add_, 1, int(columns.size()));
}

QLineEdit* ItemEntryRow::typedCell(Field field, const QString& name) {
    QLineEdit* edit = EditorCells::textCell(this);
    edit->setObjectName(name);
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) { emit edited(field, text); });
    connect(edit, &QLineEdit::returnPressed, this, &ItemEntryRow::addPressed);
    if (auto* cell = qobject_cast<EditorTextCell*>(edit)) cell->setSelectsWholeOnFocus(true);
    return edit;
}

ItemEntryRow::Refusal ItemEntryRow::firstRefusal() const {
    // The unit comes with the item, so a missing unit sends the user back to the item.
    const std::pair<QWidget*, QLabel*> fields[] = {
        {qty_, qtyError_}, {item_, unitError_}, {discount_, discountError_}, {rate_, rateError_}};
    for (const auto& [field, message] : fields) {
        if (message != nullptr && !message->text().isEmpty()) return {field, message};
    }
    return {};
}

void ItemEntryRow::show(const ItemRow& row, bool readOnly) {
    EditorCells::setPickText(item_, QString::fromStdString(row.itemName), QStringLiteral("Search Item"));
    EditorCells::setText(qty_, QString::fromStdString(row.qty));
    EditorCells::setText(unit_, QString::fromStdString(row.unit));
    if (discount_) EditorCells::setText(discount_, QString::fromStdString(row.discount));
    EditorCells::setText(rate_, QString::fromStdString(row.rate));
    qtyError_->setText(QString::fromStdString(row.qtyError.value_or("")));
    unitError_->setText(QString::fromStdString(row.unitError.value_or("")));
    rateError_->setText(QString::fromStdString(row.rateError.value_or("")));
    if (discountError_) discountError_->setText(QString::fromStdString(row.discountError.value_or("")));
    add_->setText(row.isEditing() ? QStringLiteral("Update") : QStringLiteral("+ Add"));
    item_->setEnabled(!readOnly);
    for (QLineEdit* edit : {qty_, discount_, rate_})
        if (edit) edit->setEnabled(!readOnly);
    add_->setEnabled(!readOnly);
}

}  // namespace qv
