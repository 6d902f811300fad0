/*
 * Builds the rows a new company starts with, entirely in memory: nothing here reads or writes a
 * database. The constant tables hold the fixed choices, the row helpers turn them into JSON rows
 * with fresh ids, and buildCompany gathers the results into one CompanySeed. The company row has
 * to be made first, because its generated id ties the other rows to it. Each row passes through
 * SeedRows::stamp, which gives the whole set one change stamp. Ids are drawn anew on each call, so
 * building twice gives two separate companies, not the same one again.
 */
#include "server/SeedRows.h"

#include "base/Uuid.h"
#include "server/FinancialYearCalc.h"

#include <cctype>
#include <map>
#include <vector>

namespace qv {

namespace {

// One built-in ledger account. buildCompany writes each entry out with is_system 1.
struct AccountSeed {
    // Written to account_code exactly as it stands, without passing through normalizeCode.
    const char* code;
    const char* name;
    const char* type;
};

// The codes the posting engine and the cash book find their legs by.
const std::vector<AccountSeed> kSystemAccounts = {
    {"CASH", "Cash", "Asset"},
    {"BANK", "Bank", "Asset"},
    {"STOCK", "Stock in Hand", "Asset"},
    {"GST_INPUT", "GST Input", "Asset"},
    {"SUP_ADVANCE", "Supplier Advance", "Asset"},
    {"GST_OUTPUT", "GST Output", "Liability"},
    {"CUST_ADVANCE", "Customer Advance", "Liability"},
    {"OPENING_BAL_EQ", "Opening Balance Equity", "Equity"},
    {"SALE", "Sales", "Income"},
    {"COGS", "Cost of Goods Sold", "Expense"},
    {"STOCK_ADJ", "Stock Adjustment", "Adjustment"},
    {"ROUND_OFF", "Round Off", "Adjustment"},
    {"SALE_ADJ", "Sales Adjustment", "Adjustment"},
    {"PURCHASE_ADJ", "Purchase Adjustment", "Adjustment"},
};

// Item categories get a category row only, while each expense category below also gets a ledger
// account.
const std::vector<const char*> kItemCategories = {"General"};
// Each name also yields an account code through normalizeCode, so changing a name here changes the
// code as well: "Office Expenses" gives OFFICE_EXPENSES. Two names that differ only in case or
// spacing would give the same code.
const std::vector<const char*> kExpenseCategories = {"Rent",      "Salary",          "Electricity",
                                                     "Transport", "Office Expenses", "Miscellaneous"};

// One setting as configRows writes it. The position of an entry in kConfigs matters too, since it
// decides the sort_order within its category.
struct ConfigSeed {
    const char* key;
    const char* label;
    const char* type;
    // The default is text whatever the type says: a toggle holds "true" or "false" and a number
    // "0", and the row stores that text unconverted.
    const char* value;
    // The choices of a dropdown in one comma-separated string, stored undivided, so a choice
    // cannot itself contain a comma.
    const char* options;  // nullptr: no choices
};

// These four words are stored in value_type as they are. Nothing here checks that a default suits
// its type, so each kConfigs entry has to keep the two in step.
constexpr const char* kToggle = "toggle";
constexpr const char* kText = "text";
constexpr const char* kNumber = "number";
constexpr const char* kDropdown = "dropdown";

// Each dropdown default in kConfigs is spelled exactly like one of its choices, "Teal" here for
// example. Rewording a choice means rewording the default that names it.
const char* const kColours = "Teal,Blue,Green,Purple,Black,Red,Orange,Pink,Cyan,Grey,Yellow,Brown";
const char* const kCurrencies =
    "Indian Rupee,American Dollar,Euro,Japan Yen,China Yuan,UK Pound,Russia Rubel,Bangaladesh Taka,None";
const char* const kGstLabels = "Nil Rated,Exempt,GST-0.25%,GST-3%,GST-5%,GST-12%,GST-18%,GST-28%,GST-40%,Non-GST";
const char* const kDateFormats = "yyyy-MM-dd,dd-MM-yyyy,dd/MM/yyyy,MM/dd/yyyy,dd MMM yyyy";

// Every key the client reads, with the default its call sites assume, except that a registered
// business's documents show each tax head with its rate and a place to sign from the first day;
// the settings still turn both off. The category is the key's first word (the settings screen
// groups rows by it).
const std::vector<ConfigSeed> kConfigs = {
    {"invoice_prefix", "Sales Invoice Prefix", kText, "", nullptr},
    {"invoice_bill_prefix", "Purchase Bill Prefix", kText, "", nullptr},
    {"invoice_terms", "Terms and Conditions", kText, "", nullptr},
    {"invoice_footer_text", "Footer Text", kText, "", nullptr},
    {"invoice_show_logo", "Show Company Logo", kToggle, "false", nullptr},
    {"invoice_signature", "Show Signature", kToggle, "true", nullptr},
    {"invoice_item_code", "Show Item Code", kToggle, "false", nullptr},
    {"invoice_tax_breakdown", "Show Tax Breakdown", kToggle, "true", nullptr},
    {"invoice_bank_account", "Show Bank Account", kToggle, "false", nullptr},
    {"invoice_upi_id", "Show UPI QR Code", kToggle, "false", nullptr},
    {"quotation_prefix", "Quotation Prefix", kText, "", nullptr},
    {"quotation_terms", "Terms and Conditions", kText, "", nullptr},
    {"quotation_footer_text", "Footer Text", kText, "", nullptr},
    {"quotation_show_logo", "Show Company Logo", kToggle, "false", nullptr},
    {"quotation_signature", "Show Signature", kToggle, "true", nullptr},
    {"quotation_item_code", "Show Item Code", kToggle, "false", nullptr},
    {"quotation_bank_account", "Show Bank Account", kToggle, "false", nullptr},
    {"quotation_upi_id", "Show UPI QR Code", kToggle, "false", nullptr},
    {"order_so_prefix", "Sale Order Prefix", kText, "", nullptr},
    {"order_po_prefix", "Purchase Order Prefix", kText, "", nullptr},
    {"order_default_status", "Default Order Status", kDropdown, "DRAFT", "DRAFT,ORDERED,CONFIRMED"},
    {"order_expected_delivery_Date", "Expected Delivery (days)", kNumber, "0", nullptr},
    {"order_terms", "Terms and Conditions", kText, "", nullptr},
    {"order_footer_text", "Footer Text", kText, "", nullptr},
    {"order_show_logo", "Show Company Logo", kToggle, "false", nullptr},
    {"order_signature", "Show Signature", kToggle, "true", nullptr},
    {"order_item_code", "Show Item Code", kToggle, "false", nullptr},
    {"order_tax_breakdown", "Show Tax Breakdown", kToggle, "true", nullptr},
    {"order_bank_account", "Show Bank Account", kToggle, "false", nullptr},
    {"order_upi_id", "Show UPI QR Code", kToggle, "false", nullptr},
    {"note_credit_prefix", "Credit Note Prefix", kText, "", nullptr},
    {"note_debit_prefix", "Debit Note Prefix", kText, "", nullptr},
    {"note_terms", "Terms and Conditions", kText, "", nullptr},
    {"note_footer_text", "Footer Text", kText, "", nullptr},
    {"note_show_logo", "Show Company Logo", kToggle, "false", nullptr},
    {"note_signature", "Show Signature", kToggle, "true", nullptr},
    {"note_item_code", "Show Item Code", kToggle, "false", nullptr},
    {"note_tax_breakdown", "Show Tax Breakdown", kToggle, "true", nullptr},
    {"note_bank_account", "Show Bank Account", kToggle, "false", nullptr},
    {"note_upi_id", "Show UPI QR Code", kToggle, "false", nullptr},
    {"dc_prefix", "Delivery Challan Prefix", kText, "DC", nullptr},
    {"dc_terms", "Terms and Conditions", kText, "", nullptr},
    {"dc_notes", "Notes", kText, "", nullptr},
    {"dc_show_logo", "Show Company Logo", kToggle, "false", nullptr},
    {"dc_signature", "Show Signature", kToggle, "true", nullptr},
    {"dc_show_price", "Show Price", kToggle, "false", nullptr},
    {"dc_show_tax", "Show Tax", kToggle, "false", nullptr},
    {"party_credit_period", "Credit Period (days)", kNumber, "0", nullptr},
    {"party_default_credit_limit", "Default Credit Limit", kNumber, "0", nullptr},
    {"item_default_tax", "Default GST Rate", kDropdown, "GST-18%", kGstLabels},
    {"item_enable_batch", "Enable Batch Number", kToggle, "false", nullptr},
    {"item_enable_expiry", "Enable Expiry Date", kToggle, "false", nullptr},
    {"item_allow_negative_stock", "Allow Negative Stock", kToggle, "false", nullptr},
    {"tax_cess_isApplicable", "Cess Applicable", kToggle, "false", nullptr},
    {"ui_date_format", "Date Format", kDropdown, "yyyy-MM-dd", kDateFormats},
    {"ui_theme_color", "Theme Colour", kDropdown, "Teal", kColours},
    {"ui_currency_symbol", "Currency", kDropdown, "Indian Rupee", kCurrencies},
    {"ui_currency_symbol_position", "Currency Symbol Position", kDropdown, "Before", "Before,After"},
    {"device_desktopId", "Desktop Id", kText, "", nullptr},
};

// The only members of a caller's details that reach the company row. A column missing from this
// list is dropped without an error.
const std::vector<const char*> kCompanyColumns = {"company_name", "gstin",  "company_address", "company_state",
                                                  "pincode",      "company_desc", "mobile", "email",
                                                  "logo_path",    "signature_path"};

// Makes one ledger account under a fresh id. isSystem is 1 for the built-in and expense accounts
// and 0 for the cash customer's own account.
Json accountRow(const std::string& companyId, const std::string& code, const std::string& name,
                const std::string& type, int isSystem, std::int64_t stamp) {
    Json row = {{"account_id", Uuid::v4()}, {"company_id", companyId}, {"account_name", name},
                {"account_code", code},     {"account_type", type},    {"description", nullptr},
                {"is_system", isSystem},    {"is_active", 1}};
    SeedRows::stamp(row, stamp);
    row["last_modified_by"] = nullptr;
    return row;
}

// Category rows, like config rows, carry no last_modified_by, unlike the other rows made here.
Json categoryRow(const std::string& companyId, const std::string& name, const char* type, std::int64_t stamp) {
    Json row = {{"category_id", Uuid::v4()}, {"company_id", companyId}, {"category_name", name},
                {"category_type", type}};
    SeedRows::stamp(row, stamp);
    return row;
}

// Copies the known columns from details under a new company id. Nothing is refused here, not even
// a missing company_name, so a caller that needs a value must check for it beforehand.
Json companyRow(const std::string& tenantId, const Json& details, std::int64_t stamp) {
    Json row = {{"company_id", Uuid::v4()}, {"tenant_id", tenantId}};
    for (const char* column : kCompanyColumns) {
        const auto it = details.find(column);
        // The column is written even when there is no value, so every company row has the same
        // members. Only strings are taken: a pincode sent as the number 560001 becomes null, while
        // "560001" is kept.
        row[column] = (it != details.end() && it->is_string()) ? *it : Json(nullptr);
    }
    SeedRows::stamp(row, stamp);
    row["last_modified_by"] = nullptr;
    return row;
}

Json configRows(const std::string& companyId, std::int64_t stamp) {
    Json rows = Json::array();
    // The last number given out in each category. A category seen for the first time starts from
    // 0, so its first row gets 1.
    std::map<std::string, int> sortOrder;
    for (const auto& seed : kConfigs) {
        const std::string key = seed.key;
        // Takes the text before the first underscore: "order_so_prefix" gives "order". A key
        // without an underscore would be its own category.
        const std::string category = key.substr(0, key.find('_'));
        Json row = {{"config_id", Uuid::v4()},
                    {"company_id", companyId},
                    {"category", category},
                    {"config_key", key},
                    {"label", seed.label},
                    {"value_type", seed.type},
                    {"value", seed.value},
                    {"options", seed.options ? Json(seed.options) : Json(nullptr)},
                    {"sort_order", ++sortOrder[category]}};
        SeedRows::stamp(row, stamp);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

// Overwrites the five sync members in place, created_at included, so it suits new rows only: on an
// existing row it would lose the creation time and set sync_version back to 1.
void SeedRows::stamp(Json& row, std::int64_t stamp) {
    row["created_at"] = stamp;
    row["updated_at"] = stamp;
    row["sync_version"] = 1;
    row["is_deleted"] = 0;
    row["device_id"] = kServerDevice;
}

// Joins words with single underscores in upper case. A blank is only remembered and is written
// once another character follows, so leading and trailing blanks leave nothing and a run of them
// gives one underscore. An empty or all-blank name gives an empty string.
std::string SeedRows::normalizeCode(const std::string& name) {
    std::string out;
    bool pendingBlank = false;
    // The unsigned type matters: std::isspace and std::toupper are undefined for negative values,
    // which a plain char may hold for bytes above 127.
    for (unsigned char c : name) {
        if (std::isspace(c)) {
            // Stays false while nothing has been written, which is what drops leading blanks.
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank) out.push_back('_');
        pendingBlank = false;
        out.push_back(static_cast<char>(std::toupper(c)));
    }
    return out;
}

// Unlike the other row builders, this one takes its id from the caller.
Json SeedRows::tenantRow(const std::string& tenantId, const std::string& name, std::int64_t stampMs) {
    Json row = {{"tenant_id", tenantId}, {"tenant_name", name}, {"referral_code", nullptr}};
    stamp(row, stampMs);
    row["last_modified_by"] = nullptr;
    return row;
}

// The new year is always OPEN with no closing time. The bounds are stored as given, without
// checking that the start comes before the end.
Json SeedRows::financialYearRow(const std::string& companyId, std::int64_t startMs, std::int64_t endMs,
                                std::int64_t stampMs) {
    Json row = {{"fy_id", Uuid::v4()},   {"company_id", companyId}, {"start_date", startMs},
                {"end_date", endMs},     {"status", "OPEN"}};
    stamp(row, stampMs);
    row["closed_at"] = nullptr;
    row["last_modified_by"] = nullptr;
    return row;
}

// stampMs marks the rows and now only selects the financial years, so the two may differ. The
// result holds 21 accounts (14 system, 6 expense, 1 for the cash party) and 7 categories.
CompanySeed SeedRows::buildCompany(const std::string& tenantId, const Json& details, std::int64_t stampMs,
                                   std::int64_t now) {
    CompanySeed seed;
    seed.company = companyRow(tenantId, details, stampMs);
    // Read back from the row because companyRow generates the id itself. Every row below refers to
    // it.
    const std::string companyId = seed.company["company_id"];

    for (const auto& account : kSystemAccounts) {
        seed.accounts.push_back(accountRow(companyId, account.code, account.name, account.type, 1, stampMs));
    }
    for (const char* name : kItemCategories) seed.categories.push_back(categoryRow(companyId, name, "ITEM", stampMs));
    for (const char* name : kExpenseCategories) {
        seed.categories.push_back(categoryRow(companyId, name, "EXPENSE", stampMs));
        // The account keeps the category's name and takes a code derived from it: "Rent" gives
        // RENT.
        seed.accounts.push_back(accountRow(companyId, normalizeCode(name), name, "Expense", 1, stampMs));
    }
    seed.configs = configRows(companyId, stampMs);

    for (const auto& year : FinancialYearCalc::openAt(now)) {
        seed.financialYears.push_back(financialYearRow(companyId, year.startMs, year.endMs, stampMs));
    }

    // The cash party is an ordinary customer with its own ledger account, like any party.
    // No description: the client's seed inserter does not store one, and both sides must hold the
    // same row.
    const Json partyAccount = accountRow(companyId, "AR", "Cash Customer", "Asset", 0, stampMs);
    // The party points to its account by the id generated just above, so that account has to exist
    // before this row is built and must also go into seed.accounts.
    seed.cashParty = {{"party_id", Uuid::v4()},
                      {"company_id", companyId},
                      {"party_name", "Cash Customer"},
                      {"party_type", "Customer"},
                      {"party_mobile", "9999999999"},
                      {"party_email", nullptr},
                      {"party_gstin", nullptr},
                      {"party_pan", nullptr},
                      {"billing_address", nullptr},
                      {"billing_pincode", nullptr},
                      {"billing_state", nullptr},
                      {"shipping_address", nullptr},
                      {"shipping_pincode", nullptr},
                      {"shipping_state", nullptr},
                      {"opening_balance_paise", 0},
                      {"credit_limit_paise", 0},
                      {"notes", nullptr},
                      {"additional_fields", nullptr},
                      {"account_id", partyAccount["account_id"]}};
    stamp(seed.cashParty, stampMs);
    seed.cashParty["last_modified_by"] = nullptr;
    seed.accounts.push_back(std::move(partyAccount));
    return seed;
}

}  // namespace qv
