/*
 * Reads the invoice an order row names out of its JSON and compares those texts to tell two
 * conversions apart; nothing is kept between calls.
 */
#include "domain/documents/ConvertedOrder.h"

namespace qv {

bool ConvertedOrder::isOrderTable(const std::string& table) { return table == kTable; }

std::string ConvertedOrder::invoiceOf(const Json& row) {
    const auto value = row.find(kColumn);
    return value != row.end() && value->is_string() ? value->get<std::string>() : std::string();
}

bool ConvertedOrder::twoConversions(const std::string& table, const Json& a, const Json& b) {
    if (!isOrderTable(table)) return false;
    const std::string first = invoiceOf(a);
    const std::string second = invoiceOf(b);
    // A missing or non-text value arrives here as empty, so "A" against nothing is not two
    // conversions, while "A" against "B" is.
    return !first.empty() && !second.empty() && first != second;
}

Json ConvertedOrder::conversionOf(const Json& row) {
    Json conversion = Json::object();
    const auto value = row.find(kColumn);
    if (value != row.end()) conversion[kColumn] = *value;
    return conversion;
}

}  // namespace qv
