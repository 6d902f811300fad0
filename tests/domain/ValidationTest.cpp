/*
 * Table-driven checks of the text validators for GSTINs, required fields, quantities, prices,
 * phones, emails, pincodes and HSN codes. The format, pincode and HSN checks answer with a bool,
 * while the message checks return an optional text in which nullopt means nothing to report. The
 * GSTIN checks build on one another: format first, then the check character, then the state behind
 * the leading code. Blanks around the text are dropped by some validators and refused by others,
 * so each table pins that choice for its own validator.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "domain/Validation.h"

using namespace qv;

// Pins the 15-character layout: two digits, five letters, four digits, a letter, an entity
// character from 1-9 or A-Z, a Z, and a final letter or digit. Lower case and surrounding blanks
// are accepted. The last character is tested here for its kind and not for its value, which is the
// job of gstinCheckError.
TEST(ValidationTest, GstinFormat) {
    const std::pair<const char*, bool> cases[] = {
        {"07AAACB1234C1Z5", true},
        {"27aaacb1234c1z5", true},
        {"  07AAACB1234C1Z5 ", true},
        {"07AAACB1234CAZZ", true},
        {"07AAACB1234C0Z5", false},  // entity number 0
        {"07AAACB1234C-Z5", false},  // entity number neither a digit nor a letter
        {"07AAACB1234C1Y5", false},  // 14th character not Z
        {"07AAACB1234C1Z", false},   // 14 characters
        {"07AAACB1234C1Z55", false},  // 16 characters
        {"7AAAACB1234C1Z5", false},
        {"07AAAC81234C1Z5", false},  // a digit among the PAN's five letters
        {"07AAACB123441Z5", false},  // a digit where the PAN ends in a letter
        {"07AAACB123CC1Z5", false},  // three digits where the PAN has four
        {"07AAACBC1234C1Z", false},  // a letter block one long, the digits moved along
        {"07AAACB1234C1Z-", false},
        {"   ", false},
        {"", false},
    };
    // The quotes around the text make blank and padded cases readable when one fails.
    for (const auto& [text, valid] : cases) EXPECT_EQ(Validation::isValidGSTFormat(text), valid) << '"' << text << '"';
}

// A nullopt from gstinCheckError does not prove a GSTIN good, because malformed text gets it too.
// A caller needs isValidGSTFormat as well to refuse such text.
TEST(ValidationTest, AWellFormedGstinMustEndInItsCheckCharacter) {
    const std::optional<std::string> wrong = "GSTIN check character is wrong";
    // 27ABCDE1234F1Z0 passes and 27ABCDE1234F1Z5 fails, though they differ in the last character
    // alone. The lower-case, padded 27aapfu0939f1zv passes, so the text is normalised before the
    // character is compared.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"27AAPFU0939F1ZV", std::nullopt},   {"29AAGCB7383J1Z4", std::nullopt}, {"33AAACH7409R1Z8", std::nullopt},
        {" 27aapfu0939f1zv ", std::nullopt}, {"27ABCDE1234F1Z0", std::nullopt}, {"27ABCDE1234F1Z5", wrong},
        {"27AAPFU0939F1ZW", wrong},          {"27aapfu0939f1z5", wrong},
        // Blank and malformed texts are the format test's to refuse.
        {"", std::nullopt},                  {"27AAPFU0939F1Z", std::nullopt},  {"27AAPFU0939F0ZV", std::nullopt},
    };
    for (const auto& [text, answer] : cases) EXPECT_EQ(Validation::gstinCheckError(text), answer) << '"' << text << '"';
}

// The message passed in comes back unchanged when the value is missing. A null and a text of
// blanks or tabs both count as missing.
TEST(ValidationTest, MandatoryField) {
    EXPECT_EQ(Validation::mandatoryField(std::nullopt, "Select unit"), "Select unit");
    EXPECT_EQ(Validation::mandatoryField(" \t", "Select unit"), "Select unit");
    EXPECT_EQ(Validation::mandatoryField("Box", "Select unit"), std::nullopt);
}

// Unlike priceValidator, rangeCheck does not trim: " 5" is refused here while " 12.50 " is a good
// price. An exponent such as 1e2 is read as a number.
TEST(ValidationTest, RangeCheck) {
    // NaN needs its own case because it compares false with every number, so a check written as
    // "refuse when value <= 0" would let it through.
    const std::pair<const char*, bool> cases[] = {
        {"0.001", true}, {"5", true},   {"1e2", true}, {"", false},  {"0", false},
        {"-1", false},   {"ten", false}, {" ", false},  {" 5", false}, {"NaN", false},
    };
    for (const auto& [text, ok] : cases) {
        const auto answer = Validation::rangeCheck(text, "Qty should be > 0");
        // The explicit optional gives both branches of the conditional a common type; nullopt and
        // a bare string literal have none.
        EXPECT_EQ(answer, ok ? std::nullopt : std::optional<std::string>("Qty should be > 0")) << '"' << text << '"';
    }
}

// Null or blank text gets the mandatory message; text that is present but is not a finite number
// above zero gets the other. Infinity is refused even though it is greater than 0. Both messages
// start with the label passed in.
TEST(ValidationTest, PriceValidator) {
    const std::optional<std::string> mandatory = "Sale Price is Mandatory";
    const std::optional<std::string> positive = "Sale Price must be greater than 0";
    const std::pair<std::optional<std::string_view>, std::optional<std::string>> cases[] = {
        {std::nullopt, mandatory}, {"  ", mandatory},      {"0", positive},       {"-3", positive},
        {"abc", positive},         {"NaN", positive},      {"Infinity", positive}, {"12.50", std::nullopt},
        {" 12.50 ", std::nullopt}, {".5", std::nullopt},
    };
    // A null text has nothing to print, so the failure note shows (null) instead of dereferencing
    // it.
    for (const auto& [text, answer] : cases)
        EXPECT_EQ(Validation::priceValidator(text, "Sale Price"), answer) << (text ? *text : "(null)");
}

// Exactly ten digits, with no trimming and no country prefix. Only the empty text is reported as
// missing; a single blank is an invalid number, whereas isValidEmail calls blank text missing.
TEST(ValidationTest, Phone) {
    const std::optional<std::string> invalid = "Enter a valid mobile number";
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"9876543210", std::nullopt},
        {"", "Mobile No. is Mandatory"},
        {" ", invalid},
        {"98765 43210", invalid},
        {"+919876543210", invalid},
        {"987654321", invalid},
        {"98765432101", invalid},
        {" 9876543210", invalid},
    };
    for (const auto& [text, answer] : cases) EXPECT_EQ(Validation::isValidPhone(text), answer) << '"' << text << '"';
}

// Blanks around the address are dropped, but one inside it is refused. The part after the last dot
// needs at least two letters, so both "c" and "c0m" fail.
TEST(ValidationTest, Email) {
    const std::optional<std::string> invalid = "Enter a valid email address";
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"ravi.k+bills@shop-mail.co.in", std::nullopt},
        {"  ravi@shop.com  ", std::nullopt},
        {"", "Email is mandatory"},
        {"   ", "Email is mandatory"},
        {"ravi@shop.c", invalid},
        {"ravi@shop.c0m", invalid},
        {"ravishop.com", invalid},
        {"@shop.com", invalid},
        {"ravi@.com", invalid},
        {"ravi@@shop.com", invalid},
        {"ra vi@shop.com", invalid},
        {"ravi@shop", invalid},
    };
    for (const auto& [text, answer] : cases) EXPECT_EQ(Validation::isValidEmail(text), answer) << '"' << text << '"';
}

// A pincode has six digits and an HSN/SAC code four, six or eight, so 400001 passes both and five
// or seven digits pass neither. A leading zero is kept as a digit: 0401 is a four-digit code.
TEST(ValidationTest, PincodeAndHsnCodeAreDigitsOfTheirLengths) {
    const std::tuple<const char*, bool, bool> cases[] = {
        // text, pincode, HSN/SAC
        {"400001", true, true},      {" 400001 ", true, true}, {"400001abc", false, false},
        {"40001", false, false},     {"4000011", false, false}, {"0401", false, true},
        {"99831100", false, true},   {"9983110", false, false}, {"", false, false},
        {"12 456", false, false},
    };
    for (const auto& [text, pincode, hsn] : cases) {
        EXPECT_EQ(Validation::isPincode(text), pincode) << '"' << text << '"';
        EXPECT_EQ(Validation::isHsnCode(text), hsn) << '"' << text << '"';
    }
}

// The first two digits choose the state, 29 for Karnataka and 07 for Delhi. Malformed text and a
// code that belongs to no state both give nullopt.
TEST(ValidationTest, GstinNamesItsStateAndAChosenStateMustAgree) {
    EXPECT_EQ(Validation::stateOfGstin("29AAACB1234C1Z5"), "Karnataka");
    EXPECT_EQ(Validation::stateOfGstin(" 07aaacb1234c1z5 "), "Delhi");
    EXPECT_EQ(Validation::stateOfGstin("29AAACB1234C1Z"), std::nullopt) << "not a GSTIN";
    EXPECT_EQ(Validation::stateOfGstin("00AAACB1234C1Z5"), std::nullopt) << "no state has code 00";

    // Here true means a mismatch is reported, not that the input is valid. With no state chosen,
    // or a GSTIN that names none, there is nothing to compare and no message is given.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"29AAACB1234C1Z5", "Maharashtra", true}, {"29AAACB1234C1Z5", "Karnataka", false},
        {"07AAACB1234C1Z5", "Delhi", false},      {"29AAACB1234C1Z5", "", false},
        {"", "Maharashtra", false},               {"not a gstin", "Maharashtra", false},
    };
    for (const auto& [gstin, state, mismatch] : cases) {
        const std::optional<std::string> message = Validation::gstinStateMismatch(gstin, state);
        EXPECT_EQ(message.has_value(), mismatch) << gstin << " / " << state;
        if (mismatch) { EXPECT_EQ(*message, "GSTIN does not match the state"); }
    }
}
