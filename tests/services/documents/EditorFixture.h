/*
 * Puts the editor tests on a common footing: SetUp runs the posting fixture's own first, installs
 * a connectivity probe that reads a shared flag, then stores the parties and one setting under
 * company c1. Parties go in through the repository and settings through the config table followed
 * by a reload. The remaining helpers read back what a test caused: a document's status, its live
 * lines and a voucher's net on one account.
 */
#pragma once

#include "db/PostingFixture.h"
#include "db/masters/PartyRepo.h"
#include "domain/Company.h"
#include "domain/Party.h"
#include "services/clients/NetworkUtil.h"
#include "services/settings/ConfigService.h"

#include <atomic>
#include <string>
#include <vector>

namespace qv::test {

// The posting fixture plus what the document editors need: a registered company in Maharashtra
// ("27"), a customer in the same state, one in Gujarat, a supplier, the cash party, the company's
// settings and a connection that a test can take away.
class EditorFixture : public PostingFixture {
protected:
    // Static because the installed probe captures nothing, so the tests of one process share it;
    // SetUp sets it back to true, or a test that went offline would leave the next one offline
    // too.
    static inline std::atomic<bool> online{true};

    Company company;
    Party customer;
    Party gujaratCustomer;
    Party supplier;
    Party cashParty;

    void SetUp() override {
        PostingFixture::SetUp();
        online = true;
        NetworkUtil::install([] { return online.load(); });
        company.companyId = "c1";
        company.tenantId = "t1";
        company.companyName = "Company c1";
        company.gstin = "27AAAAA0000A1Z2";
        company.companyState = "Maharashtra";
        customer = addParty("Asha Traders", "9800000001", "Customer", "27ABCDE1234F1Z0", "Maharashtra");
        gujaratCustomer = addParty("Surat Mills", "9800000002", "Customer", "24ABCDE1234F1Z6", "Gujarat");
        supplier = addParty("Kiran Supplies", "9800000003", "Supplier", "", "Maharashtra");
        cashParty = addParty("Cash Customer", "9999999999", "Customer", "", "Maharashtra");
        setConfig("tax_cess_isApplicable", "true");
    }

    // Clears process-wide state before the base teardown: the probe is replaced by an empty one,
    // and settings are loaded for a company id that has none, so c1's settings do not carry over.
    void TearDown() override {
        NetworkUtil::install({});
        ConfigService::instance().loadAllConfigs("none");
        PostingFixture::TearDown();
    }

    Party addParty(const std::string& name, const std::string& mobile, const std::string& type,
                   const std::string& gstin, const std::string& state) {
        Party fields;
        fields.companyId = "c1";
        fields.partyName = name;
        fields.partyType = type;
        fields.mobile = mobile;
        if (!gstin.empty()) fields.gstin = gstin;
        fields.billingState = state;
        fields.shippingState = state;
        fields.openingBalance = 0;
        fields.creditLimit = 100000000;
        return PartyRepo::insertCustomer(Party::create(fields), "fy1", "");
    }

    // The row id is derived from the key, so Replace lets a test store the same key twice. The
    // category is the text before the first underscore: party_credit_period gives party.
    void setConfig(const std::string& key, const std::string& value) {
        db().insert("config",
                    {{"config_id", "cfg-" + key}, {"company_id", "c1"}, {"category", key.substr(0, key.find('_'))}, {"config_key", key},
                     {"label", key}, {"value_type", "text"}, {"value", value}, {"sort_order", 0}, {"created_at", 0},
                     {"updated_at", 0}, {"device_id", "dev"}},
                    Conflict::Replace);
        ConfigService::instance().loadAllConfigs("c1");
    }

    // An id without a row gives "", which fails a status comparison instead of crashing the test.
    std::string statusOf(const std::string& table, const std::string& docId) {
        auto row = db().queryOne("SELECT status FROM " + table + " WHERE doc_id = ?", Json::array({docId}));
        return row ? row->value("status", "") : "";
    }

    std::int64_t liveLines(const std::string& docId) {
        return db().queryOne("SELECT COUNT(*) AS n FROM line_item WHERE doc_id = ? AND is_deleted = 0",
                             Json::array({docId}))
            ->at("n")
            .get<std::int64_t>();
    }

    // Net credit (credits less debits) of the voucher's legs on the system account with that code.
    std::int64_t netCredit(const std::string& voucherNo, const std::string& accountId) {
        std::int64_t net = 0;
        for (const Json& leg : legsOf(voucherNo)) {
            // Legs are matched on account_id, so callers pass acc-SALE or a party's accountId. A
            // customer debited 35400 comes out as -35400.
            if (leg.at("account_id") != accountId) continue;
            net += leg.value("credit_paise", std::int64_t{0}) - leg.value("debit_paise", std::int64_t{0});
        }
        return net;
    }
};

}  // namespace qv::test
