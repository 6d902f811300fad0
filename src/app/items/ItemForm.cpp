/*
 * Turns an item into editable texts and choices, checks them, and turns them back into an item to
 * save. The settings given at construction decide which fields are shown, checked and written. The
 * constructor fills in defaults or calls load for an edited item, and the choose methods keep
 * dependent values in step. Before a save, takeLookup comes first, because it sets the duplicate
 * messages that check reports; validate then collects the messages, and record builds the result
 * on top of the edited item.
 */
#include "app/items/ItemForm.h"

#include "base/Decimal.h"
#include "base/DeviceContext.h"
#include "domain/AmountLimit.h"
#include "domain/CommonUtil.h"
#include "domain/Company.h"
#include "domain/Constant.h"
#include "domain/TextUtil.h"
#include "domain/UnitUQC.h"
#include "domain/Validation.h"
#include "services/settings/ConfigService.h"

#include <QDateTime>
#include <QTime>

namespace qv {

namespace {

std::string itemFormText(const QString& text) { return text.trimmed().toStdString(); }

QString itemFormQText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A unit label as the drop-downs know it; a label no unit answers to is kept as it was stored.
QString itemFormUnitLabel(const std::string& stored) {
    // A recognised label is rewritten in the unit's own spelling, the same text that unitLabels
    // offers, so comparing labels as strings works.
    const UnitUQC unit = UnitUQC::fromLabel(stored);
    return unit == UnitUQC::oth ? QString::fromStdString(stored) : itemFormQText(unit.label());
}

// Labels that no unit answers to all take the category of oth, so two such units count as the same
// kind.
UnitCategory itemFormUnitCategory(const QString& label) { return UnitUQC::fromLabel(label.toStdString()).category(); }

std::optional<Decimal> itemFormDecimal(const QString& text) { return Decimal::parse(text.trimmed().toStdString()); }

QString itemFormMessage(const std::optional<std::string>& message) {
    return message ? QString::fromStdString(*message) : QString();
}

// A price must be above zero and within the ceiling of an amount.
QString itemFormPrice(const QString& text, const char* fieldName) {
    const std::string typed = itemFormText(text);
    const std::optional<std::string> message = Validation::priceValidator(typed, fieldName);
    // The ceiling is tested only when the first check has no complaint, so one message at most is
    // shown.
    return itemFormMessage(message ? message : AmountLimit::rupeesError(typed));
}

// Under these rates showsCess hides the cess choice.
bool itemFormTaxFree(const GstRate& rate) {
    return rate == GstRate::nilRated || rate == GstRate::exempt || rate == GstRate::nonGst;
}

}  // namespace

ItemForm::Settings ItemForm::Settings::of(const Company& company) {
    const ConfigService& config = ConfigService::instance();
    Settings s;
    s.gstinValid = Validation::isValidGSTFormat(company.gstin.value_or(""));
    s.batchEnabled = config.getBool("item_enable_batch");
    s.expiryEnabled = config.getBool("item_enable_expiry");
    s.cessApplicable = config.getBool("tax_cess_isApplicable");
    s.defaultTax = config.getValue("item_default_tax", "GST-18%");
    s.dateFormat = QString::fromStdString(config.formatter());
    s.currencySymbol = QString::fromStdString(config.getCurrency());
    return s;
}

ItemForm::ItemForm(Settings settings, std::string companyId, std::optional<Item> edited)
    : settings_(std::move(settings)), companyId_(std::move(companyId)), edited_(std::move(edited)) {
    pendingDate = QDate::currentDate();
    // Starting values for a new item; load overwrites all five. A sale price left at "0" does not
    // pass its check, so the user has to enter one.
    texts.salePrice = texts.purchasePrice = texts.discount = texts.openingStock = texts.minStock = QStringLiteral("0");
    if (edited_) {
        load(*edited_);
    } else if (settings_.gstinValid) {
        // A new item starts at the company's default rate.
        gst_ = GstRate::fromLabel(settings_.defaultTax);
        if (!gst_) gst_ = GstRate(GstRate::gst18);
    }
    // Applies to new and edited items alike: load leaves the rate unset without a valid GSTIN, and
    // record then writes the non-GST rate and category over the stored ones.
    if (!settings_.gstinValid) gst_ = GstRate(GstRate::nonGst);
}

void ItemForm::load(const Item& item) {
    service_ = item.itemType == "Service";
    texts.name = QString::fromStdString(item.itemName);
    texts.code = QString::fromStdString(item.itemCode);
    texts.hsn = QString::fromStdString(item.itemHSN.value_or(""));
    texts.location = QString::fromStdString(item.itemLocation.value_or(""));
    // The base unit must be set first, because a missing pack unit falls back to it.
    baseUnit_ = itemFormUnitLabel(item.baseUnit.value_or("Piece"));
    packUnit_ = itemFormUnitLabel(item.packUnit.value_or(baseUnit_.toStdString()));
    texts.packSize = QString::number(item.packSize);
    if (item.category) category_ = QString::fromStdString(*item.category);
    // Amounts are stored in paise and edited in rupees: 12550 paise stand for 125.50 rupees.
    // record converts them back.
    texts.salePrice = QString::fromStdString(CommonUtil::paiseToRupees(item.salePrice));
    texts.purchasePrice = QString::fromStdString(CommonUtil::paiseToRupees(item.purchasePrice));
    const std::string type = item.discountType.value_or("");
    // A missing or unknown type opens as a percentage.
    discountType_ = type == "AMOUNT" ? QStringLiteral("AMOUNT") : QStringLiteral("PERCENT");
    // Percentages use the same conversion as amounts, so 12.5 % is stored as 1250.
    texts.discount = QString::fromStdString(CommonUtil::paiseToRupees(item.discountValue));
    if (settings_.gstinValid) {
        gst_ = GstRate::fromCode(item.gstCategory.value_or("GST_18"));
        if (!gst_) gst_ = GstRate::fromLabel(settings_.defaultTax);
        // The table requires a category: an item whose stored one and the default are both
        // unknown opens at 18 % rather than failing to save.
        if (!gst_) gst_ = GstRate(GstRate::gst18);
    }
    cess_ = static_cast<int>(item.cessRate);
    texts.openingStock = QString::fromStdString(item.openingStock.toString());
    texts.minStock = QString::fromStdString(item.minStock.toString());
    texts.batchNo = QString::fromStdString(item.batchNo.value_or(""));
    if (item.expiryDate) {
        // Read back in local time, matching the local midnight that expiryMs stores; the same day
        // returns as long as the time zone is unchanged.
        texts.expiry = QDateTime::fromMSecsSinceEpoch(*item.expiryDate).date().toString(settings_.dateFormat);
    }
    custom_ = parseCustomFields(item.additionalFields);
}

QString ItemForm::title() const { return isEdit() ? QStringLiteral("Update Item") : QStringLiteral("Add Item"); }

QString ItemForm::actionText() const {
    return isEdit() ? QStringLiteral("Update Item") : QStringLiteral("Create Item");
}

// Both branches end at the opposite of service_: from false, pressing true takes true, and
// pressing false flips it to true as well.
void ItemForm::pressType(bool service) { service_ = service == service_ ? !service_ : service; }

QString ItemForm::hsnLabel() const { return service_ ? QStringLiteral("SAC Code") : QStringLiteral("HSN Code"); }

// gst_ has to be tested before it is dereferenced, since an unknown label in chooseGstRate leaves
// it empty.
bool ItemForm::showsCess() const { return showsTaxes() && settings_.cessApplicable && gst_ && !itemFormTaxFree(*gst_); }

void ItemForm::chooseBaseUnit(const QString& label) {
    baseUnit_ = label;
    // A pack size counted in the old units means nothing in another category. With both units
    // equal, showsPackSize turns false, so the size is no longer checked and record saves the "1"
    // set here.
    if (itemFormUnitCategory(label) != itemFormUnitCategory(packUnit_)) {
        packUnit_ = label;
        texts.packSize = QStringLiteral("1");
    }
}

bool ItemForm::choosePackUnit(const QString& label) {
    // A refusal leaves the form unchanged. An accepted unit that differs from the base unit brings
    // the pack size field and its check into play, with whatever text the field holds.
    if (itemFormUnitCategory(label) != itemFormUnitCategory(baseUnit_)) return false;
    packUnit_ = label;
    return true;
}

QStringList ItemForm::unitLabels() {
    QStringList labels;
    for (const UnitUQC& unit : Constant::unitList()) labels << itemFormQText(unit.label());
    return labels;
}

void ItemForm::chooseGstRate(const QString& label) { gst_ = GstRate::fromLabel(label.toStdString()); }

QStringList ItemForm::gstLabels() {
    QStringList labels;
    for (const GstRate& rate : GstRate::values()) labels << itemFormQText(rate.label());
    return labels;
}

std::vector<std::pair<QString, int>> ItemForm::cessChoices() {
    std::vector<std::pair<QString, int>> out;
    for (const auto& [label, rate] : Constant::cessRates()) out.emplace_back(QString::fromStdString(label), rate);
    return out;
}

void ItemForm::chooseDiscountType(const QString& type) {
    // Together with load this keeps discountType_ to the two values that discountSign,
    // discountCheck and record rely on.
    discountType_ = type == QStringLiteral("AMOUNT") ? type : QStringLiteral("PERCENT");
}

QString ItemForm::discountSign() const {
    return discountType_ == QStringLiteral("AMOUNT") ? settings_.currencySymbol : QStringLiteral("%");
}

std::vector<std::pair<QString, QString>> ItemForm::discountTypes() const {
    return {{settings_.currencySymbol + QStringLiteral(" Amount"), QStringLiteral("AMOUNT")},
            {QStringLiteral("% Percentage"), QStringLiteral("PERCENT")}};
}

// The code is only returned; the caller has to put it into texts.code.
QString ItemForm::assignCode() { return QString::fromStdString(CommonUtil::generateCode(kCodeLength)); }

void ItemForm::setExpiry(const QDate& date) { texts.expiry = date.toString(settings_.dateFormat); }

void ItemForm::choosePendingType(CustomType type) {
    pendingType_ = type;
    // Each switch resets the value of the newly chosen type, so text typed for a number does not
    // carry over into a text field.
    if (type == CustomType::date) {
        pendingDate = QDate::currentDate();
    } else {
        pendingText.clear();
    }
}

QString ItemForm::pendingDateText() const { return pendingDate.toString(settings_.dateFormat); }

bool ItemForm::addPending() {
    if (pendingName.isEmpty()) return false;
    // Only name and value are kept, not the type: a date is fixed as text in the current format
    // and comes back from storage as plain text.
    custom_.push_back({pendingName, pendingType_ == CustomType::date ? pendingDateText() : pendingText});
    pendingName.clear();
    pendingType_ = CustomType::text;
    pendingText.clear();
    return true;
}

void ItemForm::removeCustomField(std::size_t index) {
    // An index past the end is ignored, because erasing there would be undefined behaviour.
    if (index < custom_.size()) custom_.erase(custom_.begin() + std::ptrdiff_t(index));
}

std::vector<ItemForm::CustomField> ItemForm::parseCustomFields(const std::optional<std::string>& json) {
    if (!json || json->empty()) return {};
    // With exceptions switched off, malformed JSON yields a discarded value, which is not an array
    // and so ends as no fields.
    const Json list = Json::parse(*json, nullptr, false);
    if (!list.is_array()) return {};
    std::vector<CustomField> out;
    for (const Json& entry : list) {
        // One entry of the wrong shape drops the whole list, not just that entry.
        if (!entry.is_object()) return {};
        CustomField field;
        for (auto [key, target] : {std::pair{"name", &field.name}, std::pair{"value", &field.value}}) {
            const auto member = entry.find(key);
            // A missing or null member leaves an empty string, while another type voids the list:
            // {"name":"Size","value":null} gives a field with no value, {"name":"Size","value":5}
            // gives no fields at all.
            if (member == entry.end() || member->is_null()) continue;
            if (!member->is_string()) return {};
            *target = QString::fromStdString(member->get<std::string>());
        }
        out.push_back(field);
    }
    return out;
}

std::string ItemForm::customFieldsJson() const {
    // Starting from an array makes a form without custom fields save "[]", which parseCustomFields
    // reads as an empty list.
    Json list = Json::array();
    for (const CustomField& field : custom_) {
        list.push_back(Json{{"name", field.name.toStdString()}, {"value", field.value.toStdString()}});
    }
    return list.dump();
}

ItemForm::Lookup ItemForm::takeLookup(const std::optional<Item>& found) {
    // Messages from an earlier look-up must go first, or check would go on reporting a conflict
    // the user has already resolved.
    clearDuplicates();
    if (!found) return Lookup::none;
    // While editing, finding the item itself is no conflict; finding another one is a duplicate
    // even if that one is deleted, so no restore is offered here.
    if (isEdit()) {
        // The table keeps one item of a name per company, deleted ones included.
        if (found->itemId == edited_->itemId) return Lookup::none;
        nameDuplicate_ = QStringLiteral("Item Name already exists");
        return Lookup::duplicate;
    }
    // For a new item a deleted match is offered for restoring before any duplicate message is set.
    if (found->isDeleted == 1) return Lookup::restore;
    // The look-up does not say which field matched, so the name is compared again, ignoring case.
    // If name and code both match, only the name gets the message.
    if (TextUtil::equalsIgnoreCase(found->itemName, itemFormText(texts.name))) {
        nameDuplicate_ = QStringLiteral("Item Name already exists");
    } else {
        codeDuplicate_ = QStringLiteral("Item Code already ecists");
    }
    return Lookup::duplicate;
}

void ItemForm::clearDuplicates() {
    nameDuplicate_.clear();
    codeDuplicate_.clear();
}

QString ItemForm::discountCheck() const {
    // The discount is optional, so a blank text passes.
    if (texts.discount.trimmed().isEmpty()) return {};
    const auto discount = itemFormDecimal(texts.discount);
    if (!discount) return QStringLiteral("Please enter a valid number");
    if (auto tooLarge = AmountLimit::rupeesError(texts.discount.toStdString())) {
        return QString::fromStdString(*tooLarge);
    }
    if (discountType_ == QStringLiteral("PERCENT")) {
        // The limit is inclusive: 99 passes, 99.5 does not.
        return *discount > Decimal::fromInt(99) ? QStringLiteral("Please enter a valid discount percentage") : QString();
    }
    // A sale price that is unreadable or zero skips this comparison and is left to its own check.
    // With a sale price of 100, a discount of 100 passes and 100.01 is refused.
    const Decimal sale = itemFormDecimal(texts.salePrice).value_or(Decimal{});
    if (sale > Decimal{} && *discount > sale) return QStringLiteral("Discount shouldn't be more than Sale price");
    return {};
}

QString ItemForm::check(Field field) const {
    const auto blank = [](const QString& text) { return text.trimmed().isEmpty(); };
    // Fields that the settings or the item type hide return no message, so a value the user cannot
    // see does not block a save. For name and code, a blank text takes precedence over a duplicate
    // message.
    switch (field) {
        case Field::name:
            return blank(texts.name) ? QStringLiteral("Item Name is Mandatory") : nameDuplicate_;
        case Field::code:
            return blank(texts.code) ? QStringLiteral("Item Code is Mandatory") : codeDuplicate_;
        case Field::hsn:
            if (!showsHsn()) return {};
            if (blank(texts.hsn)) return service_ ? QStringLiteral("SAC is Mandatory") : QStringLiteral("HSN is Mandatory");
            if (Validation::isHsnCode(texts.hsn.toStdString())) return {};
            return service_ ? QStringLiteral("SAC must be 4, 6 or 8 digits") : QStringLiteral("HSN must be 4, 6 or 8 digits");
        case Field::packSize:
            // Equal units hide the field, so its text is not checked. Otherwise text that is not a
            // whole number, such as "2.5", converts to 0 and is refused like a zero.
            if (!showsPackSize()) return {};
            if (blank(texts.packSize)) return QStringLiteral("Pack Size is Mandatory");
            // A pack of nothing would divide every pack price by zero.
            if (texts.packSize.trimmed().toLongLong() <= 0) return QStringLiteral("Pack Size must be greater than 0");
            return {};
        case Field::salePrice:
            return itemFormPrice(texts.salePrice, "Sale Price");
        case Field::purchasePrice:
            if (!showsPurchasePrice()) return {};
            return itemFormPrice(texts.purchasePrice, "Purchase Price");
        case Field::discount:
            return discountCheck();
        case Field::openingStock:
            if (blank(texts.openingStock)) return QStringLiteral("Stock is Mandatory");
            return itemFormMessage(AmountLimit::quantityError(texts.openingStock.toStdString()));
        case Field::batchNo:
            return settings_.batchEnabled && blank(texts.batchNo) ? QStringLiteral("Batch No is Mandatory") : QString();
    }
    // Every enumerator returns above, so this covers only values outside the enum.
    return {};
}

bool ItemForm::validate() {
    errors_.clear();
    // Goes through all fields instead of stopping at the first failure, so every message can be
    // shown at once. A new Field value must be added here too, or validate would pass over it.
    for (Field field : {Field::name, Field::code, Field::hsn, Field::packSize, Field::salePrice, Field::purchasePrice,
                        Field::discount, Field::openingStock, Field::batchNo}) {
        const QString message = check(field);
        if (!message.isEmpty()) errors_[field] = message;
    }
    return errors_.empty();
}

QString ItemForm::error(Field field) const {
    const auto found = errors_.find(field);
    return found == errors_.end() ? QString() : found->second;
}

std::optional<std::int64_t> ItemForm::expiryMs() const {
    // Text that does not fit the configured date format counts as no date, as does any text while
    // expiry is switched off.
    if (!settings_.expiryEnabled || texts.expiry.isEmpty()) return std::nullopt;
    const QDate date = QDate::fromString(texts.expiry, settings_.dateFormat);
    if (!date.isValid()) return std::nullopt;
    // Stored as midnight local time at the start of the chosen day.
    return QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch();
}

Item ItemForm::record() const {
    // Starting from the edited item keeps its itemId and whatever else the form does not set.
    Item item = edited_.value_or(Item{});
    item.companyId = companyId_;
    item.itemName = itemFormText(texts.name);
    item.itemType = service_ ? "Service" : "Product";
    item.itemCode = itemFormText(texts.code);
    // When the field is hidden, an edited item keeps its stored code instead of having it
    // overwritten with the text.
    if (showsHsn()) item.itemHSN = itemFormText(texts.hsn);
    item.itemLocation = itemFormText(texts.location);
    // Unlike the HSN code, a stored batch number is cleared once batches are switched off.
    item.batchNo = settings_.batchEnabled ? std::optional(itemFormText(texts.batchNo)) : std::nullopt;
    item.expiryDate = expiryMs();
    item.packUnit = packUnit_.toStdString();
    bool whole = false;
    const qlonglong packSize = texts.packSize.trimmed().toLongLong(&whole);
    // The text stays empty on a new item whose units are equal, so a size that does not parse is
    // saved as 1, one base unit to the pack.
    item.packSize = whole ? packSize : 1;
    item.baseUnit = baseUnit_.toStdString();
    item.category = category_ ? std::optional(category_->toStdString()) : std::nullopt;
    item.salePrice = CommonUtil::rupeesToPaise(itemFormText(texts.salePrice));
    // A service has no purchase price; one typed before switching the type is dropped.
    item.purchasePrice = service_ ? 0 : CommonUtil::rupeesToPaise(itemFormText(texts.purchasePrice));
    item.discountType = discountType_.toStdString();
    item.discountValue = CommonUtil::rupeesToPaise(itemFormText(texts.discount));
    // Rate and category come from the same gst_, so the two cannot disagree; without a rate they
    // become 0 and no category.
    item.gstRate = gst_ ? gst_->rate() : 0;
    item.gstCategory = gst_ ? std::optional(std::string(gst_->code())) : std::nullopt;
    item.cessRate = cess_;
    item.openingStock = itemFormDecimal(texts.openingStock).value_or(Decimal{});
    item.minStock = itemFormDecimal(texts.minStock).value_or(Decimal{});
    item.additionalFields = customFieldsJson();
    // The saved record is a live one, even when the edited item was marked deleted.
    item.isDeleted = 0;
    item.deviceId = DeviceContext::deviceId();
    // Only a new item goes through Item::create; an edit is returned under its existing itemId.
    return isEdit() ? item : Item::create(item);
}

}  // namespace qv
