#pragma once

#include "domain/Company.h"
#include "services/returns/ReturnCard.h"
#include "services/returns/ReturnPeriodChoice.h"
#include "services/returns/ReturnSheets.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// What a return screen shows and does, without widgets: the period (a range of days, or a
// financial year for the annual return), the computation, its sections as cards and the
// exports. A failed computation keeps the earlier result and gives "Failed: " and the reason.
class ReturnScreenState {
public:
    using Money = std::function<std::string(std::int64_t paise)>;

    ReturnScreenState(Company company, std::int64_t nowMs, Money money);
    virtual ~ReturnScreenState() = default;

    // The return's name ("GSTR-1"), which its workbook's folder dialog names.
    virtual std::string name() const = 0;
    // The screen's title, the prompt of a screen with nothing generated yet, and the confirmation
    // of a saved workbook.
    virtual std::string title() const { return name(); }
    virtual std::string prompt() const { return "Select period and click Generate"; }
    virtual std::string savedText(const std::string& path) const { return "Saved to " + path; }
    // Why the chosen dates cannot be computed, or the empty text.
    virtual std::string refusal() const { return period_.refusal(); }
    // True for the annual return, which is asked for by financial year.
    virtual bool byYear() const { return false; }

    ReturnPeriodChoice& period() { return period_; }
    const ReturnPeriodChoice& period() const { return period_; }
    // Start years offered for the annual return, newest first ("FY 2025-2026" ...).
    std::vector<int> years() const;
    int year() const { return year_; }
    void setYear(int startYear) { year_ = startYear; }

    // Computes the return: the empty text on success, else the message to show.
    std::string generate();
    virtual bool hasResult() const = 0;
    virtual std::vector<ReturnCard> cards() const = 0;
    // Documents counted as they stand but naming a value the tax tables do not know.
    virtual std::vector<std::string> problems() const = 0;

    // The workbook of the last result, in `folder`; its path. Failures are AppErrors saying why.
    virtual std::filesystem::path exportWorkbook(const std::filesystem::path& folder,
                                                 const ReturnSheets::Progress& progress) const = 0;

protected:
    const Company& company() const { return company_; }
    std::string money(std::int64_t paise) const { return money_(paise); }
    // Runs the computation for the chosen period of the year `fyId`; throws on failure.
    virtual void compute(const std::string& fyId) = 0;

private:
    Company company_;
    Money money_;
    ReturnPeriodChoice period_;
    int year_;
    int currentYear_;

    std::string fyIdOfChosenYear() const;
};

}  // namespace qv
