/*
 * Keeps the filters of the transaction list, fetches its pages and prepares the texts and totals
 * shown for them. page() freezes the current filters into a fetch function, which reads vouchers
 * from the repository and returns them as JSON rows made by toRow(). fromRow() turns such a row
 * back into a view, which totalsOf() uses to sum the loaded rows by tone. The day filters are held
 * as local midnights and widened to full days only when a page function is made.
 */
#include "services/payments/TransactionListState.h"

#include "base/AppError.h"
#include "base/LocalTime.h"
#include "domain/TransactionType.h"
#include "db/PageKey.h"
#include "db/ledger/TransactionRepo.h"
#include "domain/CheckedMoney.h"
#include "domain/TextUtil.h"
#include "services/settings/ConfigService.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace qv {

namespace {

// Where each page of one list starts: the key of the last voucher before it, by row offset. A
// page whose key is unknown (never the case while pages load in order) falls back to its offset.
struct TransactionListPageKeys {
    // Copies of one page function share this map, so both reading and writing it take the lock.
    std::mutex mutex;
    std::map<std::int64_t, PageKey> byOffset;

    std::optional<PageKey> at(std::int64_t offset) {
        std::lock_guard lock(mutex);
        const auto found = byOffset.find(offset);
        return found == byOffset.end() ? std::nullopt : std::optional<PageKey>(found->second);
    }
    void remember(std::int64_t offset, PageKey key) {
        std::lock_guard lock(mutex);
        // Loading the same page again replaces the key, so the following page continues from the
        // rows seen last.
        byOffset[offset] = std::move(key);
    }
};

// Takes the next day's midnight less one millisecond instead of adding 24 hours, so a day
// lengthened or shortened by a clock change is still covered to its end. For 31 January it asks
// for day 32, which LocalTime::at has to carry over into 1 February.
std::int64_t transactionListDayEnd(std::int64_t ms) {
    const std::tm day = LocalTime::fields(ms);
    return LocalTime::at(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday + 1) - 1;
}

}  // namespace

TransactionListState::TransactionListState(std::string companyId, std::int64_t nowMs)
    : companyId_(std::move(companyId)) {
    // The list opens on the current month so far: on 15 March the range runs from 1 March to 15
    // March. The tm fields count years from 1900 and months from 0, hence the additions.
    const std::tm today = LocalTime::fields(nowMs);
    fromDay_ = LocalTime::at(today.tm_year + 1900, today.tm_mon + 1, 1);
    toDay_ = LocalTime::dayStart(nowMs);
}

std::vector<std::pair<QString, std::optional<TransactionType>>> TransactionListState::typeChoices() {
    // The first choice carries no type, which is what page() passes on when the list is not
    // narrowed to one.
    std::vector<std::pair<QString, std::optional<TransactionType>>> out{{QStringLiteral("All"), std::nullopt}};
    for (TransactionType type : TransactionType::values()) {
        out.emplace_back(QString::fromUtf8(type.label().data(), qsizetype(type.label().size())), type);
    }
    return out;
}

void TransactionListState::setSearch(const QString& text) {
    search_ = std::string(TextUtil::trim(text.toStdString()));
}

void TransactionListState::setFromDay(std::int64_t ms) { fromDay_ = LocalTime::dayStart(ms); }

void TransactionListState::setToDay(std::int64_t ms) { toDay_ = LocalTime::dayStart(ms); }

std::int64_t TransactionListState::startBound() const { return LocalTime::dayStart(fromDay_); }

// toDay_ is a midnight, so using it directly would cut off the vouchers entered later on the last
// day.
std::int64_t TransactionListState::endBound() const { return transactionListDayEnd(toDay_); }

// The filters are copied into the returned function, so a later change of search, type or days
// does not affect it; the list needs a new call to page(), which also starts with an empty key
// map.
PageFetch TransactionListState::page(const std::optional<std::string>& fyId) const {
    auto keys = std::make_shared<TransactionListPageKeys>();
    return [keys, fyId, companyId = companyId_, type = type_, start = startBound(), end = endBound(),
            search = search_](std::int64_t offset) {
        if (!fyId || fyId->empty()) throw AppError("No financial year selected");
        // Offset 0 has no preceding voucher, so the first page is read with an empty key rather
        // than by offset.
        const std::optional<PageKey> after = offset > 0 ? keys->at(offset) : std::nullopt;
        const std::vector<TransactionView> views =
            offset > 0 && !after
                ? TransactionRepo::getAllWithLines(companyId, type, start, *fyId, int(offset), search, end)
                : TransactionRepo::getAllWithLines(companyId, type, start, *fyId, after, search, end);
        // An empty page has no last voucher to take a key from, so nothing is remembered for it.
        if (!views.empty()) {
            // The key is filed under the offset where the next page begins: 50 rows read from
            // offset 100 store the last one's date and id under 150.
            keys->remember(offset + std::int64_t(views.size()), PageKey{views.back().date, views.back().transactionId});
        }
        std::vector<Json> rows;
        rows.reserve(views.size());
        for (const TransactionView& view : views) rows.push_back(toRow(view));
        return rows;
    };
}

// The key names must stay the same as those fromRow() reads. Absent optional texts are written as
// null, and of each line only the debit and credit are kept.
Json TransactionListState::toRow(const TransactionView& view) {
    Json lines = Json::array();
    for (const TransactionLineView& line : view.lines) lines.push_back(Json{{"debit", line.debit}, {"credit", line.credit}});
    return Json{{"transaction_id", view.transactionId},
                {"voucher_no", view.voucherNo},
                {"party_name", view.partyName ? Json(*view.partyName) : Json(nullptr)},
                {"transaction_type", view.type},
                {"description", view.description ? Json(*view.description) : Json(nullptr)},
                {"transaction_date", view.date},
                {"payment_mode", view.paymentMode ? Json(*view.paymentMode) : Json(nullptr)},
                {"lines", std::move(lines)}};
}

TransactionView TransactionListState::fromRow(const Json& row) {
    TransactionView view;
    view.transactionId = row.value("transaction_id", "");
    view.voucherNo = row.value("voucher_no", "");
    // Only a real string fills an optional text, so the null written by toRow() comes back as no
    // value.
    if (row.contains("party_name") && row["party_name"].is_string()) view.partyName = row["party_name"].get<std::string>();
    view.type = row.value("transaction_type", "Unknown");
    if (row.contains("description") && row["description"].is_string())
        view.description = row["description"].get<std::string>();
    view.date = row.value("transaction_date", std::int64_t(0));
    if (row.contains("payment_mode") && row["payment_mode"].is_string())
        view.paymentMode = row["payment_mode"].get<std::string>();
    for (const Json& line : row.value("lines", Json::array())) {
        view.lines.push_back(TransactionLineView{line.value("debit", std::int64_t(0)), line.value("credit", std::int64_t(0))});
    }
    return view;
}

// Covers just the rows passed in, adding each voucher's credit total to the sum of its tone;
// vouchers of other types are skipped.
TransactionListState::Totals TransactionListState::totalsOf(const std::vector<Json>& rows) {
    CheckedMoney::Sum received, paid, expenses;
    try {
        for (const Json& row : rows) {
            const TransactionView view = fromRow(row);
            switch (toneOf(view.type)) {
                case Tone::received: received += view.creditTotal(); break;
                case Tone::paid: paid += view.creditTotal(); break;
                case Tone::expense: expenses += view.creditTotal(); break;
                case Tone::other: break;
            }
        }
    } catch (const AppError& e) {
        // A fresh result carries the error alone, so sums reached before the failure are not shown
        // as totals.
        Totals failed;
        failed.error = e.what();
        return failed;
    }
    return {received.value(), paid.value(), expenses.value()};
}

// A voucher's amount is its largest single line, not a sum: a debit of 50000 against credits of
// 30000 and 20000 gives 50000. A line counts by its debit when that is at least 1, otherwise by
// its credit, and a voucher without lines gives 0.
std::int64_t TransactionListState::voucherAmount(const TransactionView& view) {
    std::int64_t largest = 0;
    for (const TransactionLineView& line : view.lines) largest = std::max(largest, line.debit >= 1 ? line.debit : line.credit);
    return largest;
}

TransactionListState::Tone TransactionListState::toneOf(const std::string& typeCode) {
    if (typeCode == TransactionType(TransactionType::paymentReceived).code()) return Tone::received;
    if (typeCode == TransactionType(TransactionType::paymentOut).code()) return Tone::paid;
    if (typeCode == TransactionType(TransactionType::expenses).code()) return Tone::expense;
    return Tone::other;
}

QString TransactionListState::title(const TransactionView& view) {
    return QString::fromStdString(view.voucherNo) + QStringLiteral(" (") + QString::fromStdString(TransactionType::words(view.type)) +
           QLatin1Char(')');
}

QString TransactionListState::details(const TransactionView& view) {
    QString out;
    if (view.partyName && !view.partyName->empty()) {
        out = QStringLiteral("Party: ") + QString::fromStdString(*view.partyName) + QStringLiteral("    ");
    }
    return out + QStringLiteral("Date: ") + formatDate(view.date);
}

QString TransactionListState::descriptionLine(const TransactionView& view) {
    if (!view.description || view.description->empty()) return {};
    return QStringLiteral("Desc: ") + QString::fromStdString(*view.description);
}

QString TransactionListState::formatDate(std::int64_t ms) {
    // The C locale keeps day and month names in English whatever the system language, while the
    // pattern comes from the settings.
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(ms),
                                 QString::fromStdString(ConfigService::instance().formatter()));
}

}  // namespace qv
