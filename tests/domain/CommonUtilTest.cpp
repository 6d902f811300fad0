/*
 * Checks the helpers for money text, amounts in words, generated and normalised codes, state codes
 * for tax, and the cash customer. Most tests run a table of inputs and expected results, printing
 * the input when one fails. The state tests chain two helpers: computeStateCode finds the place of
 * supply, and isInterState compares it with the company's own state. The last test repeats some of
 * these checks through the overloads that take Company and Party records.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "base/AppError.h"
#include "domain/CommonUtil.h"
#include "domain/Company.h"
#include "domain/Party.h"

using namespace qv;

TEST(CommonUtilTest, PaiseToRupees) {
    // Amounts between -99 and -1 need their sign kept separately, since -5 / 100 is 0 and would
    // lose it. The smallest 64-bit value is included because it cannot be negated in 64 bits.
    const std::pair<std::int64_t, const char*> cases[] = {
        {12345, "123.45"},   {100, "1.00"},  {5, "0.05"},
        {0, "0.00"},         {-50, "-0.50"}, {-5, "-0.05"},
        {100000000, "1000000.00"},
        {std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08"},
    };
    for (const auto& [paise, text] : cases) EXPECT_EQ(CommonUtil::paiseToRupees(paise), text) << paise;
    // A missing amount gives "0" without decimals, unlike a real zero, which gives "0.00".
    EXPECT_EQ(CommonUtil::paiseToRupees(std::optional<std::int64_t>()), "0");
}

TEST(CommonUtilTest, RupeesToPaiseRoundsHalfAwayFromZero) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Halves move away from zero: 12.345 is 1234.5 paise and becomes 1235, and 2.5e-2 is 2.5 paise
    // and becomes 3. Values beyond the 64-bit range stop at its ends instead of throwing, and
    // empty text counts as 0. The long 0.00499... must give 0; shortening it to 0.005 first would
    // give 1.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"", 0},          {"12.345", 1235},   {"12.344", 1234}, {"-12.345", -1235},
        {"10.005", 1001}, {"0.004", 0},       {"0.005", 1},     {"-0.005", -1},
        {"+7", 700},      {".5", 50},         {"5.", 500},      {"1e-3", 0},
        {"1E2", 10000},   {"2.5e-2", 3},      {"-0.004", 0},    {"000123.4", 12340},
        {"92233720368547758.07", kMax},       {"92233720368547758.08", kMax},
        {"-92233720368547758.08", kMin},      {"-92233720368547758.09", kMin},
        {"1e30", kMax},   {"-1e999999999999", kMin},  {"1e-999999999999", 0},
        // More digits than any fixed-width decimal holds still round exactly.
        {"1.0000000000000000000000000000000000000000001", 100},
        {"0.00499999999999999999999999999999999999999999", 0},
    };
    for (const auto& [text, paise] : cases) EXPECT_EQ(CommonUtil::rupeesToPaise(text), paise) << text;
}

TEST(CommonUtilTest, RupeesToPaiseRefusesNonNumbers) {
    // Nothing is trimmed or skipped: surrounding spaces, grouping commas and a currency sign are
    // all refused, and the message repeats the text exactly as given.
    for (const char* text : {" 12", "12 ", "1,000", "\u20b9100", "12a", "1e", "1.2.3", "--1"}) {
        try {
            CommonUtil::rupeesToPaise(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const AppError& e) {
            EXPECT_EQ(std::string(e.what()), std::string(text) + " is not a valid format");
        }
    }
    // A sign or a point alone matches the shape of a number but holds no digit.
    for (const char* text : {"+", "-", ".", "-.", "e5"}) EXPECT_THROW(CommonUtil::rupeesToPaise(text), AppError) << text;
}

TEST(CommonUtilTest, AmountInWords) {
    // Input is in paise, so 10000500 is 100005 rupees, or one lakh five, and 1000000000 is one
    // crore. The rupee part is left out when it is zero, the paise part likewise, and one rupee
    // still reads "Rupees".
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "Zero Only"},
        {5, "Five Paise Only"},
        {99, "Ninety Nine Paise Only"},
        {100, "One Rupees Only"},
        {150, "One Rupees and Fifty Paise Only"},
        {4000, "Forty Rupees Only"},
        {10000500, "One Lakh Five Rupees Only"},
        {1000000000, "One Crore Rupees Only"},
        {123456789, "Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven Rupees and Eighty Nine Paise Only"},
    };
    for (const auto& [paise, words] : cases) EXPECT_EQ(CommonUtil::convertRupeesToWords(paise), words) << paise;
}

TEST(CommonUtilTest, NumberInIndianWords) {
    // Crore is the largest unit, so the number of crores is itself spelled out: 2010003000 is 201
    // crore and 3000.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "Zero"},
        {19, "Nineteen"},
        {100, "One Hundred"},
        {1001, "One Thousand One"},
        {99999, "Ninety Nine Thousand Nine Hundred Ninety Nine"},
        {100000, "One Lakh"},
        {10000000, "One Crore"},
        {1000000000, "One Hundred Crore"},
        {2010003000, "Two Hundred One Crore Three Thousand"},
    };
    for (const auto& [n, words] : cases) EXPECT_EQ(CommonUtil::convertNumberToWords(n), words) << n;
}

TEST(CommonUtilTest, GeneratedCodesUseReadableCharacters) {
    const std::string allowed = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    int digits = 0;
    for (int i = 0; i < 100; ++i) {
        const std::string code = CommonUtil::generateCode(15);
        ASSERT_EQ(code.size(), 15u);
        for (char c : code) {
            ASSERT_NE(allowed.find(c), std::string::npos) << code;
            digits += (c >= '0' && c <= '9');
        }
    }
    // About 70 % digits; 1500 draws keep this far from flaky.
    EXPECT_GT(digits, 900);
    // Around the expected 1050 digits, the band leaves 150 on each side, more than eight standard
    // deviations. Picking evenly from the 32 characters would give only about 375 digits and fail
    // the lower bound.
    EXPECT_LT(digits, 1200);
    // A length of zero or less gives an empty code, not an error.
    EXPECT_EQ(CommonUtil::generateCode(0), "");
    EXPECT_EQ(CommonUtil::generateCode(-3), "");
}

TEST(CommonUtilTest, NormalizeCode) {
    // Outer whitespace goes, each inner run becomes one underscore, and letters turn to upper
    // case. The no-break space counts as whitespace, while a hyphen stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"travel expenses", "TRAVEL_EXPENSES"},
        {"  Office \t\n Rent  ", "OFFICE_RENT"},
        {"   ", ""},
        {"a\u00a0b", "A_B"},
        {"Staff Welfare-2", "STAFF_WELFARE-2"},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(CommonUtil::normalizeCode(text), code) << text;
}

TEST(CommonUtilTest, PlaceOfSupplyAndTaxSplitForADelhiCompany) {
    const std::optional<std::string> companyGstin = "07AAACB1234C1ZH";
    const std::optional<std::string> companyState = "Delhi";
    struct Case {
        std::optional<std::string> partyGstin;
        std::optional<std::string> shipState;
        std::optional<std::string> code;
        bool interState;
    };
    // A full party GSTIN decides first, so its 27 beats a shipping state of Delhi. Next comes the
    // shipping state, matched in any letter case, and a missing or empty one falls back to the
    // company's 07. A state name that is not known gives no code, and the sale then counts as
    // within the state.
    const Case cases[] = {
        {"27AAACB1234C1ZF", "Delhi", "27", true},
        {std::nullopt, "delhi", "07", false},
        {std::nullopt, "Maharashtra", "27", true},
        {std::nullopt, std::nullopt, "07", false},
        {std::nullopt, "", "07", false},
        {std::nullopt, "Atlantis", std::nullopt, false},
        {"07AAACB1234C1ZH", std::nullopt, "07", false},
        {"123", "Goa", "30", true},  // three characters are no GSTIN
    };
    for (const Case& c : cases) {
        // The computed code is passed on to isInterState, so a wrong code can fail both checks of
        // a case.
        const auto code = CommonUtil::computeStateCode(c.partyGstin, c.shipState, companyGstin, companyState);
        EXPECT_EQ(code, c.code) << c.partyGstin.value_or("-") << " / " << c.shipState.value_or("-");
        EXPECT_EQ(CommonUtil::isInterState(c.partyGstin, code, companyGstin), c.interState)
            << c.partyGstin.value_or("-") << " / " << c.shipState.value_or("-");
    }
}

TEST(CommonUtilTest, InterStateComparesCodesAsNumbers) {
    const std::optional<std::string> delhi = "07AAACB1234C1ZH";
    // Both forms read as 7, the same number as the 07 that starts the company's GSTIN, so neither
    // a missing zero nor spaces make a sale inter-state.
    EXPECT_FALSE(CommonUtil::isInterState(std::nullopt, "7", delhi));
    EXPECT_FALSE(CommonUtil::isInterState(std::nullopt, " 07 ", delhi));
    EXPECT_TRUE(CommonUtil::isInterState(std::nullopt, "27", delhi));
    // The place of supply wins over the party's GSTIN.
    EXPECT_FALSE(CommonUtil::isInterState("27AAACB1234C1ZF", "07", delhi));
    // A blank place of supply counts as none, so the party's GSTIN decides with its 27. In the
    // next check that GSTIN is a single character, too short to hold a state code, and the answer
    // is false.
    EXPECT_TRUE(CommonUtil::isInterState("27AAACB1234C1ZF", "  ", delhi));
    EXPECT_FALSE(CommonUtil::isInterState("2", std::nullopt, delhi));
    // Without its own GSTIN a company never trades inter-state.
    for (const std::optional<std::string>& company : {std::optional<std::string>(), std::optional<std::string>(""),
                                                      std::optional<std::string>("0")})
        EXPECT_FALSE(CommonUtil::isInterState("27AAACB1234C1ZF", "27", company));
}

TEST(CommonUtilTest, StateCodeFallsBackToTheCompany) {
    // The company's GSTIN is used before its state name, as the last check shows: 29 wins over
    // Delhi. A blank GSTIN is passed over, spaces around either value are ignored, and with
    // neither present there is no code.
    EXPECT_EQ(CommonUtil::computeStateCode(std::nullopt, std::nullopt, std::nullopt, "Maharashtra"), "27");
    EXPECT_EQ(CommonUtil::computeStateCode(std::nullopt, std::nullopt, "  ", " Kerala "), "32");
    EXPECT_EQ(CommonUtil::computeStateCode(std::nullopt, std::nullopt, std::nullopt, ""), std::nullopt);
    EXPECT_EQ(CommonUtil::computeStateCode(std::nullopt, std::nullopt, std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(CommonUtil::computeStateCode(std::nullopt, std::nullopt, " 29ABCDE1234F1ZW", "Delhi"), "29");
}

TEST(CommonUtilTest, CashCustomerIsMatchedExactly) {
    // Name and mobile must both match to the character: another letter case, a trailing space, one
    // different digit or a missing value each give false.
    EXPECT_TRUE(CommonUtil::isCashCustomer("Cash Customer", "9999999999"));
    EXPECT_FALSE(CommonUtil::isCashCustomer("cash customer", "9999999999"));
    EXPECT_FALSE(CommonUtil::isCashCustomer("Cash Customer ", "9999999999"));
    EXPECT_FALSE(CommonUtil::isCashCustomer("Cash Customer", "9999999998"));
    EXPECT_FALSE(CommonUtil::isCashCustomer("Cash Customer", std::nullopt));
    EXPECT_FALSE(CommonUtil::isCashCustomer(std::nullopt, "9999999999"));
}

TEST(CommonUtilTest, RecordFormsReadTheirFields) {
    Company company;
    company.gstin = "07AAACB1234C1ZH";
    company.companyState = "Delhi";
    EXPECT_EQ(CommonUtil::computeStateCode(std::nullopt, std::nullopt, &company), "07");
    // A null company is accepted and treated as one without details: no state code, and never
    // inter-state.
    EXPECT_EQ(CommonUtil::computeStateCode(std::nullopt, std::nullopt, nullptr), std::nullopt);
    EXPECT_TRUE(CommonUtil::isInterState(std::nullopt, "27", &company));
    EXPECT_FALSE(CommonUtil::isInterState(std::nullopt, "27", nullptr));
    // Without the GSTIN the state name still gives code 07, but isInterState does not fall back to
    // it, so a place of supply of 27 now counts as within the state.
    company.gstin.reset();
    EXPECT_EQ(CommonUtil::computeStateCode(std::nullopt, std::nullopt, &company), "07");
    EXPECT_FALSE(CommonUtil::isInterState(std::nullopt, "27", &company));

    Party party;
    party.partyName = "Cash Customer";
    party.mobile = "9999999999";
    EXPECT_TRUE(CommonUtil::isCashCustomer(party));
    party.partyName = "cash customer";
    EXPECT_FALSE(CommonUtil::isCashCustomer(party));
}
