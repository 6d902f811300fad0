#pragma once

#include "base/Json.h"

#include <string>

namespace qv {

// Converting an order makes an invoice of its own (a new document), so two machines that convert
// one order before either syncs make two sales that no check of one document's postings meets. The
// order's row names the invoice its conversion made (converted_to): two versions of the row that
// name two invoices are two conversions, and the one the server stored first stands. A row that
// names none (not converted, or written by an earlier version) is told by the ordinary rules.
class ConvertedOrder {
public:
    static constexpr const char* kTable = "order_entry";
    static constexpr const char* kColumn = "converted_to";

    // Whether rows of `table` are orders.
    static bool isOrderTable(const std::string& table);
    // The invoice the row names as its conversion; empty when it names none.
    static std::string invoiceOf(const Json& row);
    // Whether two versions of a row of `table` are two conversions of one order.
    static bool twoConversions(const std::string& table, const Json& a, const Json& b);
    // The column `twoConversions` reads, when the row holds it.
    static Json conversionOf(const Json& row);
};

}  // namespace qv
