/*
 * Turns a stored e-way bill, held as JSON, into label and value rows that a document appends to
 * its own meta rows. The separator and the number come first, and the status then decides which
 * further rows follow. Values pass through two tolerant readers, one for text and one for dates,
 * so that an absent key does not throw.
 */
#include "pdf/documents/EwayBillRows.h"

#include "pdf/documents/PdfCells.h"
#include "pdf/layout/PdfGap.h"

namespace qv {
namespace {

// Accepts numbers as well as strings: a distance stored as 120 or as "120" prints as "120 KM".
std::string ewayBillText(const Json& row, const char* key) {
    const auto found = row.find(key);
    if (found == row.end() || found->is_null()) return {};
    if (found->is_string()) return found->get<std::string>();
    return found->dump();
}

// Only a JSON integer counts as a date; a date stored as a string gives nullopt.
std::optional<std::int64_t> ewayBillDate(const Json& row, const char* key) {
    const auto found = row.find(key);
    if (found == row.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<std::int64_t>();
}

}  // namespace

QString EwayBillRows::modeName(const std::string& mode) {
    if (mode == "2") return "Rail";
    if (mode == "3") return "Air";
    if (mode == "4") return "Ship";
    return "Road";
}

std::vector<PdfTable::Row> EwayBillRows::build(const Json& ewaybill, const QString& family,
                                               const std::string& datePattern) {
    const auto text = [&](const char* key) { return QString::fromStdString(ewayBillText(ewaybill, key)); };
    const auto date = [&](const char* key) { return PdfCells::formatEpoch(ewayBillDate(ewaybill, key), datePattern); };
    const auto meta = [&](const QString& label, const QString& value) { return PdfCells::metaRow(label, value, family); };

    std::vector<PdfTable::Row> rows;
    PdfTable::Row separator;
    // Two cells, to match the two columns of the meta table in ClassicPage::headerBlock.
    separator.cells = {PdfGap::vertical(5), PdfGap::vertical(5)};
    separator.height = 5;
    separator.bottomLineWidth = 0.5;
    separator.bottomLineColor = Qt::black;
    rows.push_back(separator);
    rows.push_back(meta("Ewaybill No:", text("ewaybill_no")));

    const std::string status = ewayBillText(ewaybill, "status");
    // Any status other than the two tested here, a missing one included, leaves just the separator
    // and the number.
    if (status == "GENERATED") {
        rows.push_back(meta("Ewaybill Date:", date("ewaybill_date")));
        rows.push_back(meta("Valid Till:", date("valid_upto")));
        const std::string mode = ewayBillText(ewaybill, "transport_mode");
        rows.push_back(meta("Transport mode:", modeName(mode)));
        if (mode == "1") {
            // A road bill shows either its vehicle or its transporter: the vehicle number is
            // printed only when no transporter id is stored.
            if (ewayBillText(ewaybill, "transporter_id").empty()) {
                rows.push_back(meta("Vehicle No:", text("vehicle_no")));
            } else {
                rows.push_back(meta("Transporter Id:", text("transporter_id")));
                rows.push_back(meta("Transporter Name:", text("transporter_name")));
            }
        } else {
            rows.push_back(meta("Trans Doc No:", text("trans_doc_no")));
            rows.push_back(meta("Trans Doc Date:", date("trans_doc_date")));
        }
        rows.push_back(meta("Distance:", text("distance_km") + " KM"));
    } else if (status == "CANCELLED") {
        rows.push_back(PdfCells::metaRowColor(family));
        rows.push_back(meta("Cancelled On:", date("canexp_at")));
    }
    return rows;
}

}  // namespace qv
