/*
 * Supplies the texts and database reads for a list of one document type in one company. pages()
 * and search() run no query themselves: they return callables that hold their own copies of the
 * type and company, so they can run later without this object.
 */
#include "services/quotations/QuotationListState.h"

#include "db/documents/QuoProformaRepo.h"
#include "domain/TextUtil.h"
#include "services/lists/KeyedPages.h"
#include "services/quotations/QuotationEditor.h"

namespace qv {

QuotationListState::QuotationListState(std::string docType, std::string companyId)
    : docType_(std::move(docType)), companyId_(std::move(companyId)) {}

std::string QuotationListState::label() const { return QuotationEditor::resolveLabel(docType_); }

PageFetch QuotationListState::pages() const {
    return KeyedPages::fetch(
        [docType = docType_, companyId = companyId_](const std::optional<PageKey>& after) {
            std::vector<Json> rows;
            for (const QuoProforma& doc : QuoProformaRepo::getPageAfter(docType, companyId, after))
                rows.push_back(doc.toJson());
            return rows;
        },
        [](const Json& row) {
            // The id joins the date in the key so that documents of the same date still have
            // distinct positions.
            return PageKey{row.value("doc_date", std::int64_t(0)), row.value("quo_proforma_id", "")};
        });
}

std::optional<std::function<std::vector<Json>()>> QuotationListState::search(const std::string& text) const {
    const std::string trimmed(TextUtil::trim(text));
    // Text of blanks only gives no callable at all, rather than a search that finds nothing.
    if (trimmed.empty()) return std::nullopt;
    return [docType = docType_, companyId = companyId_, trimmed] {
        std::vector<Json> rows;
        for (const QuoProforma& doc : QuoProformaRepo::searchQuoProforma(trimmed, docType, companyId))
            rows.push_back(doc.toJson());
        return rows;
    };
}

std::string QuotationListState::cardTitle(const QuoProforma& document) {
    return document.partyName + " (" + document.docNumber.value_or("DRAFT") + ")";
}

std::string QuotationListState::deleteQuestion(const QuoProforma& document) const {
    // Shows the type code, not label(): "Delete QUOTATION #" and the number.
    return "Are you sure you want to Delete " + docType_ + " #" + document.docNumber.value_or("") + "?";
}

}  // namespace qv
