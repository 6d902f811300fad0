/*
 * Holds the cash book's date window and adjustment form, and turns the window into rows. Paged
 * reads and the full export both come from TransactionRepo::getCashFlow and share one helper that
 * puts the brought-forward line in front, so the two open alike. A page fetch carries its own copy
 * of the window plus a shared record of where each page ended, which lets the next page continue
 * by key. The form side keeps only direction and date; amount and description arrive as text when
 * an entry is built.
 */
#include "services/cash/CashBookState.h"

#include "base/LocalTime.h"
#include "db/ledger/TransactionRepo.h"
#include "db/years/BroughtForward.h"
#include "domain/AmountLimit.h"

#include <QDateTime>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace qv {

namespace {

QDate cashBookDay(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).date(); }

std::int64_t cashBookMidnight(const QDate& day) { return LocalTime::at(day.year(), day.month(), day.day()); }

// The key that starts the page after `rows`.
PageKey cashBookKeyAfter(const Json& last) {
    // Lines of one transaction share its date and id, so the line id is needed to tell where among
    // them a page stopped.
    return PageKey{.date = last.at("transaction_date").get<std::int64_t>(),
                   .id = last.at("transaction_id").get<std::string>(),
                   .lineId = last.at("transaction_line_id").get<std::string>()};
}

// The window opens with the cash its start finds in hand, dated at that start and keyed before
// every leg of it; nothing is shown when none was.
bool cashBookOpenWithBroughtForward(const std::string& companyId, std::int64_t start, std::vector<Json>& rows) {
    // A zero net adds no row and returns false, which page() relies on to know whether its offsets
    // are shifted.
    const BroughtForward carried = BroughtForward::ofCash(companyId, LocalTime::dayStart(start));
    if (carried.net == 0) return false;
    // The sign picks the column: a net of -2500 gives debit 0 and credit 2500. The empty ids
    // belong to no stored transaction.
    rows.insert(rows.begin(), Json{{"transaction_id", ""},
                                   {"transaction_line_id", ""},
                                   {"transaction_date", carried.date},
                                   {"debit_paise", std::max<std::int64_t>(carried.net, 0)},
                                   {"credit_paise", std::max<std::int64_t>(-carried.net, 0)},
                                   {"lineDescription", BroughtForward::kDescription}});
    return true;
}

}  // namespace

CashBookState::CashBookState(std::string companyId, std::int64_t nowMs) : companyId_(std::move(companyId)) {
    resetDates(nowMs);
    resetForm(nowMs);
}

void CashBookState::setWindowStart(const QDate& day) { start_ = cashBookMidnight(day); }

// A picked end is stored as that day's midnight, whereas resetDates() leaves the end at the
// current instant.
void CashBookState::setWindowEnd(const QDate& day) { end_ = cashBookMidnight(day); }

void CashBookState::resetDates(std::int64_t nowMs) {
    start_ = monthStart(nowMs);
    end_ = nowMs;
}

std::int64_t CashBookState::monthStart(std::int64_t ms) {
    const QDate day = cashBookDay(ms);
    return LocalTime::at(day.year(), day.month(), 1);
}

CashBookState::DayRange CashBookState::windowPickerRange(std::int64_t nowMs) {
    const int year = cashBookDay(nowMs).year();
    return {QDate(year - 3, 1, 1), QDate(year + 1, 1, 1)};
}

CashBookState::DayRange CashBookState::entryPickerRange(std::int64_t nowMs) {
    const QDate day = cashBookDay(nowMs);
    const QDate first(day.year(), day.month(), 1);
    // Stepping a month on and a day back finds the last day whatever the month's length: 1
    // February 2024 becomes 1 March, then 29 February.
    return {first, first.addMonths(1).addDays(-1)};
}

PageFetch CashBookState::page() const {
    // The loader asks for pages by offset; each page's last leg is remembered under the offset
    // that follows it, so the next page is read by key.
    // The first page opens with the brought-forward line and keeps to the page size, so the legs
    // behind an offset are one fewer when it was shown.
    struct Keys {
        std::mutex mutex;
        std::map<std::int64_t, PageKey> byOffset;
        int opening = 0;
    };
    // Held by shared pointer so that copies of the returned fetch use the same record of keys. The
    // window is captured by value, so changing the dates later does not affect a fetch already
    // handed out.
    auto keys = std::make_shared<Keys>();
    return [companyId = companyId_, start = start_, end = end_, keys](std::int64_t offset) {
        std::optional<PageKey> after;
        if (offset > 0) {
            std::lock_guard<std::mutex> lock(keys->mutex);
            const auto it = keys->byOffset.find(offset);
            // With no key remembered for this offset, the read falls back to counting rows. If the
            // opening line was shown, offset 10 stands for 9 stored legs, hence the subtraction.
            if (it == keys->byOffset.end())
                return TransactionRepo::getCashFlow(companyId, start, end, kPageSize, int(offset) - keys->opening);
            after = it->second;
        }
        std::vector<Json> rows = TransactionRepo::getCashFlow(companyId, start, end, kPageSize, after);
        if (offset == 0 && cashBookOpenWithBroughtForward(companyId, start, rows)) {
            // A full page of 10 legs becomes 11 rows with the opening line. The leg dropped here
            // is not lost: the key saved below is that of the ninth leg, so the next page begins
            // with the tenth.
            if (std::ssize(rows) > kPageSize) rows.pop_back();
            std::lock_guard<std::mutex> lock(keys->mutex);
            keys->opening = 1;
        }
        if (!rows.empty()) {
            std::lock_guard<std::mutex> lock(keys->mutex);
            // Ten rows at offset 0 are remembered under 10, the offset the loader asks for next.
            // An empty page stores nothing.
            keys->byOffset[offset + std::int64_t(rows.size())] = cashBookKeyAfter(rows.back());
        }
        return rows;
    };
}

std::vector<Json> CashBookState::allLines() const {
    std::vector<Json> rows = TransactionRepo::getCashFlow(companyId_, start_, end_);
    cashBookOpenWithBroughtForward(companyId_, start_, rows);
    return rows;
}

void CashBookState::setEntryDay(const QDate& day) {
    const QDateTime current = QDateTime::fromMSecsSinceEpoch(entryDate_);
    // Only the day changes: an entry at 14:30 moved to the 5th is dated the 5th at 14:30.
    entryDate_ = QDateTime(day, current.time()).toMSecsSinceEpoch();
}

QString CashBookState::amountError(const QString& amountText) {
    if (amountText.isEmpty()) return QString::fromLatin1(kEnterAmount);
    const std::optional<std::string> tooLarge = AmountLimit::rupeesError(amountText.toStdString());
    // An empty string means the amount is accepted.
    return tooLarge ? QString::fromStdString(*tooLarge) : QString();
}

CashAdjustment::Entry CashBookState::entry(const QString& amountText, const QString& description) const {
    return {.companyId = companyId_,
            .cashIn = cashIn_,
            .amountText = amountText.toStdString(),
            .description = description.toStdString(),
            .entryDate = entryDate_};
}

void CashBookState::resetForm(std::int64_t nowMs) {
    cashIn_ = true;
    entryDate_ = nowMs;
}

}  // namespace qv
