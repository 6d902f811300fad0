/*
 * Turns one JSON cash-flow row into a CashItem. Debit less credit gives a single signed net, and
 * both the unsigned amount and the direction come from it, so the two cannot disagree. The small
 * readers fall back to 0 or an empty string when a key is absent or of the wrong type.
 */
#include "app/cash/CashItem.h"

#include <QDateTime>

namespace qv {

namespace {

// Accepts JSON integers and nothing else: 500 is read as 500, while 500.0 or "500" counts as 0.
std::int64_t cashItemPaise(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

std::string cashItemText(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::int64_t CashItem::signedAmount(const Json& row) {
    return cashItemPaise(row, "debit_paise") - cashItemPaise(row, "credit_paise");
}

CashItem CashItem::fromRow(const Json& row) {
    const std::int64_t net = signedAmount(row);
    CashItem item;
    item.date = cashItemPaise(row, "transaction_date");
    // A debit of 0 and a credit of 2500 give a net of -2500, kept as amount 2500 with cashIn
    // false; a net of 0 counts as cash in.
    item.amount = net < 0 ? -net : net;
    // An empty lineDescription is still a string and is kept; the voucher's text is used when the
    // key is missing or not a string.
    const auto line = row.find("lineDescription");
    item.description = line != row.end() && line->is_string() ? line->get<std::string>()
                                                               : cashItemText(row, "transactionDescription");
    item.cashIn = net >= 0;
    item.transactionType = cashItemText(row, "transaction_type");
    const auto voucher = row.find("transaction_id");
    // The id must be present and empty to set this flag; a missing or null id leaves it false.
    item.broughtForward = voucher != row.end() && voucher->is_string() && voucher->get_ref<const std::string&>().empty();
    return item;
}

QString CashItem::direction() const { return cashIn ? QStringLiteral("Cash In") : QStringLiteral("Cash Out"); }

QString CashItem::dateText(const QString& pattern) const {
    return QDateTime::fromMSecsSinceEpoch(date).toString(pattern);
}

}  // namespace qv
