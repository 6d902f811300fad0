// Every document type's number prefix: the company's setting when it holds one, the type's own
// otherwise, so no number is issued bare.
#include "EditorFixture.h"

#include "services/documents/DocumentPrefix.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::test {
namespace {

class DocumentPrefixTest : public EditorFixture {};

TEST_F(DocumentPrefixTest, AnEmptySettingFallsBackToTheTypesOwnPrefix) {
    struct Case {
        const char* docType;
        const char* key;  // empty: the type has no setting
        const char* fallback;
    };
    const Case cases[] = {
        {"SALE", "invoice_prefix", "INV"},          {"PURCHASE", "invoice_bill_prefix", "BIL"},
        {"CREDIT_NOTE", "note_credit_prefix", "CRN"}, {"DEBIT_NOTE", "note_debit_prefix", "DBN"},
        {"DELIVERY_CHALLAN", "dc_prefix", "DC"},    {"SALE_ORDER", "order_so_prefix", "SO"},
        {"PURCHASE_ORDER", "order_po_prefix", "PO"}, {"QUOTATION", "quotation_prefix", "QT"},
        {"PROFORMA_INVOICE", "", "PF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.docType);
        EXPECT_EQ(DocumentPrefix::of(c.docType, ConfigService::instance()), c.fallback) << "no setting stored";
        if (*c.key == '\0') continue;
        setConfig(c.key, "");
        EXPECT_EQ(DocumentPrefix::of(c.docType, ConfigService::instance()), c.fallback) << "an empty setting";
        setConfig(c.key, "ACME");
        EXPECT_EQ(DocumentPrefix::of(c.docType, ConfigService::instance()), "ACME");
    }
    // A proforma reads no setting, not even the quotation's.
    EXPECT_EQ(DocumentPrefix::of("PROFORMA_INVOICE", ConfigService::instance()), "PF");
}

}  // namespace
}  // namespace qv::test
