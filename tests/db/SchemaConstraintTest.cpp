/*
 * Inserts rows straight into the tables to see which ones the schema itself refuses, without a
 * repository in between. The row builders return rows that are valid by default and take the
 * fields under test as parameters, so a refusal can be traced to the one value a test changed. The
 * fixture stores the parents these rows point to: companies, a year, an account and a voucher.
 * Refusals surface as DbError.
 */
#include "db/AppDatabase.h"
#include "db/DbError.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class SchemaConstraintTest : public ::testing::Test {
protected:
    test::TestDatabase files;

    // Parents go in before their children, since foreign keys are enforced: the companies first,
    // then the year, account and voucher that name them.
    void SetUp() override {
        files.seedCompany("c1");
        files.seedCompany("c2");
        files.seedYear("fy1", "c1", 0, 1000);
        Database& db = files.db();
        db.insert("account", account("a1", "Asset"));
        db.insert("transactions", {{"transaction_id", "v1"}, {"company_id", "c1"}, {"fy_id", "fy1"},
                                   {"voucher_no", "JV/1"}, {"transaction_type", "JOURNAL"},
                                   {"transaction_date", 1}, {"created_at", 1}, {"updated_at", 1},
                                   {"device_id", "dev"}});
    }

    // The name is built from the id, so accounts with different ids also differ in name.
    static Json account(const std::string& id, const std::string& type) {
        return {{"account_id", id},  {"company_id", "c1"}, {"account_name", "Acc " + id}, {"account_type", type},
                {"created_at", 1}, {"updated_at", 1},    {"device_id", "dev"}};
    }

    // Amounts are passed as Json and written unchanged, so a test can set any pair. The leg
    // belongs to voucher v1 and account a1 from SetUp, which keeps its foreign keys valid.
    static Json leg(const std::string& id, Json debit, Json credit) {
        return {{"transaction_line_id", id}, {"transaction_id", "v1"}, {"company_id", "c1"},
                {"account_id", "a1"},        {"debit_paise", debit},   {"credit_paise", credit},
                {"created_at", 1},           {"updated_at", 1},        {"device_id", "dev"}};
    }

    // The type is a Json value so that a test can pass null; company, name and mobile are
    // parameters because the uniqueness test repeats them one at a time.
    static Json party(const std::string& id, const std::string& company, const std::string& name,
                      const std::string& mobile, Json type = "Customer") {
        return {{"party_id", id}, {"company_id", company}, {"party_name", name}, {"party_type", type},
                {"party_mobile", mobile}, {"created_at", 1}, {"updated_at", 1}, {"device_id", "dev"}};
    }

    // Company, year and type are fixed, so two of these invoices differ only in id and number. A
    // null number stands for a draft that has not been given one.
    static Json invoice(const std::string& id, Json number) {
        return {{"doc_id", id},
                {"company_id", "c1"},
                {"fy_id", "fy1"},
                {"party_name", "P"},
                {"party_pincode", "110001"},
                {"party_state", "07"},
                {"party_mobile", "9"},
                {"ship_party_name", "P"},
                {"ship_party_pincode", "110001"},
                {"ship_party_state", "07"},
                {"ship_party_mobile", "9"},
                {"doc_number", number},
                {"doc_type", "SALE"},
                {"doc_date", 1},
                {"due_date", 1},
                {"subtotal_paise", 0},
                {"taxable_amount_paise", 0},
                {"grand_total_paise", 0},
                {"payable_amount_paise", 0},
                {"status", "DRAFT"},
                {"created_at", 1},
                {"updated_at", 1},
                {"device_id", "dev"}};
    }

    // Name and code both follow the id, so only the discount type can make one item acceptable and
    // another not.
    static Json item(const std::string& id, Json discountType) {
        return {{"item_id", id}, {"company_id", "c1"}, {"item_name", "Item " + id}, {"item_type", "GOODS"},
                {"item_code", "I" + id}, {"base_unit", "PCS"}, {"sale_price_paise", 100},
                {"purchase_price_paise", 80}, {"discount_type", discountType}, {"gst_category", "GST_18"},
                {"created_at", 1}, {"updated_at", 1}, {"device_id", "dev"}};
    }
};

TEST_F(SchemaConstraintTest, TransactionLineIsEitherDebitOrCredit) {
    struct Case {
        const char* name;
        Json debit;
        Json credit;
        bool accepted;
    };
    // Exactly one side must be above zero. With 0 and 0 the leg moves nothing, with 100 and 50 it
    // has two sides, and a negative amount is refused even when the other side is 0.
    const Case cases[] = {
        {"debit", 100, 0, true},     {"credit", 0, 100, true},   {"both zero", 0, 0, false},
        {"both set", 100, 50, false}, {"negative", -100, 0, false}, {"negative credit", 0, -1, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter rises for refused rows too, so the ids run from l0 to l5 and no refusal can
        // come from a repeated key.
        Json row = leg("l" + std::to_string(n++), c.debit, c.credit);
        if (c.accepted) {
            EXPECT_NO_THROW(files.db().insert("transaction_line", row));
        } else {
            EXPECT_THROW(files.db().insert("transaction_line", row), DbError);
        }
    }
}

TEST_F(SchemaConstraintTest, CheckedValueSets) {
    Database& db = files.db();
    // The two accounts have different ids and names, so the type decides: Cash is outside the
    // allowed set and Adjustment is in it.
    EXPECT_THROW(db.insert("account", account("a2", "Cash")), DbError);
    EXPECT_NO_THROW(db.insert("account", account("a3", "Adjustment")));

    EXPECT_THROW(db.insert("party", party("p1", "c1", "A", "1", "Vendor")), DbError);
    // A null type is accepted although Vendor is refused; in SQLite a CHECK that evaluates to NULL
    // does not count as broken.
    EXPECT_NO_THROW(db.insert("party", party("p2", "c1", "B", "2", nullptr)));
    EXPECT_NO_THROW(db.insert("party", party("p3", "c1", "C", "3", "Supplier")));

    EXPECT_THROW(db.insert("item", item("i1", "FLAT")), DbError);
    EXPECT_NO_THROW(db.insert("item", item("i2", "PERCENT")));
}

TEST_F(SchemaConstraintTest, UniqueKeysAndNullNumbers) {
    Database& db = files.db();
    // The first party sets the values to collide with. The next one repeats only its mobile, the
    // one after only its name, and both are refused; the last repeats both under c2 and is
    // accepted, so the keys are unique within a company, not across companies.
    db.insert("party", party("p1", "c1", "Ravi", "98"));
    EXPECT_THROW(db.insert("party", party("p2", "c1", "Other", "98")), DbError);
    EXPECT_THROW(db.insert("party", party("p3", "c1", "Ravi", "99")), DbError);
    EXPECT_NO_THROW(db.insert("party", party("p4", "c2", "Ravi", "98")));

    // Drafts carry no number yet; any number of them may share company, year and type.
    EXPECT_NO_THROW(db.insert("invoice", invoice("d1", nullptr)));
    // SQLite treats NULLs as distinct from each other in a unique index, so the second unnumbered
    // draft does not collide with the first.
    EXPECT_NO_THROW(db.insert("invoice", invoice("d2", nullptr)));
    db.insert("invoice", invoice("d3", "INV/1"));
    try {
        db.insert("invoice", invoice("d4", "INV/1"));
        FAIL() << "duplicate number accepted";
    } catch (const DbError& e) {
        // isConstraint separates a broken rule from other database errors, and the message check
        // makes sure that the rule was uniqueness and not, say, a foreign key.
        EXPECT_TRUE(e.isConstraint());
        EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed"), std::string::npos);
    }
}

TEST_F(SchemaConstraintTest, ForeignKeysAreEnforced) {
    Database& db = files.db();
    // SQLite normally enforces foreign keys only on connections that have switched them on, so
    // this refusal also shows that the connection in use has done so.
    EXPECT_THROW(db.insert("party", party("p1", "missing", "A", "1")), DbError);
    // The leg starts out valid, with 100 on the debit side only, and then loses its voucher, so
    // the debit and credit rule cannot be what refuses it.
    Json orphanLeg = leg("l1", 100, 0);
    orphanLeg["transaction_id"] = "missing";
    EXPECT_THROW(db.insert("transaction_line", orphanLeg), DbError);
}

}  // namespace
}  // namespace qv
