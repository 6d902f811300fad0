#pragma once

#include "base/Json.h"
#include "db/PageKey.h"
#include "db/Txn.h"
#include "domain/Challan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Delivery challan headers, and the e-way bill rows the server returns for challans, invoices
// and notes. Line items and stock movements are the callers', written in the same transaction.
// Operations without a Txn run on the shared connection and must not be called inside an open
// transaction.
class ChallanRepo {
public:
    // One page (5 rows, page 0 first) of the company's live challans, all years, newest first.
    static std::vector<Challan> getAllByOffset(const std::string& companyId, std::int64_t page);
    // The same list paged by key: the 5 live challans after `after` (the first 5 when none), newest
    // `doc_date` first, then by id.
    static std::vector<Challan> getPageAfter(const std::string& companyId, const std::optional<PageKey>& after);
    // Live challans whose number or party name contains the text.
    static std::vector<Challan> searchChallans(const std::string& text, const std::string& companyId);
    // Whether the challan row exists, deleted or not.
    static bool checkChallanExists(const std::string& docId, const std::string& companyId);

    // Inserts the challan and marks its company; returns the new row's number.
    static std::int64_t insert(Txn& txn, const Challan& challan);
    // Rewrites the stored challan from the record (its id, company, creation time and version
    // aside) after reversing the stock movements it wrote before, so the caller can write the
    // movements of the new lines. Returns the rows changed: 0 when there is no such challan; a
    // deleted one is refused (AppError(DocumentTable::kDeletedElsewhere)). The caller marks. A
    // date outside the year of the challan's number is refused first (NumberYear::Refusal). The
    // row and the reversal are stamped `at`, the instant of the save (saveInstant when none).
    static std::int64_t update(Txn& txn, const Challan& challan, const std::string& companyId,
                               std::optional<std::int64_t> at = std::nullopt);
    // The instant a save of the challan `docId` on this machine takes: now, or just after the
    // latest row an earlier save of it here wrote should the clock have stood still or gone back
    // since. With the machine it names the save, so no two saves of one machine share it.
    static std::int64_t saveInstant(Txn& txn, const std::string& docId, const std::string& companyId);
    // The date a challan of the year `fyId` gives its stock movements: now, held within that year,
    // the year its number belongs to (numbers restart every year). Now when it has no year.
    static std::int64_t stockDate(Txn& txn, const std::optional<std::string>& fyId, const std::string& companyId);
    // Soft delete together with the reversal of its stock movements; marks the company. Returns
    // the rows changed (0 or 1).
    static std::int64_t deleteChallan(const std::string& docId, const std::string& companyId);

    // The newest live e-way bill row of the document, as a column map.
    static std::optional<Json> loadEwaybill(const std::string& docId, const std::string& companyId);
    // Stores the server's row, its transport document of a rail, air or ship movement included; a
    // second row with the same id, or the same number in the company, is refused.
    static void insertEwayBill(const Json& row);
    // Copies status, canexp_at, sync_version and updated_at of the server's reply onto the
    // company's rows with the reply's ewaybill_no.
    static void cancelEwayBill(const std::string& companyId, const Json& reply);
    // Copies the new vehicle, transport document, validity and times of the server's reply onto
    // the company's rows with the reply's ewaybill_no.
    static void updateEWBTransport(const std::string& companyId, const Json& reply);
};

}  // namespace qv
