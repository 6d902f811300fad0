#pragma once

#include "TestDatabase.h"
#include "RecordingMarker.h"
#include "base/DeviceContext.h"
#include "db/PageKey.h"
#include "domain/DocumentParties.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

// A database with companies c1 and c2, years fy1 and fy2 of c1, a party p1 of c1, a fixed clock,
// a recording sync marker and this machine as "here".
class DocRepoTest : public ::testing::Test {
protected:
    TestDatabase files;
    test::RecordingMarker marker;
    FixedClock clock{1'000'000};

    void SetUp() override {
        files.seedCompany("c1");
        files.seedCompany("c2");
        files.seedYear("fy1", "c1", 0, 1'000'000'000);
        files.seedYear("fy2", "c1", 1'000'000'000, 2'000'000'000);
        seedParty("p1", "c1", "Asha Traders");
        DeviceContext::setDeviceId("here");
        Clock::install(&clock);
        SyncDirtyMarker::install(&marker);
    }
    void TearDown() override {
        SyncDirtyMarker::install(nullptr);
        Clock::install(nullptr);
        DeviceContext::setDeviceId("");
    }

    Database& db() { return files.db(); }

    void seedParty(const std::string& partyId, const std::string& companyId, const std::string& name) {
        db().insert("party", {{"party_id", partyId}, {"company_id", companyId}, {"party_name", name},
                              {"party_mobile", "98" + partyId}, {"created_at", 0}, {"updated_at", 0},
                              {"device_id", "dev"}});
    }

    // One row's column as stored.
    Json column(const std::string& table, const std::string& idColumn, const std::string& id,
                const std::string& name) {
        auto row = db().queryOne("SELECT " + name + " AS v FROM " + table + " WHERE " + idColumn + " = ?", {id});
        return row ? row->at("v") : Json("<no row>");
    }
};

// Fills the bill-to and ship-to copy every document header carries.
inline void fillParties(DocumentParties& d, const std::string& partyName) {
    d.partyName = partyName;
    d.partyMobile = "9800000000";
    d.partyPincode = "110001";
    d.partyState = "Delhi";
    d.shipPartyName = partyName;
    d.shipPartyMobile = "9800000000";
    d.shipPartyPincode = "110001";
    d.shipPartyState = "Delhi";
}

// The ids of every page of a search paged by key (`page(after)` gives the rows after a key), read
// page after page as a list scrolls through it, until a page comes back short.
template <class Page>
std::vector<std::string> everyPage(Page page) {
    std::vector<std::string> ids;
    std::optional<PageKey> after;
    for (;;) {
        const auto rows = page(after);
        for (const auto& row : rows) ids.push_back(row.docId);
        if (rows.size() < 5) return ids;
        after = PageKey{rows.back().docDate, rows.back().docId};
    }
}

}  // namespace qv::test
