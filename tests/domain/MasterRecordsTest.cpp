/*
 * Checks the master records (tenant, company, account, config, party, item and bank account) as
 * they are written to JSON maps, read back, created and changed. A typed suite runs one round trip
 * over the whole set, and plain tests cover column order, loose input, the create factories and
 * the change methods. These records draw on three process-wide services, the clock, the id
 * generator and the device id, so the fixture replaces them before each test and puts them back
 * after. How strictly a column is read differs from record to record, and the tests hold those
 * differences in place.
 */
#include "base/AppError.h"
#include "base/DeviceContext.h"
#include "support/FixedClock.h"
#include "base/Uuid.h"
#include "domain/Account.h"
#include "domain/BankAccount.h"
#include "domain/Company.h"
#include "domain/ConfigModel.h"
#include "domain/Item.h"
#include "domain/Party.h"
#include "domain/Tenant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

constexpr std::int64_t kT0 = 1717200000000;  // 2024-06-01 05:30 IST
// Thirty days after kT0, so a time stamped during a test cannot be confused with one held from a
// sample.
constexpr std::int64_t kNow = 1719792000000;

// The id counter restarts for each test, so the expected ids depend only on the calls made within
// that test.
class MasterRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::install(&clock_);
        // The counter lives inside the lambda and is raised before use, so the first id handed out
        // is uuid-1.
        Uuid::install([n = 0]() mutable { return "uuid-" + std::to_string(++n); });
        // Read before it is replaced, because TearDown has to restore whatever was set earlier.
        savedDevice_ = DeviceContext::deviceId();
        DeviceContext::setDeviceId("this-device");
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, so it must be cleared before
        // the fixture is destroyed.
        Clock::install(nullptr);
        Uuid::install({});
        DeviceContext::setDeviceId(savedDevice_);
    }

    FixedClock clock_{kNow};
    std::string savedDevice_;
};

Tenant sampleTenant() { return {"t1", "Acme Traders", kT0, kT0 + 1, 4, "dev-a"}; }

// Values are matched to members by position, so adding or moving a member of the struct means
// changing this list as well.
Company sampleCompany() {
    return {"c1", "t1", "Acme", "29ABCDE1234F1ZW", "1 MG Road", "Karnataka", "560001", "Since 1990",
            "9876543210", "a@b.in", "/logo.png", "/sig.png", kT0, kT0 + 1, 2, "dev-a"};
}

Account sampleAccount() {
    return {"a1", "c1", "Cash", "CASH", "Asset", std::nullopt, 1, 1, 0, kT0, kT0, 1, "dev-a"};
}

ConfigModel sampleConfig() {
    return {"cf1", "c1", "Invoice", "show_logo", "Show logo", "toggle", "true", std::nullopt, 3, kT0, kT0, 1, "dev-a"};
}

Party sampleParty() {
    Party p;
    p.partyId = "p1";
    p.companyId = "c1";
    p.partyName = "Ravi & Sons";
    p.partyType = "Customer";
    p.mobile = "9000000001";
    p.gstin = "29AAAAA0000A1ZY";
    p.billingState = "Karnataka";
    p.shippingState = "Delhi";
    // A negative balance, so the round trip also proves that the sign survives.
    p.openingBalance = -125000;
    p.creditLimit = 0;
    p.accountId = "acc-p1";
    // JSON held as plain text: its inner quotes must be escaped when the map is dumped and come
    // back unchanged.
    p.additionalFields = R"([{"name":"Route","value":"7"}])";
    p.createdAt = kT0;
    p.updatedAt = kT0 + 5;
    p.syncVersion = 3;
    p.deviceId = "dev-a";
    return p;
}

// createdAt is set, so toJson keeps it and the round trip can match. updatedAt is left out because
// the written column is taken from the clock.
Item sampleItem() {
    Item i;
    i.itemId = "i1";
    i.companyId = "c1";
    i.itemName = "Rice 25kg";
    i.itemType = "Product";
    i.itemCode = "ABCDEFGHIJKLMNO";
    i.itemHSN = "1006";
    i.expiryDate = kT0 + 86400000;
    i.packUnit = "BAG";
    i.packSize = 25;
    i.baseUnit = "KGS";
    i.salePrice = 6000;
    i.purchasePrice = 5200;
    i.discountType = "PERCENT";
    i.discountValue = 250;
    i.gstRate = 500;
    i.gstCategory = "GST_5";
    i.cessRate = 100;
    // Fractional stocks, down to 0.001, show that the decimals are not cut to whole units.
    i.openingStock = Decimal::parseOrThrow("12.5");
    i.minStock = Decimal::parseOrThrow("0.001");
    i.createdAt = kT0;
    i.syncVersion = 2;
    i.deviceId = "dev-a";
    return i;
}

// The device id is empty on purpose: it has to come back empty and not as the word null.
BankAccount sampleBank() {
    return {"b1", "c1", "Main", "State Bank", "MG Road", "001122", "SBIN0000001", 500000, "acme@upi",
            "upi://pay?pa=acme@upi&pn=Acme", 1, 0, kT0, kT0, 1, ""};
}

// Declared without a body, so a type added to MasterTypes without its own specialisation fails to
// link instead of being tested with an empty record.
template <typename T>
T sample();
template <> Tenant sample<Tenant>() { return sampleTenant(); }
template <> Company sample<Company>() { return sampleCompany(); }
template <> Account sample<Account>() { return sampleAccount(); }
template <> ConfigModel sample<ConfigModel>() { return sampleConfig(); }
template <> Party sample<Party>() { return sampleParty(); }
template <> Item sample<Item>() { return sampleItem(); }
template <> BankAccount sample<BankAccount>() { return sampleBank(); }

// Deriving from the fixture gives each typed test the fixed clock, which the item needs when
// toJson stamps its update time.
template <typename T>
class MasterRoundTrip : public MasterRecordsTest {};
using MasterTypes = ::testing::Types<Tenant, Company, Account, ConfigModel, Party, Item, BankAccount>;
TYPED_TEST_SUITE(MasterRoundTrip, MasterTypes);

// Equality is checked both on the map in memory and after a trip through text, where number types
// and escaping could change.
TYPED_TEST(MasterRoundTrip, ReadsBackWhatItWrites) {
    const TypeParam record = sample<TypeParam>();
    const Json map = record.toJson();
    EXPECT_EQ(TypeParam::fromJson(map), record) << map.dump();
    // Through text too, as the map travels to the server and back.
    EXPECT_EQ(TypeParam::fromJson(Json::parse(map.dump())), record);
    EXPECT_FALSE(map.contains("last_modified_by"));
}

TEST_F(MasterRecordsTest, MapsKeepTheColumnOrder) {
    // The order seen here is that of insertion, so Json must not sort its keys.
    auto keys = [](const Json& j) {
        std::vector<std::string> out;
        for (const auto& [k, v] : j.items()) out.push_back(k);
        return out;
    };
    EXPECT_EQ(keys(sampleConfig().toJson()),
              (std::vector<std::string>{"config_id", "company_id", "category", "config_key", "label", "value_type",
                                        "value", "options", "sort_order", "created_at", "updated_at",
                                        "sync_version", "device_id"}));
    const auto item = keys(sampleItem().toJson());
    // ASSERT stops the test here if the size is wrong, since the fixed index 20 below would
    // otherwise read past the end.
    ASSERT_EQ(item.size(), 28u);
    EXPECT_EQ(item.front(), "item_id");
    EXPECT_EQ(item[20], "opening_stock");
    EXPECT_EQ(item.back(), "updated_at");
    // For the remaining records only the number of columns is checked, so swapping two of them
    // would not be noticed here.
    EXPECT_EQ(keys(sampleParty().toJson()).size(), 24u);
    EXPECT_EQ(keys(sampleCompany().toJson()).size(), 16u);
    EXPECT_EQ(keys(sampleBank().toJson()).size(), 16u);
    EXPECT_EQ(keys(sampleAccount().toJson()).size(), 13u);
}

// What the server and older rows actually send: texts for numbers, missing columns, nulls.
TEST_F(MasterRecordsTest, ReadsLooseServerMaps) {
    const Json companyMap = {{"company_id", "c9"}, {"tenant_id", "t9"}, {"company_name", "Nine"},
                             {"gstin", nullptr},   {"sync_version", "3"}, {"created_at", kT0}};
    const Company company = Company::fromJson(companyMap);
    // The company accepts a version sent as text, whereas the party further down throws for the
    // same value.
    EXPECT_EQ(company.syncVersion, 3);
    // A missing device id becomes the word null for a company but an empty text for an account or
    // a bank account.
    EXPECT_EQ(company.deviceId, "null");
    EXPECT_FALSE(company.gstin.has_value());
    EXPECT_EQ(company.updatedAt, 0);

    Json partyMap = sampleParty().toJson();
    partyMap["sync_version"] = "3";
    EXPECT_THROW(Party::fromJson(partyMap), AppError);
    // The version is repaired before the next change, so each later result has a single cause. The
    // missing created_at can stay missing, as it reads as 0 and does not throw.
    partyMap["sync_version"] = 3;
    partyMap.erase("created_at");
    EXPECT_EQ(Party::fromJson(partyMap).createdAt, 0);
    partyMap["opening_balance_paise"] = "100";
    EXPECT_THROW(Party::fromJson(partyMap), AppError);

    const Account account = Account::fromJson({{"account_id", "a"}, {"account_code", "CASH"}});
    // A missing active flag reads as 1, so an older row without that column is taken as active,
    // while a missing system flag reads as 0.
    EXPECT_EQ(account.isActive, 1);
    EXPECT_EQ(account.isSystem, 0);
    EXPECT_EQ(account.deviceId, "");
    EXPECT_EQ(account.companyId, "null");
    EXPECT_EQ(BankAccount::fromJson(Json::object()).deviceId, "");

    Json configMap = sampleConfig().toJson();
    // For config the creation time is required, unlike for a party, where it falls back to 0.
    configMap.erase("created_at");
    EXPECT_THROW(ConfigModel::fromJson(configMap), AppError);

    Json itemMap = sampleItem().toJson();
    // Prices are read leniently: 1250.9 is cut to 1250 and "abc" becomes 0.
    itemMap["sale_price_paise"] = 1250.9;
    itemMap["purchase_price_paise"] = "abc";
    itemMap["opening_stock"] = "2.50";
    itemMap.erase("min_stock");
    itemMap["expiry_date"] = "2025-01-01";
    itemMap["created_at"] = "yesterday";
    itemMap["gst_rate"] = nullptr;
    const Item item = Item::fromJson(itemMap);
    EXPECT_EQ(item.salePrice, 1250);
    EXPECT_EQ(item.purchasePrice, 0);
    EXPECT_EQ(item.openingStock.toString(), "2.5");
    EXPECT_TRUE(item.minStock.isZero());
    // A text in the expiry column gives a present value of 0, not an absent expiry, which is kept
    // for a column that holds nothing.
    EXPECT_EQ(item.expiryDate, 0);
    EXPECT_EQ(item.gstRate, 0);
    // Writing normalises what was read: "2.50" goes out as "2.5", and the missing stock and null
    // rate go out as explicit zeros.
    const Json written = item.toJson();
    EXPECT_EQ(written["opening_stock"], "2.5");
    EXPECT_EQ(written["min_stock"], "0");
    EXPECT_EQ(written["gst_rate"], 0);
    // A decimal comma is refused, so a malformed stock is an error even though a missing one
    // counts as zero.
    itemMap["opening_stock"] = "2,5";
    EXPECT_THROW(Item::fromJson(itemMap), AppError);
}

TEST_F(MasterRecordsTest, ItemStampsTimesWhenWritten) {
    Item fields = sampleItem();
    // Emptying the id and device makes create fill them from the generator and the device context.
    fields.itemId.clear();
    fields.deviceId.clear();
    fields.isDeleted = 1;
    fields.syncVersion = 9;
    const Item fresh = Item::create(fields);
    EXPECT_EQ(fresh.itemId, "uuid-1");
    EXPECT_EQ(fresh.deviceId, "this-device");
    EXPECT_EQ(fresh.isDeleted, 0);
    EXPECT_EQ(fresh.syncVersion, 1);
    // The sample's kT0 is dropped: an item leaves create unstamped and gets its creation time from
    // the first toJson.
    EXPECT_EQ(fresh.createdAt, 0);
    EXPECT_EQ(fresh.itemName, "Rice 25kg");

    const Json first = fresh.toJson();
    EXPECT_EQ(first["created_at"], kNow);
    EXPECT_EQ(first["updated_at"], kNow);

    // One second later the item is read and written again: the creation time stays at kNow because
    // it is no longer 0, and only the update time moves.
    clock_.advance(1000);
    const Json again = Item::fromJson(first).toJson();
    EXPECT_EQ(again["created_at"], kNow);
    EXPECT_EQ(again["updated_at"], kNow + 1000);

    Item noExpiry = sampleItem();
    noExpiry.expiryDate.reset();
    EXPECT_TRUE(noExpiry.toJson()["expiry_date"].is_null());
}

TEST_F(MasterRecordsTest, CreateFactoriesFillIdentityTimesAndVersion) {
    // The three flags are given the opposite of what create must set, so a flag that was merely
    // copied would show. Unlike an item, an account gets its times within create itself.
    const Account account = Account::create({.companyId = "c1", .accountName = "Rent", .accountCode = "RENT",
                                             .accountType = "Expense", .description = "Office",
                                             .isActive = 0, .isSystem = 1, .isDeleted = 1});
    EXPECT_EQ(account.accountId, "uuid-1");
    EXPECT_EQ(account.deviceId, "this-device");
    EXPECT_EQ(account.isActive, 1);
    EXPECT_EQ(account.isSystem, 0);
    EXPECT_EQ(account.isDeleted, 0);
    EXPECT_EQ(account.createdAt, kNow);
    EXPECT_EQ(account.updatedAt, kNow);
    EXPECT_EQ(account.syncVersion, 1);
    EXPECT_EQ(account.description, "Office");

    Party fields = sampleParty();
    // A given id and device are kept; only empty ones are filled in.
    fields.partyId = "given-id";
    fields.deviceId = "given-device";
    fields.isDeleted = 1;
    const Party party = Party::create(fields);
    EXPECT_EQ(party.partyId, "given-id");
    EXPECT_EQ(party.deviceId, "given-device");
    EXPECT_EQ(party.isDeleted, 0);
    EXPECT_EQ(party.createdAt, kNow);
    EXPECT_EQ(party.updatedAt, kNow);
    EXPECT_EQ(party.syncVersion, 1);
    EXPECT_EQ(party.shippingState, "Delhi");

    const BankAccount bank = BankAccount::create({.companyId = "c1", .displayName = "Main", .isPrimary = 1});
    // This is uuid-2 and not uuid-3, because the party brought its own id and used none from the
    // generator.
    EXPECT_EQ(bank.bankAccountId, "uuid-2");
    EXPECT_EQ(bank.deviceId, "this-device");
    // The primary flag is the caller's choice and is kept, unlike the account flags above.
    EXPECT_EQ(bank.isPrimary, 1);
    EXPECT_EQ(bank.createdAt, kNow);
    EXPECT_EQ(bank.updatedAt, kNow);
    EXPECT_EQ(bank.syncVersion, 1);
}

TEST_F(MasterRecordsTest, ChangesRaiseVersionAndKeepIdentity) {
    const Company company = sampleCompany();
    const Company edited = company.update({.companyName = "Acme Ltd", .gstin = "29ABCDE1234F1ZW",
                                           .companyState = "Karnataka", .email = std::nullopt,
                                           .logoPath = std::nullopt, .signaturePath = "/new-sig.png"});
    EXPECT_EQ(edited.companyName, "Acme Ltd");
    // The paths and the other optionals treat absence differently: no logo path keeps the old
    // logo, while an absent email or address clears the old value. Callers therefore have to pass
    // every text they want to keep.
    EXPECT_EQ(edited.logoPath, "/logo.png");
    EXPECT_EQ(edited.signaturePath, "/new-sig.png");
    EXPECT_FALSE(edited.email.has_value());
    EXPECT_FALSE(edited.companyAddress.has_value());
    EXPECT_EQ(edited.companyId, company.companyId);
    EXPECT_EQ(edited.tenantId, company.tenantId);
    EXPECT_EQ(edited.createdAt, company.createdAt);
    EXPECT_EQ(edited.deviceId, company.deviceId);
    EXPECT_EQ(edited.updatedAt, kNow);
    EXPECT_EQ(edited.syncVersion, company.syncVersion + 1);

    const ConfigModel config = sampleConfig();
    // copy changes the value but neither the version nor the update time, while update raises the
    // version and stamps the clock as well.
    const ConfigModel unsaved = config.copy("false");
    EXPECT_EQ(unsaved.value, "false");
    EXPECT_EQ(unsaved.syncVersion, config.syncVersion);
    EXPECT_EQ(unsaved.updatedAt, config.updatedAt);
    const ConfigModel saved = config.update("false");
    EXPECT_EQ(saved.value, "false");
    EXPECT_EQ(saved.syncVersion, config.syncVersion + 1);
    EXPECT_EQ(saved.updatedAt, kNow);
    EXPECT_EQ(saved.createdAt, config.createdAt);

    const Party party = sampleParty();
    // Attaching an account through copy does not count as an edit, so the version stays at 3.
    const Party attached = party.copy("acc-new");
    EXPECT_EQ(attached.accountId, "acc-new");
    EXPECT_EQ(attached.syncVersion, party.syncVersion);
    EXPECT_EQ(attached.updatedAt, party.updatedAt);

    // Even without arguments update counts as a change: the version goes from 3 to 4 and the time
    // to kNow.
    const Party touched = party.update();
    EXPECT_EQ(touched.accountId, party.accountId);
    EXPECT_EQ(touched.isDeleted, 0);
    EXPECT_EQ(touched.syncVersion, party.syncVersion + 1);
    EXPECT_EQ(touched.updatedAt, kNow);
    // An absent account id means keep the current one, so this call marks the party deleted
    // without detaching its account.
    const Party deleted = party.update(std::nullopt, 1);
    EXPECT_EQ(deleted.isDeleted, 1);
    EXPECT_EQ(deleted.accountId, party.accountId);
    EXPECT_EQ(deleted.createdAt, party.createdAt);
}

}  // namespace
}  // namespace qv
