/*
 * Turns one field of a Json row into the text of a cell, through shown() for the screen and
 * exported() for the files. Both look the field up by the column's key, treat an absent one as
 * null, and let the column's kind or cell type choose the format.
 */
#include "services/reports/ReportCells.h"

#include "domain/CommonUtil.h"
#include "services/settings/ConfigService.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace qv {

namespace {

const Json& valueOf(const Json& row, const std::string& key) {
    // Static, so the reference returned for an absent key stays valid after the call.
    static const Json kNone;
    return row.is_object() && row.contains(key) ? row.at(key) : kNone;
}

std::optional<std::int64_t> paiseOf(const Json& value) {
    if (value.is_number()) return value.get<std::int64_t>();
    return std::nullopt;
}

std::string plainText(const Json& value) {
    if (value.is_null()) return "";
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

std::string ReportCells::date(std::int64_t ms, const std::string& pattern) {
    // Qt converts to local time here, so one instant can fall on different days in different time
    // zones.
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QString::fromStdString(pattern)).toStdString();
}

std::string ReportCells::datePattern() { return ConfigService::instance().getValue("ui_date_format", "yyyy-MM-dd"); }

std::string ReportCells::shown(const ReportColumn& column, const Json& row, const std::string& pattern) {
    const Json& value = valueOf(row, column.key);
    switch (column.kind) {
    case ReportColumn::Kind::Amount:
        // An absent key leaves the cell blank, while a key that holds null still goes to
        // addCurrency without an amount.
        return value.is_null() && !row.contains(column.key) ? "" : ConfigService::instance().addCurrency(paiseOf(value));
    case ReportColumn::Kind::Date:
        return value.is_number() ? date(value.get<std::int64_t>(), pattern) : "";
    default: {
        const std::string text = plainText(value);
        return text.empty() && column.kind == ReportColumn::Kind::Text ? "-" : text;
    }
    }
}

std::string ReportCells::exported(const ReportExportFormat::Column& column, const Json& row, const std::string& pattern) {
    const Json& value = valueOf(row, column.key);
    switch (column.cell) {
    case ReportExportFormat::Cell::Rupees: return CommonUtil::paiseToRupees(paiseOf(value));
    case ReportExportFormat::Cell::Currency: return ConfigService::instance().addCurrency(paiseOf(value));
    case ReportExportFormat::Cell::Date: return value.is_number() ? date(value.get<std::int64_t>(), pattern) : "";
    // A null quantity is written as 0, not as blank text.
    case ReportExportFormat::Cell::Number: return value.is_null() ? "0" : plainText(value);
    case ReportExportFormat::Cell::Text: break;
    }
    return plainText(value);
}

}  // namespace qv
