/*
 * Picks the prefix for a document type: the company's own setting when it has text, else a
 * built-in one. The result is never empty, as every type has a fallback.
 */
#include "services/documents/DocumentPrefix.h"

#include "domain/TransactionType.h"
#include "services/settings/ConfigService.h"

namespace qv {

namespace {

struct PrefixSetting {
    const char* key;  // empty: the type has no setting
    const char* fallback;
};

PrefixSetting settingOf(const std::string& docType) {
    if (docType == TransactionType::purchase) return {"invoice_bill_prefix", "BIL"};
    if (docType == TransactionType::deliveryChallan) return {"dc_prefix", "DC"};
    if (docType == TransactionType::quotation) return {"quotation_prefix", "QT"};
    if (docType == TransactionType::proformaInvoice) return {"", "PF"};
    if (docType == TransactionType::saleOrder) return {"order_so_prefix", "SO"};
    if (docType == TransactionType::purchaseOrder) return {"order_po_prefix", "PO"};
    if (docType == TransactionType::debitNote) return {"note_debit_prefix", "DBN"};
    if (docType == TransactionType::creditNote) return {"note_credit_prefix", "CRN"};
    // Any type not named above, an unknown one included, shares the invoice setting.
    return {"invoice_prefix", "INV"};
}

}  // namespace

std::string DocumentPrefix::of(const std::string& docType, const ConfigService& config) {
    const PrefixSetting setting = settingOf(docType);
    // An empty key skips the configuration, so a proforma invoice always gets PF. A setting left
    // empty counts as unset: a quotation then gets QT.
    const std::string value = *setting.key == '\0' ? "" : config.getValue(setting.key, "");
    return value.empty() ? setting.fallback : value;
}

}  // namespace qv
