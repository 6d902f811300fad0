#pragma once

#include "db/posting/CashAdjustment.h"
#include "services/lists/PageFetch.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <string>

namespace qv {

// The cash-in-hand page's choices apart from its widgets: the date window of the list and its
// pages, the ranges its date pickers offer, and the adjustment form with its check and reset.
class CashBookState {
public:
    static constexpr int kPageSize = 10;
    static constexpr const char* kEnterAmount = "Enter amount";
    static constexpr const char* kAdjusted = "Cash Adjusted Successfully";
    static constexpr const char* kAdjustFailed = "Cash Adjustment Failed";
    static constexpr const char* kAdjustFailedLog = "Error while _saveTransaction Cash In Hand : ";

    struct DayRange {
        QDate first;
        QDate last;
    };

    CashBookState(std::string companyId, std::int64_t nowMs);

    // The window runs from the start day to the end day, both whole local days; it starts as the
    // current month up to now. A start after the end lists nothing.
    std::int64_t windowStart() const { return start_; }
    std::int64_t windowEnd() const { return end_; }
    void setWindowStart(const QDate& day);
    void setWindowEnd(const QDate& day);
    void resetDates(std::int64_t nowMs);
    // Local midnight of the first day of the month holding `ms`.
    static std::int64_t monthStart(std::int64_t ms);

    // The window pickers offer 1 January three years back to 1 January next year; the entry
    // date picker the days of the current month.
    static DayRange windowPickerRange(std::int64_t nowMs);
    static DayRange entryPickerRange(std::int64_t nowMs);

    // The pages of the window in force: 10 lines each, oldest first, each found by the key of the
    // page before it so a deep page costs what the first does. The first line is the cash in hand
    // at the window's start, "Balance brought forward", unless that is nothing. The fetch owns its
    // arguments.
    PageFetch page() const;
    // Every line of the window in force, opening as the pages do, for the export.
    std::vector<Json> allLines() const;

    // The adjustment form.
    bool cashIn() const { return cashIn_; }
    void setCashIn(bool cashIn) { cashIn_ = cashIn; }
    std::int64_t entryDate() const { return entryDate_; }
    // The chosen day at the entry's time of day.
    void setEntryDay(const QDate& day);
    // "Enter amount" for empty text and "Amount is too large" beyond the ceiling: blanks pass here
    // and fail as a zero amount on save.
    static QString amountError(const QString& amountText);
    CashAdjustment::Entry entry(const QString& amountText, const QString& description) const;
    // Back to the start values: "Cash In", dated now (the caller empties the text fields).
    void resetForm(std::int64_t nowMs);

    const std::string& companyId() const { return companyId_; }

private:
    std::string companyId_;
    std::int64_t start_ = 0;
    std::int64_t end_ = 0;
    bool cashIn_ = true;
    std::int64_t entryDate_ = 0;
};

}  // namespace qv
