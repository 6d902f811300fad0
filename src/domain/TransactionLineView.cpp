#include "domain/TransactionLineView.h"

#include "domain/DocFields.h"
#include "domain/JsonRead.h"

namespace qv {

TransactionLineView TransactionLineView::fromQuery(const Json& row) {
    // Read for their type only: a row shaped otherwise is not a leg of this query.
    DocFields::strictText(row, "transaction_line_id");
    DocFields::strictText(row, "account_id");
    DocFields::nullableStrictText(row, "description");
    TransactionLineView v;
    v.debit = JsonRead::strictInt(row, "debit_paise");
    v.credit = JsonRead::strictInt(row, "credit_paise");
    return v;
}

}  // namespace qv
