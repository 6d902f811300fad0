#pragma once

#include "domain/GstRate.h"
#include "domain/Item.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

struct Company;

// The item form apart from its widgets: the values of one opened popup, the unit, tax and
// discount rules between its fields, the user-defined fields, the checks of every field with
// their messages, the duplicate and restore decisions, and the record a save writes.
class ItemForm {
public:
    // What the company's configuration and GSTIN make of the form; read when it opens.
    struct Settings {
        bool gstinValid = false;
        bool batchEnabled = false;
        bool expiryEnabled = false;
        bool cessApplicable = false;
        std::string defaultTax = "GST-18%";
        QString dateFormat = QStringLiteral("yyyy-MM-dd");
        QString currencySymbol = QStringLiteral("\u20B9");

        static Settings of(const Company& company);
    };

    enum class Field { name, code, hsn, packSize, salePrice, purchasePrice, discount, openingStock, batchNo };

    // The text fields, as typed.
    struct Texts {
        QString name, code, hsn, location, packSize, salePrice, purchasePrice, discount, openingStock, minStock,
            batchNo, expiry;
    };

    struct CustomField {
        QString name;
        QString value;
        bool operator==(const CustomField&) const = default;
    };
    enum class CustomType { text, number, date };

    // What the look-up of the entered name and code before a save found.
    enum class Lookup {
        none,       // nothing in the way: validate and save
        duplicate,  // a live item has the name or code; its message is set
        restore,    // a deleted item has it: offer to restore that one
    };

    static constexpr int kCodeLength = 15;
    static inline const QString kPackCategoryMessage = QStringLiteral("Pack unit must belong to same unit category");

    ItemForm(Settings settings, std::string companyId, std::optional<Item> edited = std::nullopt);

    bool isEdit() const { return edited_.has_value(); }
    const std::optional<Item>& edited() const { return edited_; }
    const Settings& settings() const { return settings_; }
    QString title() const;
    QString actionText() const;

    Texts texts;

    // Item type: pressing the selected choice switches to the other one.
    bool isService() const { return service_; }
    void pressType(bool service);
    QString hsnLabel() const;

    bool showsHsn() const { return settings_.gstinValid; }
    bool showsTaxes() const { return settings_.gstinValid; }
    bool showsCess() const;
    bool showsPurchasePrice() const { return !service_; }
    bool showsPackSize() const { return packUnit_ != baseUnit_; }

    // Units by label. A base unit of another kind than the pack unit takes the pack unit along
    // (pack size "1"); a pack unit of another kind than the base unit is refused (false).
    const QString& baseUnit() const { return baseUnit_; }
    const QString& packUnit() const { return packUnit_; }
    void chooseBaseUnit(const QString& label);
    bool choosePackUnit(const QString& label);
    static QStringList unitLabels();

    const std::optional<GstRate>& gstRate() const { return gst_; }
    void chooseGstRate(const QString& label);
    static QStringList gstLabels();
    int cessRate() const { return cess_; }
    void chooseCessRate(int rate) { cess_ = rate; }
    // Label -> hundredths of a percent, in display order.
    static std::vector<std::pair<QString, int>> cessChoices();

    const std::optional<QString>& category() const { return category_; }
    void chooseCategory(const QString& name) { category_ = name; }

    // "PERCENT" or "AMOUNT".
    const QString& discountType() const { return discountType_; }
    void chooseDiscountType(const QString& type);
    // The sign before the discount value: "%" or the currency symbol.
    QString discountSign() const;
    // The type selector's entries: (label, value).
    std::vector<std::pair<QString, QString>> discountTypes() const;

    // A fresh random code for the code field.
    static QString assignCode();
    // A picked expiry date, written in the configured format.
    void setExpiry(const QDate& date);

    // User-defined fields.
    const std::vector<CustomField>& customFields() const { return custom_; }
    CustomType pendingType() const { return pendingType_; }
    void choosePendingType(CustomType type);
    QString pendingName;
    QString pendingText;
    QDate pendingDate;
    QString pendingDateText() const;
    // False (nothing added) while the name is empty.
    bool addPending();
    void removeCustomField(std::size_t index);
    // A stored JSON list of {name, value}; anything else gives no fields.
    static std::vector<CustomField> parseCustomFields(const std::optional<std::string>& json);
    std::string customFieldsJson() const;

    // Applies what the look-up of the entered name and code found (create: by name or code,
    // deleted ones included; edit: another item of that name, which the table would refuse).
    Lookup takeLookup(const std::optional<Item>& found);
    void clearDuplicates();

    // Every field's check; the messages stay until the next validate.
    bool validate();
    QString error(Field field) const;
    const std::map<Field, QString>& errors() const { return errors_; }
    // The message of one field now.
    QString check(Field field) const;

    // The record a save writes (valid only after validate passed).
    Item record() const;

private:
    Settings settings_;
    std::string companyId_;
    std::optional<Item> edited_;
    bool service_ = false;
    QString baseUnit_ = QStringLiteral("Piece");
    QString packUnit_ = QStringLiteral("Piece");
    std::optional<GstRate> gst_;
    int cess_ = 0;
    std::optional<QString> category_;
    QString discountType_ = QStringLiteral("PERCENT");
    std::vector<CustomField> custom_;
    CustomType pendingType_ = CustomType::text;
    QString nameDuplicate_;
    QString codeDuplicate_;
    std::map<Field, QString> errors_;

    void load(const Item& item);
    QString discountCheck() const;
    std::optional<std::int64_t> expiryMs() const;
};

}  // namespace qv
