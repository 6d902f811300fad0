/*
 * Decides which report rows a FilterState lets through. passes() tests the status and payment
 * choices first, then hands each condition to the text, number or date test its type names. Those
 * tests read row and condition values through the same helpers, so both sides are converted alike
 * before they are compared. Nothing is kept between calls, and rows are only read.
 */
#include "services/reports/FilterEngine.h"

#include "base/LocalTime.h"
#include "db/statements/DayBounds.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>

namespace qv {

namespace {

const Json& fieldOf(const Json& row, const std::string& key) {
    // Static because a reference to it is returned; a missing key and a row that is no object both
    // read as null.
    static const Json kNone;
    return row.is_object() && row.contains(key) ? row.at(key) : kNone;
}

std::string lowerText(const Json& value) {
    std::string text = value.is_null() ? "" : value.is_string() ? value.get<std::string>() : value.dump();
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes of non-ASCII text can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Numeric text counts as a number, so " 12.5 " gives 12.5, while "" and "abc" give nothing.
std::optional<double> numberOf(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    bool ok = false;
    const double number = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

std::optional<std::int64_t> instantOf(const Json& value) {
    // An integer is taken as milliseconds since the epoch, the unit ISO text is converted to
    // below.
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (!value.is_string()) return std::nullopt;
    const QDateTime date = QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs);
    return date.isValid() ? std::optional<std::int64_t>(date.toMSecsSinceEpoch()) : std::nullopt;
}

bool isOneOf(const Json& value, const std::vector<std::string>& chosen) {
    // A row without a value never matches, even if "null" is among the chosen texts. Unlike the
    // text conditions, this match is case-sensitive.
    if (value.is_null()) return false;
    const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    return std::find(chosen.begin(), chosen.end(), text) != chosen.end();
}

bool compare(const std::string& op, double row, double target) {
    if (op == "Equals") return row == target;
    if (op == ">") return row > target;
    if (op == "<") return row < target;
    if (op == ">=") return row >= target;
    if (op == "<=") return row <= target;
    // An unknown operator restricts nothing.
    return true;
}

bool textPasses(const AdvancedFilter& filter, const Json& value) {
    const std::string row = lowerText(value);
    const std::string target = lowerText(filter.value);
    // An empty target is found in every text, so "Contains" without a value keeps each row.
    if (filter.condition == "Contains") return row.find(target) != std::string::npos;
    return filter.condition != "Equals" || row == target;
}

bool numberPasses(const AdvancedFilter& filter, const Json& value) {
    const std::optional<double> row = numberOf(value);
    if (filter.condition == "Range") {
        if (!filter.value.is_array() || filter.value.size() != 2 || !row) return true;
        const std::optional<double> low = numberOf(filter.value[0]);
        const std::optional<double> high = numberOf(filter.value[1]);
        // With bounds "100" and "", a row of 250 passes because the upper side has no limit, and a
        // row of 50 fails.
        return (!low || *row >= *low) && (!high || *row <= *high);
    }
    const std::optional<double> target = numberOf(filter.value);
    if (!target) return true;
    return row && compare(filter.condition, *row, *target);
}

bool datePasses(const AdvancedFilter& filter, const Json& value) {
    const std::optional<std::int64_t> row = instantOf(value);
    // Comes before the condition is looked at, so a row without a date is dropped even when the
    // condition has no value.
    if (!row) return false;
    if (filter.condition == "Range" && filter.value.is_object() && filter.value.contains("start") &&
        filter.value.contains("end")) {
        // A range is picked by day: it runs to the last millisecond of its end day, whatever time
        // the stored end carries.
        return *row >= filter.value.at("start").get<std::int64_t>() &&
               *row <= DayBounds::endOf(filter.value.at("end").get<std::int64_t>());
    }
    if (!filter.value.is_string()) return true;
    const std::optional<std::int64_t> target = instantOf(filter.value);
    if (!target) return false;
    // Compares day starts, so 09:00 and 17:00 of the same local day are equal.
    if (filter.condition == "Equals") return LocalTime::dayStart(*row) == LocalTime::dayStart(*target);
    // A double holds whole numbers exactly up to 2^53, far beyond present-day millisecond times,
    // so the conversion loses nothing.
    return compare(filter.condition, double(*row), double(*target));
}

bool conditionPasses(const AdvancedFilter& filter, const Json& row) {
    const Json& value = fieldOf(row, filter.field);
    if (filter.type == "text") return textPasses(filter, value);
    if (filter.type == "number") return numberPasses(filter, value);
    if (filter.type == "date") return datePasses(filter, value);
    return true;
}

}  // namespace

bool FilterEngine::passes(const Json& row, const FilterState& state, Offered offered) {
    // A choice counts only if it was offered and is not empty; a status left in the state is
    // ignored where statuses are not offered.
    if (offered.status && !state.status.empty() && !isOneOf(fieldOf(row, "status"), state.status)) return false;
    if (offered.payment && !state.payment.empty() && !isOneOf(fieldOf(row, "paymentType"), state.payment)) {
        return false;
    }
    return std::all_of(state.advanced.begin(), state.advanced.end(),
                       [&](const AdvancedFilter& filter) { return conditionPasses(filter, row); });
}

std::vector<Json> FilterEngine::apply(const std::vector<Json>& rows, const FilterState& state, Offered offered) {
    std::vector<Json> passing;
    for (const Json& row : rows) {
        if (passes(row, state, offered)) passing.push_back(row);
    }
    return passing;
}

std::optional<std::vector<std::string>> FilterEngine::distinctStrings(const std::vector<Json>& rows,
                                                                      const std::string& key) {
    std::set<std::string> texts;
    for (const Json& row : rows) {
        const Json& value = fieldOf(row, key);
        // Values that are not text are written out just as isOneOf() does it, so a text picked
        // from this list matches the rows it came from.
        if (!value.is_null()) texts.insert(value.is_string() ? value.get<std::string>() : value.dump());
    }
    if (texts.empty()) return std::nullopt;
    return std::vector<std::string>(texts.begin(), texts.end());
}

}  // namespace qv
