#pragma once

#include "db/AppDatabase.h"
#include "domain/Company.h"
#include "domain/Item.h"
#include "domain/Party.h"
#include "services/challans/ChallanEditor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qv::test {

// Challans entered and saved through the challan editor's state, as its buttons do.
class ChallanSteps {
public:
    // A new challan to `consignee`, dated `date`.
    static ChallanEditor newChallan(const Company& company, const Party& consignee, std::int64_t date,
                                    const std::string& supplyType) {
        ChallanEditor state(company, std::nullopt, false, ScreenMode::create);
        state.load();
        state.core().docDate = date;
        state.supplyType = supplyType;
        state.core().bindShipParty(consignee);
        return state;
    }

    // The stored challan opened for editing.
    static ChallanEditor reopen(const Company& company, const std::string& docId) {
        auto row = AppDatabase::shared().queryOne("SELECT * FROM challan WHERE doc_id = ?", Json::array({docId}));
        ChallanEditor state(company, Challan::fromJson(row.value()), false, ScreenMode::edit);
        state.load();
        return state;
    }

    // Every question answered yes.
    static bool yes(const std::string&, const std::string&) { return true; }

    static EditorOutcome enter(ChallanEditor& state, const Item& item, const std::string& qty,
                               const std::string& unit = "") {
        state.core().pickItem(item);
        state.core().row.qty = qty;
        if (!unit.empty()) state.core().row.unit = unit;
        return state.addOrUpdateItem(yes);
    }

    // Saves and answers the stored challan's id.
    static std::string save(ChallanEditor& state) {
        const EditorOutcome outcome = state.saveChallan(yes);
        EXPECT_TRUE(outcome.done) << outcome.error;
        return state.challan() ? state.challan()->docId : state.core().newDocId();
    }
};

}  // namespace qv::test
