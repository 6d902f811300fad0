/*
 * Runs a table of labels and values through the default field check, which picks its rule from the
 * label text, and compares the message each returns.
 */
#include "app/common/FieldValidator.h"

#include <gtest/gtest.h>

namespace {

struct FieldCase {
    const char* label;
    const char* value;
    // Exact text expected back; empty means the value is accepted.
    const char* message;
};

TEST(FieldValidatorTest, DefaultCheckFollowsTheLabel) {
    // Spaces alone count as empty: fine for the optional GSTIN, refused for Pincode. "
    // 27abcde1234f1z0 " passes despite its case and padding, while the same number ending in 5
    // fails.
    const FieldCase cases[] = {
        {"GSTIN (Optional)", "", ""},
        {"GSTIN (Optional)", "   ", ""},
        {"GSTIN (Optional)", "22AAAAA0000A1ZC", ""},
        {"GSTIN (Optional)", "12345", "Invalid GSTIN"},
        {"GSTIN (Optional)", "27ABCDE1234F1Z5", "GSTIN check character is wrong"},
        {"GSTIN (Optional)", " 27abcde1234f1z0 ", ""},
        {"Business Description", "", ""},
        {"Pincode", "  ", "Mandatory Field"},
        {"Pincode", "400001", ""},
        {"Pincode", "400001abc", "Pincode must be 6 digits"},
        {"Pincode", "4000", "Pincode must be 6 digits"},
        {"Company Name", "", "Mandatory Field"},
        {"Company Name", "Asha Traders", ""},
        // The label tests are case-sensitive: a lower-case "gstin" is an ordinary mandatory field.
        {"gstin", "", "Mandatory Field"},
        {"gstin", "12345", ""},
    };
    for (const FieldCase& c : cases) {
        // A mismatch doesn't stop the loop, so the streamed label and value tell which row failed.
        EXPECT_EQ(qv::FieldValidator::defaultCheck(c.label, c.value).toStdString(), c.message)
            << c.label << " / '" << c.value << "'";
    }
}

}  // namespace
