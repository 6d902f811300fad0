/*
 * Pins the payment link built for a UPI id and payee name, and the stricter escaping used for a
 * single path segment. A blank id gives no link at all.
 */
#include "domain/PercentEncoding.h"
#include "domain/UpiPayment.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(UpiPaymentTest, PaymentStringOfTrimmedIdAndEncodedName) {
    struct Case {
        std::string upiId;
        std::string name;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases{
        {"shop@okbank", "Ravi & Sons", "upi://pay?pa=shop@okbank&pn=Ravi%20%26%20Sons&cu=INR"},
        {"  shop@okbank ", "  Ravi  ", "upi://pay?pa=shop@okbank&pn=Ravi&cu=INR"},
        // Unreserved marks stay; what would end or extend the query is escaped.
        {"a@b", "A-B_C.D!E~F*G'H(I)", "upi://pay?pa=a@b&pn=A-B_C.D!E~F*G'H(I)&cu=INR"},
        {"a@b", "x=1&y?#/+%", "upi://pay?pa=a@b&pn=x%3D1%26y%3F%23%2F%2B%25&cu=INR"},
        {"a@b", "Chaï दुकान", "upi://pay?pa=a@b&pn=Cha%C3%AF%20%E0%A4%A6%E0%A5%81%E0%A4%95%E0%A4%BE%E0%A4%A8&cu=INR"},
        {"", "Ravi", std::nullopt},
        {"   ", "Ravi", std::nullopt},
    };
    // Both inputs are trimmed, but only the name is escaped, so the @ in the id stays. Text
    // outside ASCII is escaped byte by byte in UTF-8: ï becomes %C3%AF.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upiId + " / " + c.name);
        EXPECT_EQ(UpiPayment::generateUpiQr(c.upiId, c.name), c.expected);
    }
}

TEST(UpiPaymentTest, PathSegmentEscapesEverythingThatCouldLeaveTheSegment) {
    EXPECT_EQ(PercentEncoding::pathSegment("SBIN0001234"), "SBIN0001234");
    EXPECT_EQ(PercentEncoding::pathSegment("../admin?x=1#f"), "..%2Fadmin%3Fx%3D1%23f");
    // A percent sign already in the input is escaped again, so %2F becomes %252F and decodes back
    // to the original text.
    EXPECT_EQ(PercentEncoding::pathSegment("A B%2F"), "A%20B%252F");
    EXPECT_EQ(PercentEncoding::pathSegment("!*'()"), "%21%2A%27%28%29");
}

}  // namespace
}  // namespace qv
