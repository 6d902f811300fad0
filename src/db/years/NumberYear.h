#pragma once

#include "base/AppError.h"
#include "db/Txn.h"

#include <cstdint>
#include <optional>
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
    // not on this machine passes. A save asks it on the shared connection before it asks the
    // server for any number (a refusal then spends none), and again inside its write.
    static void requireWithin(DbSession& db, const Table& table, const std::string& id, const std::string& companyId,
                              std::int64_t newDate);

    // Whether a number the server issued for a document dated `issuedFor` may still number it at
    // `date`: the company's financial year holding `issuedFor` holds `date` too. A number kept from
    // a save that failed after it was issued is given up otherwise. A date no year on this machine
    // holds passes (saving refuses a date outside the open years on its own).
    static bool sameYear(const std::string& companyId, std::int64_t issuedFor, std::int64_t date);

private:
    // First and last instants of one financial year.
    struct Span {
        std::int64_t start = 0;
        std::int64_t end = 0;
        bool holds(std::int64_t date) const { return date >= start && date <= end; }
    };
    // The company's year that holds `date`, if any.
    static std::optional<Span> holding(DbSession& db, const std::string& companyId, std::int64_t date);
};

}  // namespace qv
