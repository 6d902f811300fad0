#pragma once

#include "db/DbSession.h"
#include "db/stock/StockLedger.h"
#include "db/stock/StockTotals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv::test {

// Each item's stock on hand and moving-average cost as a replay of the movements a test made says
// they must be. Goods that come in at a price (a purchase, an inward challan at the average of the
// moment) bear cost; goods that go out do not, so the average is the cost of what came in over its
// quantity. A document's movements can be taken back as a whole, as a challan saved again or
// deleted takes back its own.
class StockReplay {
public:
    struct Book {
        std::int64_t onHand = 0;
        std::int64_t costQty = 0;
        std::int64_t costPaise = 0;
        std::int64_t average() const { return costQty > 0 ? costPaise / costQty : 0; }
    };

    // Starts the item's book where its stored totals stand (whole pieces).
    void start(DbSession& db, const std::string& companyId, const std::string& itemId) {
        Book& b = books_[itemId];
        if (const auto totals = StockTotals::ofItem(db, companyId, itemId)) {
            b = {totals->onHand.toInt64(), totals->costQty.toInt64(), totals->costPaise};
        }
    }

    // Goods bought at `rate` a piece.
    void buy(const std::string& itemId, std::int64_t qty, std::int64_t rate) {
        Book& b = books_[itemId];
        b.onHand += qty;
        b.costQty += qty;
        b.costPaise += qty * rate;
    }

    // Goods sold: out at the average, which stays where it was.
    void sell(const std::string& itemId, std::int64_t qty) { books_[itemId].onHand -= qty; }

    // A movement of document `docKey`: in (`signedQty` above 0) at the average of the moment, or out.
    void move(const std::string& docKey, const std::string& itemId, std::int64_t signedQty) {
        Book& b = books_[itemId];
        Effect e{itemId, signedQty, 0, signedQty > 0};
        if (e.costBearing) {
            e.paise = signedQty * b.average();
            b.costQty += signedQty;
            b.costPaise += e.paise;
        }
        b.onHand += signedQty;
        live_[docKey].push_back(e);
    }

    // Takes back every movement of `docKey`.
    void takeBack(const std::string& docKey) {
        for (const Effect& e : live_[docKey]) {
            Book& b = books_[e.itemId];
            b.onHand -= e.qty;
            if (e.costBearing) {
                b.costQty -= e.qty;
                b.costPaise -= e.paise;
            }
        }
        live_.erase(docKey);
    }

    // The documents whose movements are in effect, in key order.
    std::vector<std::string> documents() const {
        std::vector<std::string> keys;
        for (const auto& [key, effects] : live_) keys.push_back(key);
        return keys;
    }

    const Book& book(const std::string& itemId) { return books_[itemId]; }

    // Every started item's stored stock and average against the replay.
    void expectStored(DbSession& db, const std::string& companyId, const std::string& when) const {
        for (const auto& [itemId, b] : books_) {
            EXPECT_EQ(StockLedger::availableStock(db, companyId, itemId).toString(), std::to_string(b.onHand))
                << when << " " << itemId;
            EXPECT_EQ(StockLedger::movingAverageRate(db, companyId, itemId), b.average()) << when << " " << itemId;
        }
    }

private:
    struct Effect {
        std::string itemId;
        std::int64_t qty = 0;  // signed
        std::int64_t paise = 0;
        bool costBearing = false;
    };

    std::map<std::string, Book> books_;
    std::map<std::string, std::vector<Effect>> live_;  // document -> its movements in effect
};

}  // namespace qv::test
