/*
 * Tests the settings service against a temporary database: put writes rows straight into the
 * config table, loadAllConfigs reads one company's rows, and the getters are then asked for what
 * was loaded. The service is one shared instance for the whole process, so its loaded values can
 * outlast a test and each test loads before it reads. The fixture's listener counts change notices
 * in notified, which shows when a load or a write is announced.
 */
#include "services/settings/ConfigService.h"

#include "../db/TestDatabase.h"
#include "base/AppError.h"
#include "base/DeviceContext.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class ConfigServiceTest : public ::testing::Test {
protected:
    test::TestDatabase files;
    ConfigService& config = ConfigService::instance();
    int notified = 0;
    // Kept so that TearDown can take the listener off again. The callback holds this fixture's
    // address and the service outlives the fixture, so a listener left behind would count into a
    // destroyed object.
    ConfigService::ListenerId listener = 0;

    void SetUp() override {
        files.seedCompany("c1");
        files.seedCompany("c2");
        DeviceContext::setDeviceId("this-machine");
        listener = config.addListener([this] { ++notified; });
    }
    void TearDown() override { config.removeListener(listener); }

    // Writes past the service, so nothing is visible to it until the next load. The row id is
    // company plus key: two companies may hold the same key, but putting one key twice for one
    // company would repeat the id. Version 1 and device "d" are starting marks that a later write
    // through the service must change.
    void put(const std::string& company, const std::string& category, const std::string& key,
             const Json& value, int sortOrder = 0) {
        files.db().insert("config", {{"config_id", company + key}, {"company_id", company}, {"category", category},
                                     {"config_key", key},          {"label", key},          {"value_type", "text"},
                                     {"value", value},             {"sort_order", sortOrder}, {"created_at", 1},
                                     {"updated_at", 1},            {"sync_version", 1},     {"device_id", "d"}});
    }

    // Loads c1 with the given ui settings (null leaves a key out).
    void loadUi(const Json& symbol, const Json& position) {
        if (!symbol.is_null()) put("c1", "ui", "ui_currency_symbol", symbol);
        if (!position.is_null()) put("c1", "ui", "ui_currency_symbol_position", position);
        config.loadAllConfigs("c1");
    }
};

TEST_F(ConfigServiceTest, ValuesComeFromTheLoadedCompanyWithDefaultsForWhatIsMissing) {
    // Inserted before the prefix but with the higher sort order, so the check on configsOf below
    // passes only if the list goes by sort order and not by insertion.
    put("c1", "invoice", "invoice_terms", "", 2);
    put("c1", "invoice", "invoice_prefix", "INV", 1);
    put("c1", "item", "item_enable_batch", "true");
    // A boolean is true only for the exact text "true" among the forms tried here: "True" and "1"
    // both read as false.
    put("c1", "item", "item_enable_expiry", "True");
    put("c1", "tax", "tax_cess_isApplicable", "1");
    // A null value counts as missing and gives the fallback, while the empty text of invoice_terms
    // is a real value and is returned as it is.
    put("c1", "order", "order_terms", nullptr);
    put("c2", "invoice", "invoice_prefix", "B2");

    config.loadAllConfigs("c1");
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(config.getValue("invoice_terms", "fallback"), "");
    EXPECT_EQ(config.getValue("order_terms", "fallback"), "fallback");
    EXPECT_EQ(config.getValue("missing", "fallback"), "fallback");
    EXPECT_EQ(config.getValue("invoice_prefix"), "INV");
    EXPECT_TRUE(config.getBool("item_enable_batch"));
    EXPECT_FALSE(config.getBool("item_enable_expiry"));
    EXPECT_FALSE(config.getBool("tax_cess_isApplicable"));
    EXPECT_FALSE(config.getBool("missing"));
    ASSERT_EQ(config.configsOf("invoice").size(), 2u);
    EXPECT_EQ(config.configsOf("invoice")[0].key, "invoice_prefix");
    EXPECT_EQ(config.formatter(), "yyyy-MM-dd");

    // A load replaces the previous company's values and doesn't merge into them: invoice_terms,
    // present for c1, falls back again, and the item category is empty.
    config.loadAllConfigs("c2");
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(config.getValue("invoice_prefix"), "B2");
    EXPECT_EQ(config.getValue("invoice_terms", "fallback"), "fallback");
    EXPECT_TRUE(config.configsOf("item").empty());
}

TEST_F(ConfigServiceTest, SetValueWritesKnownKeysOnly) {
    put("c1", "invoice", "invoice_terms", "old");
    config.loadAllConfigs("c1");
    // The load has already notified once; starting again from zero lets the count show the write
    // alone.
    notified = 0;

    config.setValue("invoice_terms", "new", "c1");
    EXPECT_EQ(config.getValue("invoice_terms"), "new");
    EXPECT_EQ(notified, 1);
    // Read from the table itself to show that the write was stored as well as held in memory. The
    // version goes from 1 to 2 and the device becomes the one set in SetUp, replacing "d".
    Json row = *files.db().queryOne("SELECT value, sync_version, device_id FROM config WHERE config_key = ?",
                                   {"invoice_terms"});
    EXPECT_EQ(row, Json({{"value", "new"}, {"sync_version", 2}, {"device_id", "this-machine"}}));
    // The settings screen's lists keep what was loaded.
    EXPECT_EQ(config.configsOf("invoice")[0].value, "old");

    // This key has no row for c1, so the write is dropped quietly: nothing is held, no listener is
    // told and the table still has its single row.
    config.setValue("invoice_prefix", "X", "c1");
    EXPECT_EQ(config.getValue("invoice_prefix", "none"), "none");
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(files.db().queryOne("SELECT COUNT(*) AS n FROM config")->at("n"), 1);
}

TEST_F(ConfigServiceTest, AmountsShowInIndianGroupingWithTheConfiguredSymbol) {
    struct Case {
        Json symbol;
        Json position;
        std::optional<std::int64_t> paise;
        std::string shown;
    };
    // Amounts are in paise. 123456750 is 1234567.50 rupees; the last three digits form one group
    // and those before go in pairs, giving 12,34,567.50. The minus stays against the digits, after
    // a leading symbol. No amount shows as zero, an unknown symbol name falls back to the rupee
    // sign, "None" shows no symbol, and "Left" places it in front just as "Before" does.
    const Case cases[] = {
        {nullptr, nullptr, std::nullopt, "₹0.00"},
        {nullptr, nullptr, -123456, "₹-1,234.56"},
        {nullptr, nullptr, -25, "₹-0.25"},
        {"Euro", "After", -25, "-0.25€"},
        {nullptr, nullptr, 123456750, "₹12,34,567.50"},
        {nullptr, nullptr, 5, "₹0.05"},
        {nullptr, nullptr, 99999, "₹999.99"},
        {nullptr, nullptr, 100000, "₹1,000.00"},
        {nullptr, nullptr, 123456789012, "₹1,23,45,67,890.12"},
        {"Euro", "After", 10000000, "1,00,000.00€"},
        {"American Dollar", "Before", 150, "$1.50"},
        {"Bangaladesh Taka", "Left", 150, "৳1.50"},
        {"Klingon Darsek", nullptr, 150, "₹1.50"},
        {"None", "After", 10000000, "1,00,000.00"},
        {"None", "Before", -5000, "-50.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Rows of the case before would clash with the new ones on their id, and a null in this
        // case must mean that the key is absent.
        files.db().execute("DELETE FROM config");
        loadUi(c.symbol, c.position);
        EXPECT_EQ(config.addCurrency(c.paise), c.shown);
    }
    // This one takes rupees as text, not paise, and wants a plain number: text that already has
    // grouping commas is refused.
    EXPECT_EQ(config.formatCurrencyStr("1234567.5"), "12,34,567.50");
    EXPECT_THROW(config.formatCurrencyStr("12,345"), AppError);
}

TEST_F(ConfigServiceTest, CurrencyAndColourFallBackWhenTheNameIsUnknown) {
    config.loadAllConfigs("c1");
    EXPECT_EQ(config.getCurrency(), "₹");
    EXPECT_EQ(config.uiColor(), 0xFF009688u);
    // The overload with a name looks up that name without regard to the loaded setting. "None" is
    // a known name whose symbol is empty, so it doesn't fall back to the rupee sign.
    EXPECT_EQ(ConfigService::getCurrency("China Yuan"), "¥");
    EXPECT_EQ(ConfigService::getCurrency("None"), "");

    put("c1", "ui", "ui_theme_color", "Blue");
    put("c1", "ui", "ui_currency_symbol", "UK Pound");
    config.loadAllConfigs("c1");
    EXPECT_EQ(config.uiColor(), 0xFF2196F3u);
    EXPECT_EQ(config.getCurrency(), "£");

    // Changed behind the service's back, so it takes another load to be seen. The unknown name
    // must then give the default colour and not the blue loaded before.
    files.db().execute("UPDATE config SET value = 'Chartreuse' WHERE config_key = 'ui_theme_color'");
    config.loadAllConfigs("c1");
    EXPECT_EQ(config.uiColor(), 0xFF009688u);
}

}  // namespace
}  // namespace qv
