/*
 * Checks how a range of voucher numbers is read from JSON and how the fake numbering service
 * counts. The second test is one running sequence, so each number it expects depends on the calls
 * before it.
 */
#include "support/FakeMiscApi.h"

#include "base/AppError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qv {
namespace {

TEST(VoucherRangeTest, FromJsonRequiresEveryKeyWithItsType) {
    VoucherRange range = VoucherRange::fromJson(
        Json{{"start", 7}, {"end", 9}, {"prefix", "OB"}, {"financial_year", "2024-25"}, {"extra", true}});
    EXPECT_EQ(range.start, 7);
    EXPECT_EQ(range.end, 9);
    // The argument is an index from start: 7 + 2 gives 9, padded to four digits. Longer numbers
    // keep all their digits.
    EXPECT_EQ(range.voucherNumber(0), "OB/0007");
    EXPECT_EQ(range.voucherNumber(2), "OB/0009");
    EXPECT_EQ(VoucherRange::formatNumber("OB", 12345), "OB/12345");

    const Json good = {{"start", 1}, {"end", 2}, {"prefix", "OB"}, {"financial_year", "2024-25"}};
    for (const char* key : {"start", "end", "prefix", "financial_year"}) {
        SCOPED_TRACE(key);
        Json missing = good;
        missing.erase(key);
        EXPECT_THROW(VoucherRange::fromJson(missing), AppError);
        Json wrongType = good;
        // Swaps the type, a number for a string and a string for a number, so each key is tried
        // with a wrong one.
        wrongType[key] = wrongType[key].is_string() ? Json(5) : Json("5");
        EXPECT_THROW(VoucherRange::fromJson(wrongType), AppError);
    }
    // A number with a fraction is refused as well, not rounded.
    EXPECT_THROW(VoucherRange::fromJson(Json{{"start", 1.5}, {"end", 2}, {"prefix", "OB"}, {"financial_year", "x"}}),
                 AppError);
}

TEST(FakeMiscApiTest, CountsPerCompanyAndPrefixAcrossNumbersAndRanges) {
    FakeMiscApi api;
    MiscApi::install(&api);
    const std::int64_t apr2024 = 1711909800000;  // 1 April 2024 00:00 IST
    EXPECT_EQ(MiscApi::instance().generateDocument("c1", apr2024, "INV", "SALE", {}), "INV/0001");
    EXPECT_EQ(api.generateDocument("c1", apr2024, "INV", "SALE", {}), "INV/0002");
    EXPECT_EQ(api.generateDocument("c2", apr2024, "INV", "SALE", {}), "INV/0001");

    // Two numbers are already used, so three more are 3 to 5.
    VoucherRange range = api.reserveVoucherNumbers("c1", 3, apr2024, "INV", "OPENING_BALANCE");
    EXPECT_EQ(range.start, 3);
    EXPECT_EQ(range.end, 5);
    EXPECT_EQ(range.financialYear, "2024-25");
    // Reserving none shows the next number, 6, without using it up. One millisecond before 1 April
    // belongs to the earlier year.
    VoucherRange empty = api.reserveVoucherNumbers("c1", 0, apr2024 - 1, "INV", "OPENING_BALANCE");
    EXPECT_EQ(empty.start, 6);
    EXPECT_EQ(empty.financialYear, "2023-24");
    EXPECT_EQ(api.generateDocument("c1", apr2024, "INV", "SALE", {}), "INV/0006");

    api.failWith("Failed to generate document number");
    EXPECT_THROW(api.generateDocument("c1", apr2024, "INV", "SALE", {}), AppError);
    api.succeed();
    // The failed call used no number, yet it is among the seven calls counted below.
    EXPECT_EQ(api.lastNumber("c1", "INV"), 6);
    EXPECT_EQ(api.callCount(), 7);

    // The fake lives on this test's stack, so it must not stay installed.
    MiscApi::install(nullptr);
    EXPECT_THROW(MiscApi::instance(), std::logic_error);
}

}  // namespace
}  // namespace qv
