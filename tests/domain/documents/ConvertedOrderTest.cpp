#include "domain/documents/ConvertedOrder.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::test {

namespace {

Json order(const char* status, const char* convertedTo) {
    Json row{{"status", status}};
    if (convertedTo) row["converted_to"] = convertedTo;
    return row;
}

// Two conversions of one order are told apart by the invoice each row names. A row that names none
// (an order not converted, or one written by an earlier version) is left to the ordinary rules,
// and so is a later change of one conversion (a delete) that names the same invoice.
TEST(ConvertedOrderTest, TwoConversionsAreToldApartByTheInvoiceEachNames) {
    struct Case {
        const char* what;
        std::string table;
        Json a;
        Json b;
        bool two;
    };
    const Case cases[] = {
        {"each names its own invoice", "order_entry", order("INVOICED", "inv-x"), order("INVOICED", "inv-y"), true},
        {"the same conversion changed later", "order_entry", order("INVOICED", "inv-x"), order("INVOICED", "inv-x"),
         false},
        {"a conversion and the order as it was", "order_entry", order("INVOICED", "inv-x"), order("DRAFT", nullptr),
         false},
        {"a conversion by an earlier version names none", "order_entry", order("BILLED", "inv-x"),
         order("BILLED", nullptr), false},
        {"a row that names none in a value", "order_entry", order("INVOICED", "inv-x"), order("INVOICED", ""), false},
        {"another table", "invoice", order("POSTED", "inv-x"), order("POSTED", "inv-y"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertedOrder::twoConversions(c.table, c.a, c.b), c.two) << c.what;
        EXPECT_EQ(ConvertedOrder::twoConversions(c.table, c.b, c.a), c.two) << c.what << ", the other way round";
        EXPECT_EQ(ConvertedOrder::twoConversions(c.table, ConvertedOrder::conversionOf(c.a), c.b), c.two)
            << c.what << ", as the server keeps what it reads of a stored row";
    }
}

}  // namespace
}  // namespace qv::test
