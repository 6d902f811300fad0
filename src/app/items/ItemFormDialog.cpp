/*
 * Builds the popup for creating or editing an item and carries it through to storage. The build
 * functions create the widgets and copy the form's texts into them; choices are passed to form_ as
 * they are made, while most typed text stays in the widgets until readTexts() collects it. Saving
 * runs in steps that alternate between a worker and the dialog: save() looks up an item by name
 * and code, afterLookup() either offers a restore or validates, and store() writes. The action
 * button stays busy across these steps and also keeps a second save from starting. A failure in
 * any step ends in showFailure(), which leaves the dialog open.
 */
#include "app/items/ItemFormDialog.h"

#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/BusyButton.h"
#include "app/common/Common.h"
#include "app/common/DatePicker.h"
#include "app/common/LabeledTextField.h"
#include "app/common/SearchableChoice.h"
#include "app/common/SnackBar.h"
#include "base/AppLogger.h"
#include "db/masters/ItemRepo.h"
#include "db/stock/StockBooking.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kItemFormCaller = "ItemFormDialog";

// Fields of the tabs, so that a refused one can be brought into view.
constexpr int kPricingTab = 0;
// Both numbers must follow the order of the addTab() calls in the constructor. The custom fields
// tab has no constant because afterLookup() does not send the user there.
constexpr int kStockTab = 1;

// qobject_cast gives null for an editor that is not a QLineEdit, and the callers use the result
// unchecked, so pass only fields that are built around a line edit.
QLineEdit* itemFormLine(LabeledTextField* field) { return qobject_cast<QLineEdit*>(field->editor()); }

// Limits what can be typed to the pattern. The validator is a child of the line edit and is
// deleted with it. Text put in by setText() is not filtered, so values copied from the form appear
// as they are.
void itemFormOnly(LabeledTextField* field, const char* pattern) {
    QLineEdit* line = itemFormLine(field);
    line->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), line));
}

// Needs at least one digit, then allows a point with up to two decimals: "12", "12." and "12.50"
// match, while ".5", "-3" and "12.505" do not.
constexpr const char* kMoneyPattern = "^\\d+(\\.\\d{0,2})?$";
// Whole numbers without a sign. The empty text matches as well, so a field with this pattern may
// be left blank.
constexpr const char* kDigitsPattern = "^\\d*$";

// Styles one half of the Product and Service pair. The selected colour occurs twice as %1, and the
// single arg() fills both places. Border width and padding are the same in both styles, so only
// the bold text can change the space a button needs.
QString itemFormToggleStyle(bool selected) {
    return selected ? QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %1;"
                                     " border-radius: 4px; padding: 5px 16px; font-weight: bold; }")
                          .arg(AppColors::ui().name())
                    : QStringLiteral("QPushButton { background: palette(base); color: palette(text); border: 1px solid #bdbdbd;"
                                     " border-radius: 4px; padding: 5px 16px; }");
}

QLabel* itemFormCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The placeholder role takes its colour from the palette, so captions follow the theme instead
    // of a fixed grey.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// A caption over a control, as the text fields look.
QWidget* itemFormLabelled(const QString& caption, QWidget* control, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(itemFormCaption(caption, box));
    layout->addWidget(control);
    // The stretch takes the spare height, which keeps the caption and its control together at the
    // top when a neighbour in the row is taller.
    layout->addStretch();
    return box;
}

}  // namespace

// Without an item the dialog creates a new one; with an item it edits that one. The form takes
// over the item and gets the company's settings and id here, so everything built below can read
// its starting values from form_.
ItemFormDialog::ItemFormDialog(const Company& company, const QStringList& categories, std::optional<Item> item,
                               QWidget* parent)
    : GuardedDialog(parent), company_(company), form_(ItemForm::Settings::of(company), company.companyId, std::move(item)) {
    setObjectName(QStringLiteral("ItemFormDialog"));
    setWindowTitle(form_.title());
    setMinimumWidth(680);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);

    auto* head = new QHBoxLayout;
    auto* title = new QLabel(form_.title(), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    head->addWidget(title, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setText(QStringLiteral("\u2715"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    // Closing goes through reject(), so neither saved nor restored is emitted.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    layout->addLayout(head);

    layout->addWidget(buildIdentity());
    layout->addWidget(buildUnits());
    tabs_ = new QTabWidget(this);
    // The order of these three calls fixes the tab numbers that kPricingTab and kStockTab stand
    // for.
    tabs_->addTab(buildPricing(), QStringLiteral("Pricing"));
    tabs_->addTab(buildStock(), QStringLiteral("Stock"));
    tabs_->addTab(buildCustomFields(), QStringLiteral("Additional Fields"));
    layout->addWidget(tabs_, 1);

    action_ = new BusyButton(form_.actionText(), AppColors::ui(), this);
    action_->setObjectName(QStringLiteral("itemActionButton"));
    // Enter in an ordinary field presses this button. The other push buttons turn autoDefault off,
    // since a QDialog would otherwise let Enter press one of them when it has the focus.
    action_->setDefault(true);
    connect(action_, &QPushButton::clicked, this, &ItemFormDialog::save);
    layout->addWidget(action_);

    category_->setEntries(categories);
    // The refresh functions touch widgets from all the build functions, so they can run only after
    // the last tab exists.
    refresh();
    refreshPending();
    refreshCustomList();
    field(ItemForm::Field::name)->setFocus();
}

// Uses at(), which throws for a field that was not registered, so a field must be built before it
// is asked for. Location, minimum stock and expiry are not in the map and have their own members.
LabeledTextField* ItemFormDialog::field(ItemForm::Field f) const { return fields_.at(f); }

// Builds a field whose message comes from form_ and registers it under its key, which is how
// readTexts() and afterLookup() find it again. The check ignores the text it is given, so what it
// shows is only as fresh as the form's last validation.
LabeledTextField* ItemFormDialog::addField(ItemForm::Field f, const QString& label, QWidget* parent) {
    LabeledTextField::Options options;
    // The form has checked every field by the time a field shows its message.
    options.check = [this, f](const QString&) { return form_.error(f); };
    auto* field = new LabeledTextField(QIcon(), label, options, parent);
    fields_[f] = field;
    return field;
}

// Builds a field that has no error of its own: the check returns an empty message, and the field
// is left out of fields_, so afterLookup() neither validates nor focuses it. The caller must keep
// the pointer.
LabeledTextField* ItemFormDialog::plainField(const QString& label, QWidget* parent) {
    LabeledTextField::Options options;
    options.check = [](const QString&) { return QString(); };
    return new LabeledTextField(QIcon(), label, options, parent);
}

// Lays out type, name, code, HSN, category and location in a grid of three equal columns. These
// fields sit above the tabs and are in view whichever tab is open.
QWidget* ItemFormDialog::buildIdentity() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);

    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("Item Type: "), box));
    product_ = new QPushButton(QStringLiteral("Product"), box);
    service_ = new QPushButton(QStringLiteral("Service"), box);
    for (QPushButton* b : {product_, service_}) {
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        typeRow->addWidget(b);
    }
    connect(product_, &QPushButton::clicked, this, [this] {
        // The flag tells whether a service was pressed: false here, true for the other button. The
        // buttons hold no checked state of their own; refresh() restyles both from the form.
        form_.pressType(false);
        refresh();
    });
    connect(service_, &QPushButton::clicked, this, [this] {
        form_.pressType(true);
        refresh();
    });
    typeRow->addStretch();
    grid->addLayout(typeRow, 0, 0, 1, 3);

    grid->addWidget(addField(ItemForm::Field::name, QStringLiteral("Item Name"), box), 1, 0);
    auto* codeBox = new QWidget(box);
    auto* codeRow = new QHBoxLayout(codeBox);
    codeRow->setContentsMargins(0, 0, 0, 0);
    // The code field is built by hand because addField() has no way to set a length limit. It must
    // therefore be entered in fields_ here, or field() would throw for it.
    LabeledTextField::Options codeOptions;
    codeOptions.maxLength = ItemForm::kCodeLength;
    codeOptions.check = [this](const QString&) { return form_.error(ItemForm::Field::code); };
    auto* code = new LabeledTextField(QIcon(), QStringLiteral("Item Code"), codeOptions, codeBox);
    fields_[ItemForm::Field::code] = code;
    codeRow->addWidget(code, 1);
    auto* assign = new QPushButton(QStringLiteral("Assign Code"), codeBox);
    assign->setObjectName(QStringLiteral("assignCodeButton"));
    assign->setAutoDefault(false);
    // The assigned code goes only into the widget. It reaches form_.texts with the next
    // readTexts(), just like a typed one.
    connect(assign, &QPushButton::clicked, this, [code] { code->setText(ItemForm::assignCode()); });
    codeRow->addWidget(assign, 0, Qt::AlignBottom);
    grid->addWidget(codeBox, 1, 1, 1, 2);

    grid->addWidget(addField(ItemForm::Field::hsn, QStringLiteral("HSN Code"), box), 2, 0);
    category_ = new SearchableChoice(QStringLiteral("Item category"), QStringLiteral("Search Category..."), box);
    category_->setObjectName(QStringLiteral("categoryChoice"));
    connect(category_, &SearchableChoice::chosen, this, [this](const QString& name) {
        form_.chooseCategory(name);
        refresh();
    });
    grid->addWidget(itemFormLabelled(QStringLiteral("Category"), category_, box), 2, 1);
    location_ = plainField(QStringLiteral("Item Location"), box);
    grid->addWidget(location_, 2, 2);
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);

    // Texts are copied from the form once, while the fields are built. refresh() does not write
    // them again, so it can run at any time without losing what the user has typed.
    const ItemForm::Texts& t = form_.texts;
    field(ItemForm::Field::name)->setText(t.name);
    code->setText(t.code);
    field(ItemForm::Field::hsn)->setText(t.hsn);
    location_->setText(t.location);
    return box;
}

// Both choices offer the same unit list. The pack size field stands beside them and is shown or
// hidden by refresh().
QWidget* ItemFormDialog::buildUnits() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    baseUnit_ = new SearchableChoice(QStringLiteral("Base Unit"), QStringLiteral("Search Base Unit..."), box);
    baseUnit_->setObjectName(QStringLiteral("baseUnitChoice"));
    packUnit_ = new SearchableChoice(QStringLiteral("Pack Unit"), QStringLiteral("Search Pack Unit..."), box);
    packUnit_->setObjectName(QStringLiteral("packUnitChoice"));
    for (SearchableChoice* choice : {baseUnit_, packUnit_}) choice->setEntries(ItemForm::unitLabels());
    connect(baseUnit_, &SearchableChoice::chosen, this, [this](const QString& unit) {
        // The form may still hold old texts, since typing stays in the widgets. Reading them first
        // keeps a typed pack size from being overwritten with a stale one when the form's value is
        // written back two lines below.
        readTexts();
        form_.chooseBaseUnit(unit);
        field(ItemForm::Field::packSize)->setText(form_.texts.packSize);
        refresh();
    });
    connect(packUnit_, &SearchableChoice::chosen, this, [this](const QString& unit) {
        // The form can refuse a pack unit. The refresh after the message runs in both cases and
        // sets the control to the unit the form holds, so the display cannot keep a choice that
        // was refused.
        if (!form_.choosePackUnit(unit)) SnackBar::show(this, ItemForm::kPackCategoryMessage, SnackBar::failure(), 4000);
        refresh();
    });
    row->addWidget(itemFormLabelled(QStringLiteral("Base Unit"), baseUnit_, box), 1);
    row->addWidget(itemFormLabelled(QStringLiteral("Pack Unit"), packUnit_, box), 1);
    auto* packSize = addField(ItemForm::Field::packSize, QStringLiteral("Pack Size"), box);
    itemFormOnly(packSize, kDigitsPattern);
    packSize->setText(form_.texts.packSize);
    row->addWidget(packSize, 1);
    return box;
}

// Builds prices, discount and taxes. The starting choice of each combo box is set before its
// signal is connected, so filling the tab does not count as a choice by the user.
QWidget* ItemFormDialog::buildPricing() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(12);
    auto* sale = addField(ItemForm::Field::salePrice, QStringLiteral("Sale Price (BaseUnit)"), page);
    auto* purchase = addField(ItemForm::Field::purchasePrice, QStringLiteral("Purchase Price (BaseUnit)"), page);
    itemFormOnly(sale, kMoneyPattern);
    itemFormOnly(purchase, kMoneyPattern);
    sale->setText(form_.texts.salePrice);
    purchase->setText(form_.texts.purchasePrice);
    grid->addWidget(sale, 0, 0);
    grid->addWidget(purchase, 0, 1);

    auto* discountBox = new QWidget(page);
    auto* discountRow = new QHBoxLayout(discountBox);
    discountRow->setContentsMargins(0, 0, 0, 0);
    discountSign_ = new QLabel(discountBox);
    discountSign_->setObjectName(QStringLiteral("discountSign"));
    discountSign_->setMinimumWidth(18);
    discountRow->addWidget(discountSign_, 0, Qt::AlignBottom);
    auto* discount = addField(ItemForm::Field::discount, QStringLiteral("Discount on Sale Price"), discountBox);
    itemFormOnly(discount, kMoneyPattern);
    discount->setText(form_.texts.discount);
    discountRow->addWidget(discount, 1);
    discountType_ = new QComboBox(discountBox);
    discountType_->setObjectName(QStringLiteral("discountTypeBox"));
    for (const auto& [label, value] : form_.discountTypes()) discountType_->addItem(label, value);
    // Each entry carries its value as item data, so the start is found by value and not by the
    // label shown. The handler below reads the same data back.
    discountType_->setCurrentIndex(discountType_->findData(form_.discountType()));
    connect(discountType_, &QComboBox::currentIndexChanged, this, [this] {
        form_.chooseDiscountType(discountType_->currentData().toString());
        refresh();
    });
    discountRow->addWidget(discountType_, 0, Qt::AlignBottom);
    grid->addWidget(discountBox, 1, 0, 1, 2);

    taxesRow_ = new QWidget(page);
    auto* taxes = new QHBoxLayout(taxesRow_);
    taxes->setContentsMargins(0, 0, 0, 0);
    taxes->addWidget(new QLabel(QStringLiteral("Taxes:"), taxesRow_));
    gst_ = new QComboBox(taxesRow_);
    gst_->setObjectName(QStringLiteral("gstRateBox"));
    gst_->setPlaceholderText(QStringLiteral("GST Rate"));
    gst_->addItems(ItemForm::gstLabels());
    // Without a rate the index is -1, and the box shows its placeholder; the same happens if the
    // label is not in the list. The label is converted by pointer and length, so it does not
    // depend on a terminating zero.
    gst_->setCurrentIndex(form_.gstRate() ? gst_->findText(QString::fromUtf8(form_.gstRate()->label().data(),
                                                                             qsizetype(form_.gstRate()->label().size())))
                                          : -1);
    connect(gst_, &QComboBox::currentTextChanged, this, [this](const QString& label) {
        form_.chooseGstRate(label);
        refresh();
    });
    taxes->addWidget(itemFormLabelled(QStringLiteral("GST Rate"), gst_, taxesRow_), 1);
    cess_ = new QComboBox(taxesRow_);
    cess_->setObjectName(QStringLiteral("cessRateBox"));
    for (const auto& [label, rate] : ItemForm::cessChoices()) cess_->addItem(label, rate);
    // findData() returns -1 for a rate that is not listed, and max() turns that into 0, so the
    // first entry is shown instead of an empty box.
    cess_->setCurrentIndex(std::max(0, cess_->findData(form_.cessRate())));
    connect(cess_, &QComboBox::currentIndexChanged, this,
            [this] { form_.chooseCessRate(cess_->currentData().toInt()); });
    cessLabel_ = itemFormCaption(QStringLiteral("Cess Rate"), taxesRow_);
    // Adding cess_ to this layout makes cessBox its parent. refresh() hides cess_->parentWidget(),
    // so caption and combo box disappear together; another wrapper around cess_ would change what
    // gets hidden.
    auto* cessBox = new QWidget(taxesRow_);
    auto* cessLayout = new QVBoxLayout(cessBox);
    cessLayout->setContentsMargins(0, 0, 0, 0);
    cessLayout->setSpacing(2);
    cessLayout->addWidget(cessLabel_);
    cessLayout->addWidget(cess_);
    cessLayout->addStretch();
    taxes->addWidget(cessBox, 1);
    grid->addWidget(taxesRow_, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// Builds opening stock, minimum stock, batch and expiry. Which batch fields appear depends on the
// settings and does not change while the dialog is open, so refresh() leaves this tab alone.
QWidget* ItemFormDialog::buildStock() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(12);
    auto* opening = addField(ItemForm::Field::openingStock, QStringLiteral("Opening Stock"), page);
    itemFormOnly(opening, kDigitsPattern);
    opening->setText(form_.texts.openingStock);
    // The opening stock was booked when the item was made; later changes are adjustments.
    itemFormLine(opening)->setReadOnly(form_.isEdit());
    if (form_.isEdit()) opening->setToolTip(QStringLiteral("Use Adjust Stock to change the stock of an item"));
    grid->addWidget(opening, 0, 0);
    minStock_ = plainField(QStringLiteral("Minimum Stock to Maintain"), page);
    itemFormOnly(minStock_, kDigitsPattern);
    minStock_->setText(form_.texts.minStock);
    grid->addWidget(minStock_, 0, 1);

    batchRow_ = new QWidget(page);
    auto* batch = new QHBoxLayout(batchRow_);
    batch->setContentsMargins(0, 0, 0, 0);
    batch->setSpacing(12);
    auto* batchNo = addField(ItemForm::Field::batchNo, QStringLiteral("Batch No."), batchRow_);
    batchNo->setText(form_.texts.batchNo);
    batchNo->setVisible(form_.settings().batchEnabled);
    batch->addWidget(batchNo, 1);
    expiry_ = plainField(QStringLiteral("Expiry Date"), batchRow_);
    // The date cannot be typed. Clicks and keys on the line are caught by eventFilter(), which
    // opens the picker, so the text comes from the form or from a picked date.
    itemFormLine(expiry_)->setReadOnly(true);
    itemFormLine(expiry_)->setPlaceholderText(form_.settings().dateFormat);
    itemFormLine(expiry_)->installEventFilter(this);
    expiry_->setText(form_.texts.expiry);
    expiry_->setVisible(form_.settings().expiryEnabled);
    batch->addWidget(expiry_, 1);
    // The row goes only when both settings are off. With batch on and expiry off, for example, the
    // row stays and shows the batch number alone.
    batchRow_->setVisible(form_.settings().batchEnabled || form_.settings().expiryEnabled);
    grid->addWidget(batchRow_, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// Builds the entry row for one pending field and the list of those already added. Unlike the
// item's other fields, the pending name and text go to the form with every edit, so addPending()
// works without readTexts().
QWidget* ItemFormDialog::buildCustomFields() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* entry = new QHBoxLayout;
    pendingType_ = new QComboBox(page);
    pendingType_->setObjectName(QStringLiteral("customTypeBox"));
    // The order must match the values of ItemForm::CustomType, because the index is cast to the
    // type here and back again in refreshPending().
    pendingType_->addItems({QStringLiteral("Text"), QStringLiteral("Number"), QStringLiteral("Date")});
    connect(pendingType_, &QComboBox::currentIndexChanged, this, [this](int index) {
        form_.choosePendingType(static_cast<ItemForm::CustomType>(index));
        refreshPending();
    });
    entry->addWidget(pendingType_);
    pendingName_ = new QLineEdit(page);
    pendingName_->setObjectName(QStringLiteral("customNameField"));
    pendingName_->setPlaceholderText(QStringLiteral("Field Name"));
    pendingName_->installEventFilter(this);
    // textEdited fires for typing but not for setText(), so refreshPending() can write the field
    // without the text coming back as an edit.
    connect(pendingName_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.pendingName = text; });
    entry->addWidget(pendingName_, 1);
    pendingValue_ = new QStackedWidget(page);
    pendingText_ = new QLineEdit(pendingValue_);
    pendingText_->setObjectName(QStringLiteral("customValueField"));
    pendingText_->setPlaceholderText(QStringLiteral("Field Value"));
    pendingText_->installEventFilter(this);
    connect(pendingText_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.pendingText = text; });
    // The text editor becomes page 0 of the stack and the date button below page 1;
    // refreshPending() selects them by these numbers.
    pendingValue_->addWidget(pendingText_);
    pendingDate_ = new QPushButton(pendingValue_);
    pendingDate_->setObjectName(QStringLiteral("customDateButton"));
    pendingDate_->setAutoDefault(false);
    connect(pendingDate_, &QPushButton::clicked, this, &ItemFormDialog::pickPendingDate);
    pendingValue_->addWidget(pendingDate_);
    entry->addWidget(pendingValue_, 1);
    auto* add = new QPushButton(QStringLiteral("+ Add"), page);
    add->setObjectName(QStringLiteral("customAddButton"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] {
        // A refused entry leaves the row as it is, so the user can correct it. After a success
        // both refreshes are needed: one shows the form's new pending state, the other the longer
        // list.
        if (!form_.addPending()) return;
        refreshPending();
        refreshCustomList();
    });
    entry->addWidget(add);
    layout->addLayout(entry);
    customList_ = new QListWidget(page);
    customList_->setObjectName(QStringLiteral("customFieldList"));
    layout->addWidget(customList_, 1);
    return page;
}

void ItemFormDialog::refresh() {
    product_->setStyleSheet(itemFormToggleStyle(!form_.isService()));
    service_->setStyleSheet(itemFormToggleStyle(form_.isService()));
    LabeledTextField* hsn = field(ItemForm::Field::hsn);
    hsn->setVisible(form_.showsHsn());
    // The caption names the code a product or a service carries.
    if (auto* caption = hsn->findChild<QLabel*>()) caption->setText(form_.hsnLabel());
    baseUnit_->setCurrent(form_.baseUnit());
    packUnit_->setCurrent(form_.packUnit());
    field(ItemForm::Field::packSize)->setVisible(form_.showsPackSize());
    category_->setCurrent(form_.category().value_or(QString()));
    field(ItemForm::Field::purchasePrice)->setVisible(form_.showsPurchasePrice());
    discountSign_->setText(form_.discountSign());
    taxesRow_->setVisible(form_.showsTaxes());
    cess_->parentWidget()->setVisible(form_.showsCess());
}

// Writes the pending entry from the form into its row and fits the value editor to the type: free
// text, digits only, or the date button. It runs after a type change, a picked date and a
// successful add.
void ItemFormDialog::refreshPending() {
    const bool date = form_.pendingType() == ItemForm::CustomType::date;
    {
        // Setting the index would otherwise fire the connected handler, which calls
        // choosePendingType() and comes back into this function. The braces end the block as soon
        // as the index is set.
        const QSignalBlocker quiet(pendingType_);
        pendingType_->setCurrentIndex(static_cast<int>(form_.pendingType()));
    }
    pendingName_->setText(form_.pendingName);
    pendingText_->setText(form_.pendingText);
    auto* digits = form_.pendingType() == ItemForm::CustomType::number
                       ? new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(kDigitsPattern)),
                                                         pendingText_)
                       : nullptr;
    // setValidator() does not delete the validator it replaces, so the old one is deleted here;
    // otherwise one would pile up under the line edit with each refresh of a number field.
    // Deleting null, as for text and date, does nothing.
    delete pendingText_->validator();
    pendingText_->setValidator(digits);
    pendingDate_->setText(form_.pendingDateText());
    pendingValue_->setCurrentIndex(date ? 1 : 0);
}

// Rebuilds the whole list after each change, because the delete buttons hold positions. If the
// second of three fields is removed, the third moves from position 2 to 1, and a button kept from
// before would point past the end.
void ItemFormDialog::refreshCustomList() {
    customList_->clear();
    const auto& fields = form_.customFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Passing the list to the constructor already appends the item, so there is no separate
        // add call.
        auto* item = new QListWidgetItem(customList_);
        auto* row = new QWidget(customList_);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(6, 2, 6, 2);
        layout->addWidget(new QLabel(fields[i].name + QStringLiteral(": ") + fields[i].value, row), 1);
        auto* remove = new QToolButton(row);
        remove->setText(QStringLiteral("\u2715"));
        remove->setToolTip(QStringLiteral("Delete"));
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, this, [this, i] {
            form_.removeCustomField(i);
            refreshCustomList();
        });
        layout->addWidget(remove);
        // A list item takes no height from the widget placed on it, so the row's size has to be
        // handed over.
        item->setSizeHint(row->sizeHint());
        customList_->setItemWidget(item, row);
    }
}

// Handles the three watched editors: the expiry line opens its picker on a click, Enter or Space,
// and the two entry lines add the pending field on Enter. Returning true ends the event there.
// expiry_ is tested for null because it is unset until buildStock() has run.
bool ItemFormDialog::eventFilter(QObject* watched, QEvent* event) {
    if (expiry_ != nullptr && watched == expiry_->editor() && event->type() == QEvent::MouseButtonRelease) {
        pickExpiry();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter in the entry row adds the field rather than saving the item.
        if (enter && (watched == pendingName_ || watched == pendingText_)) {
            if (form_.addPending()) {
                refreshPending();
                refreshCustomList();
            }
            // The key is consumed even when the form refuses the entry. If it were passed on, the
            // dialog's default button would react and start a save.
            return true;
        }
        if (expiry_ != nullptr && watched == expiry_->editor() && (enter || key == Qt::Key_Space)) {
            pickExpiry();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ItemFormDialog::pickExpiry() {
    // The calendar opens at today's date, also when an expiry is already set, and accepts 2000 to
    // 2100. Cancelling leaves the old date in place.
    const auto picked = DatePicker::pick(this, QDate::currentDate(), QDate(2000, 1, 1), QDate(2100, 1, 1));
    if (!picked) return;
    form_.setExpiry(*picked);
    // The text is read back from the form after setExpiry(), so the field shows the same string
    // that readTexts() will later return to it.
    expiry_->setText(form_.texts.expiry);
}

void ItemFormDialog::pickPendingDate() {
    // Unlike the expiry picker, this one starts from the date already pending.
    const auto picked = DatePicker::pick(this, form_.pendingDate, QDate(2000, 1, 1), QDate(2100, 1, 1));
    if (!picked) return;
    form_.pendingDate = *picked;
    refreshPending();
}

// Copies every text field into the form. Hidden fields are read too, so switching the type or a
// unit does not drop their text. Choices are not read here because their signals have already
// passed them on. Call it before the form works with typed text.
void ItemFormDialog::readTexts() {
    ItemForm::Texts& t = form_.texts;
    t.name = field(ItemForm::Field::name)->text();
    t.code = field(ItemForm::Field::code)->text();
    t.hsn = field(ItemForm::Field::hsn)->text();
    t.location = location_->text();
    t.packSize = field(ItemForm::Field::packSize)->text();
    t.salePrice = field(ItemForm::Field::salePrice)->text();
    t.purchasePrice = field(ItemForm::Field::purchasePrice)->text();
    t.discount = field(ItemForm::Field::discount)->text();
    t.openingStock = field(ItemForm::Field::openingStock)->text();
    t.minStock = minStock_->text();
    t.batchNo = field(ItemForm::Field::batchNo)->text();
    t.expiry = expiry_->text();
}

void ItemFormDialog::setBusy(bool busy) { action_->setBusy(busy); }

// Starts the save and returns at once. The busy button is the lock: a further call ends here until
// a failure, a refused field or a restore offer clears it.
void ItemFormDialog::save() {
    if (action_->isBusy()) return;
    readTexts();
    setBusy(true);
    const std::string name = form_.texts.name.trimmed().toStdString();
    // An edit looks only for another item of the new name, which the table would refuse.
    const std::string code = form_.isEdit() ? std::string() : form_.texts.code.trimmed().toStdString();
    AsyncTask::run(
        this,
        [name, code, companyId = company_.companyId] { return ItemRepo::getItemByItemNameCode(name, code, companyId); },
        [this](std::optional<Item> found) { afterLookup(found); },
        [this](const TaskError& error) { showFailure(error); });
}

// Second step of a save, back in the dialog. A lookup that ends in restore leaves validation
// aside, because the deleted item would be reactivated instead of storing this one; any other
// result goes on to validation.
void ItemFormDialog::afterLookup(const std::optional<Item>& found) {
    const ItemForm::Lookup lookup = form_.takeLookup(found);
    if (lookup == ItemForm::Lookup::restore) {
        setBusy(false);
        offerRestore(*found);
        return;
    }
    const bool valid = form_.validate();
    // Each registered field asks form_ for its error, so this must follow validate(). It also runs
    // when the form is valid, which clears messages left from an earlier attempt.
    for (const auto& [f, field] : fields_) field->validate();
    if (!valid) {
        setBusy(false);
        // Relies on errors() holding at least one entry whenever validate() returns false.
        const ItemForm::Field first = form_.errors().begin()->first;
        if (first == ItemForm::Field::salePrice || first == ItemForm::Field::purchasePrice ||
            first == ItemForm::Field::discount) {
            // The tab is changed before the focus is set, so the refused field is in view when it
            // gets the cursor. Fields above the tabs need no change.
            tabs_->setCurrentIndex(kPricingTab);
        } else if (first == ItemForm::Field::openingStock || first == ItemForm::Field::batchNo) {
            tabs_->setCurrentIndex(kStockTab);
        }
        field(first)->setFocus();
        return;
    }
    store();
}

// The button is no longer busy while the question is open, so declining simply returns to the form
// with everything still typed in. Accepting makes it busy again and reactivates the stored item;
// the values typed here are not written.
void ItemFormDialog::offerRestore(const Item& deleted) {
    if (!Common::showConfirmDialog(this, QStringLiteral("Restore Item"),
                                   QStringLiteral("This item is exists but is inactive.Do you want to restore it?"))) {
        return;
    }
    setBusy(true);
    AsyncTask::run(
        this, [id = deleted.itemId, companyId = company_.companyId] { ItemRepo::activateItem(id, companyId); },
        [this] {
            emit restored();
            accept();
        },
        [this](const TaskError& error) { showFailure(error); });
}

// Last step of a save, reached only with a valid form and with the button still busy from save().
// Success does not clear the busy state because the dialog closes.
void ItemFormDialog::store() {
    AsyncTask::run(
        this,
        [item = form_.record(), edit = form_.isEdit(), companyId = company_.companyId] {
            if (edit) {
                ItemRepo::update(item, companyId);
            } else {
                // A new item goes through the stock booking instead of the plain repository, since
                // its opening stock is booked along with it.
                StockBooking::insertNewItem(item);
            }
        },
        [this] {
            emit saved();
            accept();
        },
        [this](const TaskError& error) { showFailure(error); });
}

// Common end for a failed lookup, restore or store. Clearing the busy state first makes another
// attempt possible. The log gets the error's full text, the user the version from shown().
void ItemFormDialog::showFailure(const TaskError& error) {
    setBusy(false);
    AppLogger::e("Item save failed", kItemFormCaller, error.text.toStdString());
    SnackBar::show(this, QStringLiteral("Item save failed: ") + error.shown(), SnackBar::failure(), 4000);
}

}  // namespace qv
