/*
 * Builds the dialog that raises or lowers one item's stock and books the result. The type,
 * quantity, reason and date widgets write into form_ as they change, while save() copies the
 * quantity and notes from their fields again before checking. Only when both the quantity and the
 * reason pass is the form turned into a request and given to AsyncTask for booking. Success emits
 * adjusted() and closes the dialog; failure leaves it open with its entries.
 */
#include "app/items/StockAdjustmentDialog.h"

#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/FieldMessage.h"
#include "app/common/BusyButton.h"
#include "app/common/DatePicker.h"
#include "app/common/LabeledTextField.h"
#include "app/common/SnackBar.h"
#include "base/AppLogger.h"
#include "db/reports/ReportRepo.h"
#include "db/stock/StockBooking.h"
#include "services/settings/ConfigService.h"
#include "services/settings/ConfigService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kStockAdjustmentCaller = "StockAdjustmentDialog";

// The colour comes from the palette's placeholder role, so captions follow the active palette
// instead of a fixed colour.
QLabel* adjustmentCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

}  // namespace

// form_ is built from item_ and not from the parameter, which has already been moved from by then.
// This relies on item_ being declared before form_ in the class, as members are initialized in
// declaration order.
StockAdjustmentDialog::StockAdjustmentDialog(const Company& company, Item item, QWidget* parent)
    : GuardedDialog(parent),
      company_(company),
      item_(std::move(item)),
      form_(item_),
      dateFormat_(QString::fromStdString(ConfigService::instance().formatter())) {
    setObjectName(QStringLiteral("StockAdjustmentDialog"));
    setWindowTitle(QStringLiteral("Adjust Stock"));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);

    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Adjust Stock"), this);
    QFont bold = title->font();
    bold.setBold(true);
    // Scales the inherited size, so the title keeps its proportion to the dialog's font: 10 pt
    // becomes 13 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    head->addWidget(title, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setText(QStringLiteral("\u2715"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    layout->addLayout(head);

    auto* itemText = new QLabel(QStringLiteral("Item: ") + QString::fromStdString(item_.itemName) +
                                    QStringLiteral("\nCode: ") + QString::fromStdString(item_.itemCode),
                                this);
    itemText->setObjectName(QStringLiteral("adjustedItem"));
    itemText->setStyleSheet(QStringLiteral("background: palette(alternate-base); border-radius: 4px; padding: 8px;"));
    layout->addWidget(itemText);

    layout->addWidget(adjustmentCaption(QStringLiteral("Adjustment Type"), this));
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("adjustmentTypeBox"));
    type_->addItem(QStringLiteral("Increase Stock"));
    type_->addItem(QStringLiteral("Decrease Stock"));
    // The handler goes by position, so the order of the two entries above matters: index 1 means
    // decrease, and every other index means increase.
    connect(type_, &QComboBox::currentIndexChanged, this, [this](int index) {
        form_.type = index == 1 ? StockAdjustmentForm::Type::decrease : StockAdjustmentForm::Type::increase;
    });
    layout->addWidget(type_);

    LabeledTextField::Options quantityOptions;
    quantityOptions.maxLength = 12;
    // The text has to be stored first, because quantityError() reads form_.quantity and takes no
    // argument.
    quantityOptions.check = [this](const QString& text) {
        form_.quantity = text;
        return form_.quantityError();
    };
    quantity_ = new LabeledTextField(QIcon(), QStringLiteral("Quantity *"), quantityOptions, this);
    auto* quantityLine = qobject_cast<QLineEdit*>(quantity_->editor());
    // Digits only, so no sign can be typed; the direction comes from the adjustment type alone.
    // The pattern also accepts an empty text, which lets the field be cleared while editing.
    quantityLine->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*$")), quantityLine));
    layout->addWidget(quantity_);

    layout->addWidget(adjustmentCaption(QStringLiteral("Reason *"), this));
    reason_ = new QComboBox(this);
    reason_->setObjectName(QStringLiteral("reasonBox"));
    reason_->setPlaceholderText(QStringLiteral("Select reason"));
    reason_->addItems(StockAdjustmentForm::reasons());
    // Nothing is preselected, so the user has to choose a reason. This runs before the signal is
    // connected below and therefore doesn't reach the handler.
    reason_->setCurrentIndex(-1);
    layout->addWidget(reason_);
    reasonError_ = new FieldMessage(this);
    reasonError_->setObjectName(QStringLiteral("reasonError"));
    reasonError_->hide();
    layout->addWidget(reasonError_);
    // form_.reason holds the position in StockAdjustmentForm::reasons(), so the box must list the
    // reasons in that same order. Index -1, no selection, becomes an empty optional. A changed
    // choice also hides the message left by an earlier save.
    connect(reason_, &QComboBox::currentIndexChanged, this, [this](int index) {
        form_.reason = index >= 0 ? std::optional<int>(index) : std::nullopt;
        reasonError_->hide();
    });

    layout->addWidget(adjustmentCaption(QStringLiteral("Adjustment Date"), this));
    date_ = new QPushButton(this);
    date_->setObjectName(QStringLiteral("adjustmentDateButton"));
    // In a dialog, a focused auto-default button takes the Enter key. Turning that off here leaves
    // Enter to the save button, which is the default.
    date_->setAutoDefault(false);
    date_->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 10px; border: 1px solid #bdbdbd;"
                                        " border-radius: 4px; background: palette(base); }"
                                        " QPushButton:focus { border: 2px solid #1976d2; }"));
    connect(date_, &QPushButton::clicked, this, &StockAdjustmentDialog::pickDate);
    layout->addWidget(date_);
    showDate();

    LabeledTextField::Options notesOptions;
    notesOptions.maxLines = 2;
    // An empty message means valid, so any note is accepted, including none.
    notesOptions.check = [](const QString&) { return QString(); };
    notes_ = new LabeledTextField(QIcon(), QStringLiteral("Notes (optional)"), notesOptions, this);
    layout->addWidget(notes_);

    save_ = new BusyButton(QStringLiteral("Save Adjustment"), AppColors::ui(), this);
    save_->setObjectName(QStringLiteral("saveAdjustmentButton"));
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, &StockAdjustmentDialog::save);
    layout->addWidget(save_);
    quantity_->setFocus();
}

// The button only displays the date; the value that gets booked stays in form_.date, so this has
// to run after each change to it.
void StockAdjustmentDialog::showDate() {
    date_->setText(form_.date.date().toString(dateFormat_) + QStringLiteral("  \u25BE"));
}

void StockAdjustmentDialog::pickDate() {
    const auto picked = DatePicker::pick(this, form_.date.date(), QDate(2000, 1, 1), QDate(9999, 1, 1));
    // Without a picked date, the form and the button keep the previous one.
    if (!picked) return;
    form_.pickDate(*picked);
    showDate();
}

void StockAdjustmentDialog::save() {
    // One adjustment per press: while it is booked, further presses do nothing.
    if (save_->isBusy()) return;
    form_.quantity = quantity_->text();
    form_.notes = notes_->text();
    // Both checks run before the return below, so a missing quantity and a missing reason are
    // reported by the same press.
    const bool quantityOk = quantity_->validate();
    const QString reasonMessage = form_.reasonError();
    reasonError_->setText(reasonMessage);
    reasonError_->setVisible(!reasonMessage.isEmpty());
    if (!quantityOk || !reasonMessage.isEmpty()) return;

    save_->setBusy(true);
    // The work gets its own copies of the item and the request, taken at the moment of the press,
    // so it never reads form_ or the widgets.
    AsyncTask::run(
        this,
        [item = item_, request = form_.request()] {
            // The voucher goes to the open year, whatever the adjustment's date.
            const std::string fyId = ReportRepo::getOpenFinancialYear(item.companyId);
            StockBooking::adjustStock(item, request, fyId);
        },
        [this] {
            // Emitted before accept(), so directly connected slots run while the dialog is still
            // open. The button stays busy on this path, since the dialog closes.
            emit adjusted();
            accept();
        },
        [this](const QString& error) {
            // Makes the button usable again, so the same entries can be corrected or sent once
            // more.
            save_->setBusy(false);
            AppLogger::e("Stock adjustment failed", kStockAdjustmentCaller, error.toStdString());
            SnackBar::show(this, QStringLiteral("Stock adjustment failed: ") + error, SnackBar::failure(), 4000);
        });
}

}  // namespace qv
