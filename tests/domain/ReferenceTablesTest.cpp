/*
 * Pins the fixed lookup tables the domain relies on: GST rates, states, units, transaction types,
 * payment and screen modes, themes and the constant lists. Sizes, first and last entries and
 * chosen positions are checked, so adding or reordering an entry means updating the numbers here.
 * The lookups differ in how they treat case, surrounding spaces and unknown input, and much of the
 * code records those differences. Some return no value on a miss, while others fall back to a
 * default entry. One test also reads back the log file that a lookup writes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <vector>

#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "base/AppLogger.h"
#include "base/Uuid.h"
#include "domain/Constant.h"
#include "domain/GstRate.h"
#include "domain/InvoiceTheme.h"
#include "domain/PaymentMode.h"
#include "domain/ScreenMode.h"
#include "domain/CommonUtil.h"
#include "domain/StateCode.h"
#include "domain/TransactionType.h"
#include "domain/UnitConverter.h"
#include "domain/UnitUQC.h"
#include "domain/UnitUQCHelper.h"

using namespace qv;

TEST(GstRateTest, RatesAreHundredthsOfAPercent) {
    // Rates are whole numbers so that 0.25% can be held exactly: it is 25, and 18% is 1800.
    EXPECT_EQ(GstRate(GstRate::gst025).rate(), 25);
    EXPECT_EQ(GstRate(GstRate::gst18).rate(), 1800);
    EXPECT_EQ(GstRate(GstRate::gst18).code(), "GST_18");
    EXPECT_EQ(GstRate(GstRate::gst025).label(), "GST-0.25%");
    EXPECT_EQ(GstRate::values().size(), 10u);
    EXPECT_EQ(GstRate(GstRate::gst18).toString(), "GstRate.gst18");
}

TEST(GstRateTest, Lookups) {
    struct Case {
        std::optional<GstRate> found;
        std::optional<GstRate> expected;
        const char* what;
    };
    // The lookups all run while this array is built, and the loop below only compares the results.
    // Labels and codes both ignore case, but a leading space is enough to make a label miss.
    const Case cases[] = {
        {GstRate::fromRate(0), GstRate::nilRated, "rate 0 is the first zero rate"},
        {GstRate::fromRate(1800), GstRate::gst18, "rate 1800"},
        {GstRate::fromRate(25), GstRate::gst025, "rate 25"},
        {GstRate::fromRate(250), std::nullopt, "rate 250 is not in the table"},
        {GstRate::fromRate(1000), std::nullopt, "rate 1000"},
        {GstRate::fromRate(1500), std::nullopt, "rate 1500"},
        {GstRate::fromLabel("gst-18%"), GstRate::gst18, "label ignores case"},
        {GstRate::fromLabel(" GST-18%"), std::nullopt, "label is not trimmed"},
        {GstRate::fromLabel("Exempt"), GstRate::exempt, "label Exempt"},
        {GstRate::fromCode("NON_GST"), GstRate::nonGst, "code NON_GST"},
        {GstRate::fromCode("gst_18"), GstRate::gst18, "code ignores case"},
        {GstRate::fromCode("GST_0_25"), GstRate::gst025, "code GST_0_25"},
        {GstRate::fromCode("18"), std::nullopt, "a bare number is no code"},
        {GstRate::fromCode(""), std::nullopt, "empty code"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
}

TEST(StateCodeTest, TableOrderAndCodes) {
    const auto& states = StateCode::values();
    // This has to stop the test on a mismatch, since the fixed positions read below would
    // otherwise lie outside the table.
    ASSERT_EQ(states.size(), 37u);
    EXPECT_EQ(states.front(), StateCode::jammuKashmir);
    EXPECT_EQ(states.back(), StateCode::ladakh);
    // Andaman and Nicobar Islands (35) is listed before Puducherry (34).
    EXPECT_EQ(states[32], StateCode::andamanNicobar);
    EXPECT_EQ(states[33], StateCode::puducherry);
    std::set<int> codes;
    // A set drops repeats, so a size of 37 proves that no two states share a code. With 38 as the
    // highest and 25 absent, positive codes must be exactly 1 to 38 without 25.
    for (StateCode s : states) codes.insert(s.code());
    EXPECT_EQ(codes.size(), 37u);
    EXPECT_EQ(codes.count(25), 0u);
    EXPECT_EQ(*codes.rbegin(), 38);
    EXPECT_EQ(StateCode(StateCode::delhi).toString(), "Delhi (7)");
}

TEST(StateCodeTest, Lookups) {
    EXPECT_EQ(StateCode::fromLabel("tamil nadu"), StateCode::tamilNadu);
    EXPECT_EQ(StateCode::fromLabel(" Delhi"), std::nullopt);
    EXPECT_EQ(StateCode::fromLabel("Atlantis"), std::nullopt);
    const std::pair<const char*, std::optional<int>> codes[] = {
        {"Puducherry", 34},
        {"Andaman and Nicobar Islands", 35},
        {"Andhra Pradesh (Old)", 28},
        {"Andhra Pradesh", 37},
        {"DELHI", 7},
        {"other countries", 96},
        {"", std::nullopt},
    };
    // The code lookup by label ignores case too, and it knows the entry for other countries, which
    // the main state table leaves out.
    for (const auto& [label, code] : codes) EXPECT_EQ(StateCode::fromLabelToCode(label), code) << label;
    // A place of supply's code text back to its state, and every state's code as it is written.
    const std::pair<const char*, std::optional<StateCode>> byCode[] = {
        {"32", StateCode::kerala}, {"07", StateCode::delhi}, {"7", StateCode::delhi},
        {"96", StateCode::otherCountries}, {"25", std::nullopt}, {"97", std::nullopt},
        {"007", std::nullopt}, {"3a", std::nullopt}, {"-7", std::nullopt}, {"", std::nullopt},
    };
    // One or two digits are accepted, so 7 and 07 both give Delhi. Three digits, a sign or a
    // letter give no state, even where the number itself would match, as in 007.
    for (const auto& [text, state] : byCode) EXPECT_EQ(StateCode::fromCode(text), state) << text;
    // Codes below ten must be written with a leading zero to reach two characters, and the written
    // form must read back to the same state.
    for (const StateCode state : StateCode::partyValues()) {
        EXPECT_EQ(state.codeText().size(), 2u);
        EXPECT_EQ(StateCode::fromCode(state.codeText()), state);
    }
}

// A party outside India is offered after the states; the company's own state never is.
TEST(StateCodeTest, PartiesMayBeOutsideIndia) {
    // The 37 states plus the entry for other countries, which has to come last.
    ASSERT_EQ(StateCode::partyValues().size(), 38u);
    EXPECT_EQ(StateCode::partyValues().back(), StateCode::otherCountries);
    EXPECT_EQ(StateCode(StateCode::otherCountries).toString(), "Other Countries (96)");
    EXPECT_EQ(std::count(StateCode::values().begin(), StateCode::values().end(), StateCode::otherCountries), 0);
    // A buyer abroad is supplied across the border, whatever the company's state.
    const auto place = CommonUtil::computeStateCode(std::nullopt, std::string("Other Countries"),
                                                    std::string("27AAACR0001B1Z5"), std::string("Maharashtra"));
    // The buyer has no GSTIN, so the place of supply comes from the state label and becomes 96.
    // The company's GSTIN opens with 27, a different state code, which makes the supply
    // inter-state.
    EXPECT_EQ(place, std::optional<std::string>("96"));
    EXPECT_TRUE(CommonUtil::isInterState(std::nullopt, place, std::string("27AAACR0001B1Z5")));
}

TEST(UnitUQCTest, TableShape) {
    ASSERT_EQ(UnitUQC::values().size(), 52u);
    EXPECT_EQ(UnitUQC(UnitUQC::piece).toString(), "Piece (PCS)");
    EXPECT_EQ(UnitUQC(UnitUQC::bag).category(), UnitCategory::weight);
    // The label and the reporting code are separate things: a bucket is reported as NOS, while the
    // text Nos looked up as a label gives a piece.
    EXPECT_EQ(UnitUQC(UnitUQC::bucket).uqc(), "NOS");
    EXPECT_EQ(UnitUQC(UnitUQC::caseUnit).label(), "Case");
    EXPECT_EQ(UnitUQC::values().back(), UnitUQC::oth);
}

TEST(UnitUQCTest, LenientLabelLookup) {
    const std::pair<const char*, UnitUQC> cases[] = {
        {"  KGS  ", UnitUQC::kilogram}, {"Litre", UnitUQC::liter},     {"Nos", UnitUQC::piece},
        {"NOS", UnitUQC::piece},        {"square meter", UnitUQC::squareMeter},
        {"CASE", UnitUQC::caseUnit},    {"Dozen Pair", UnitUQC::dozenPair},
        {"packet", UnitUQC::pack},      {"g", UnitUQC::gram},         {"ml", UnitUQC::milliliter},
        {"pairs", UnitUQC::pair},       {"btl", UnitUQC::bottle},     {"pieces", UnitUQC::piece},
        {"", UnitUQC::oth},             {"MTR", UnitUQC::oth},        {"PRS", UnitUQC::oth},
        {"furlong", UnitUQC::oth},      {"Other", UnitUQC::oth},
    };
    // Surrounding spaces and case are ignored, and some short forms and plurals are known. Not
    // every reporting code is among them: KGS finds the kilogram, but MTR and PRS end up as oth,
    // as do empty and unknown text.
    for (const auto& [text, unit] : cases) EXPECT_EQ(UnitUQC::fromLabel(text), unit) << '"' << text << '"';
}

TEST(UnitUQCTest, UqcOfLabelLeavesOutOther) {
    EXPECT_EQ(UnitUQC::fromLabelToUqc("Bucket"), "NOS");
    EXPECT_EQ(UnitUQC::fromLabelToUqc("kg"), "KGS");
    // Other is a real entry in the table, yet it gives no code here, so a caller gets the same
    // answer for it as for an unknown label.
    EXPECT_EQ(UnitUQC::fromLabelToUqc("Other"), std::nullopt);
    EXPECT_EQ(UnitUQC::fromLabelToUqc("unknown"), std::nullopt);
}

TEST(UnitUQCHelperTest, ExactLabelOnly) {
    EXPECT_EQ(UnitUQCHelper::tryFromLabel("Square Meter"), UnitUQC::squareMeter);
    // Here Other is found as an entry and a miss gives no value, so the two can be told apart,
    // which fromLabel does not allow.
    EXPECT_EQ(UnitUQCHelper::tryFromLabel("Other"), UnitUQC::oth);
    // Case, a space on either side, short forms and reporting codes each make the exact lookup
    // miss.
    for (const char* miss : {"piece", " Piece", "Piece ", "kg", "PCS", ""})
        EXPECT_EQ(UnitUQCHelper::tryFromLabel(miss), std::nullopt) << '"' << miss << '"';
}

TEST(UnitConverterTest, PackUnits) {
    for (UnitUQC u : {UnitUQC::bucket, UnitUQC::can, UnitUQC::box, UnitUQC::bar})
        EXPECT_TRUE(UnitConverter::isPackUnit(u)) << u;
    // Units that merely count pieces, such as a dozen or a gross, are not treated as packs.
    for (UnitUQC u : {UnitUQC::piece, UnitUQC::dozen, UnitUQC::set, UnitUQC::gross})
        EXPECT_FALSE(UnitConverter::isPackUnit(u)) << u;
}

TEST(TransactionTypeTest, FromTypeCodeTrimsButMatchesCase) {
    EXPECT_EQ(TransactionType::fromTypeCode("  SALE \t"), TransactionType::sale);
    // An unknown code gives journal instead of an empty result, so the caller can't tell it from a
    // real journal code. Wrong case counts as unknown.
    EXPECT_EQ(TransactionType::fromTypeCode("sale"), TransactionType::journal);
    EXPECT_EQ(TransactionType::fromTypeCode(""), TransactionType::journal);
    EXPECT_EQ(TransactionType::fromTypeCode("GRN"), TransactionType::goodsReceiptNote);
    EXPECT_EQ(TransactionType::fromTypeCode("STOCK_ADJ"), TransactionType::stockAdjustment);
    // Every code finds its own value back.
    for (TransactionType t : TransactionType::values())
        EXPECT_EQ(TransactionType::fromTypeCode(t.code()), t) << t;
    EXPECT_EQ(TransactionType::values().size(), 23u);
    EXPECT_EQ(TransactionType(TransactionType::sale).toString(), "SALE - Sale");
    EXPECT_EQ(TransactionType(TransactionType::advanceReversed).prefix(), "ADV-RV");
}

TEST(TransactionTypeTest, WordsReadAStoredCodeAndKeepAnUnknownOneAsItStands) {
    const std::pair<const char*, const char*> cases[] = {
        {"PAYMENT_RECEIVED", "Payment Received"}, {"SALE", "Sale"},           {"CREDIT_NOTE", "Credit Note"},
        {"STOCK_ADJ", "Stock Adjustment"},        {"GRN", "Goods Receipt Note"}, {"CUSTOM_KIND", "CUSTOM_KIND"},
        {"sale", "sale"},                         {"", ""},
    };
    // Unlike fromTypeCode, an unmatched code is not turned into journal: it is returned unchanged,
    // so sale in lower case stays as it is.
    for (const auto& [code, words] : cases) EXPECT_EQ(TransactionType::words(code), words) << code;
}

TEST(TransactionTypeTest, FromTypeCodeLogsTheCodeAndEachCandidateUpToTheMatch) {
    // The random part of the name gives each run its own directory, so lines from another run
    // can't get into the comparison.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv-types-" + Uuid::v4());
    AppLogger::init(dir);
    TransactionType::fromTypeCode(" GRN ");
    // The path is asked for while the logger is still running, and the file is opened only after
    // shutdown, when logging has ended.
    const std::filesystem::path file = AppLogger::currentFile();
    AppLogger::shutdown();
    std::ifstream in(file);
    std::vector<std::string> messages;
    for (std::string line; std::getline(in, line);) {
        const std::string tag = "[TransactionType] ";
        const std::size_t at = line.find(tag);
        // Only the text after the tag is kept, which drops whatever the logger puts before it and
        // keeps trailing spaces.
        if (at != std::string::npos) messages.push_back(line.substr(at + tag.size()));
    }
    std::filesystem::remove_all(dir);

    // The code is logged before trimming, so the spaces around GRN stay: one from the prefix and
    // one from the input make two in front, and one follows.
    std::vector<std::string> expected{"CODE  GRN "};
    for (TransactionType t : TransactionType::values()) {
        expected.push_back("u.code " + std::string(t.code()));
        // The search walks the table in order and stops at the match, so the matching code is the
        // last one logged. Reordering the table changes the log, and this list follows it.
        if (t == TransactionType::goodsReceiptNote) break;
    }
    EXPECT_EQ(messages, expected);
}

TEST(SmallTablesTest, ModesAndThemes) {
    ASSERT_EQ(PaymentMode::values().size(), 8u);
    EXPECT_EQ(PaymentMode(PaymentMode::cc).label(), "Credit Card");
    EXPECT_EQ(PaymentMode(PaymentMode::upi).description(), "Payment Through UPI");
    EXPECT_EQ(PaymentMode(PaymentMode::cash).toString(), "PaymentMode.cash");
    EXPECT_EQ(ScreenMode(ScreenMode::edit).code(), "EDIT");
    EXPECT_EQ(ScreenMode(ScreenMode::create).toString(), "ScreenMode.create");
    EXPECT_EQ(InvoiceTheme::values().size(), 1u);
    std::ostringstream printed;
    // Streaming a value must give the same text as its toString.
    printed << GstRate(GstRate::gst5) << ' ' << StateCode(StateCode::goa);
    EXPECT_EQ(printed.str(), "GstRate.gst5 Goa (30)");
}

TEST(ConstantTest, ListsInDisplayOrder) {
    EXPECT_EQ(Constant::packUnits().size(), 15u);
    EXPECT_EQ(Constant::baseServiceUnits().size(), 7u);
    ASSERT_EQ(Constant::unitList().size(), 37u);
    EXPECT_EQ(Constant::unitList().front(), UnitUQC::piece);
    EXPECT_EQ(Constant::unitList()[14], UnitUQC::squareMeter);
    EXPECT_EQ(Constant::unitList().back(), UnitUQC::bar);
    ASSERT_EQ(Constant::cessRates().size(), 10u);
    // The extra parentheses keep the macro from splitting the pair at its comma. Cess rates use
    // the same scale as GST rates, so 290% is 29000.
    EXPECT_EQ(Constant::cessRates().front(), (std::pair<std::string, int>{"CESS-Exempt", 0}));
    EXPECT_EQ(Constant::cessRates().back(), (std::pair<std::string, int>{"CESS-290%", 29000}));
    ASSERT_EQ(Constant::colorMap().size(), 12u);
    EXPECT_EQ(Constant::colorMap().front().first, "Teal");
    EXPECT_EQ(Constant::colorMap()[4].second, 0xFF000000u);
    EXPECT_EQ(Constant::creditNoteReasons().size(), 23u);
    EXPECT_EQ(Constant::debitNoteReasons().size(), 19u);
    // The catch-all reason has to stay at the end of the list.
    EXPECT_EQ(Constant::debitNoteReasons().back(), "Other (Reason not listed)");
}
