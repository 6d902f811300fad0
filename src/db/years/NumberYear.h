#pragma once

#include "base/AppError.h"
#include "db/Txn.h"

#include <cstdint>
#include <string>

namespace qv {

// The financial year a stored document's number belongs to. The server counts each year's numbers
// on their own, so a saved document moved into another year would carry a number that year's
// counter never gave, and that year's own document of the same number could then never be stored.
// A saved, numbered document therefore keeps the year holding the date it is stored with.
class NumberYear {
public:
    // Where a kind of document keeps its id, date and number.
    struct Table {
        const char* name;
        const char* key;
        const char* dateColumn;
        const char* numberColumn;
    };
    static constexpr Table kChallan{"challan", "doc_id", "doc_date", "doc_number"};
    static constexpr Table kOrder{"order_entry", "order_entry_id", "order_date", "order_num"};
    static constexpr Table kInvoice{"invoice", "doc_id", "doc_date", "doc_number"};
    static constexpr Table kQuoProforma{"quo_proforma", "quo_proforma_id", "doc_date", "doc_number"};

    // A new date the document's year does not hold; the message names the year's first and last days.
    class Refusal : public AppError {
    public:
        using AppError::AppError;
    };

    // Throws Refusal when the stored row `id` carries a number and its date lies in a financial year
    // that does not hold `newDate`. A row not stored yet, one without a number, or one whose year is
    // not on this machine passes.
    static void requireWithin(Txn& txn, const Table& table, const std::string& id, const std::string& companyId,
                              std::int64_t newDate);
};

}  // namespace qv
