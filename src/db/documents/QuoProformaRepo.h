#pragma once

#include "db/PageKey.h"
#include "db/Txn.h"
#include "domain/QuoProforma.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Quotation and proforma invoice headers. Line items are the callers', written in the same
// transaction. Operations without a Txn run on the shared connection and must not be called
// inside an open transaction.
class QuoProformaRepo {
public:
    // One page (5 rows, page 0 first) of the live documents of the type, all years, newest first.
    static std::vector<QuoProforma> getAllByOffset(const std::string& docType, const std::string& companyId,
                                                   std::int64_t page);
    // The same list paged by key: the 5 live documents of the type after `after` (the first 5
    // when none), newest `doc_date` first, then by id.
    static std::vector<QuoProforma> getPageAfter(const std::string& docType, const std::string& companyId,
                                                 const std::optional<PageKey>& after);
    // Live documents of the type whose number, party name or status contains the text.
    static std::vector<QuoProforma> searchQuoProforma(const std::string& text, const std::string& docType,
                                                      const std::string& companyId);

    // Inserts the document. The caller marks.
    static void addQuoProforma(Txn& txn, const QuoProforma& doc);
    // Rewrites the editable columns of the live row whose stored status is the record's status.
    // The caller marks. A date outside the year of its number is refused first (NumberYear::Refusal).
    static void updateQuoProforma(Txn& txn, const QuoProforma& doc, const std::string& companyId);
    // Soft delete; marks the company. Returns the rows changed (0 or 1).
    static std::int64_t deleteQuoProforma(const std::string& quoProformaId, const std::string& companyId);
};

}  // namespace qv
