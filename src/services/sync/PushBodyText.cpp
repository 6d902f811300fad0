#include "services/sync/PushBodyText.h"

namespace qv {

namespace {

std::string textOf(const std::string& value) { return Json(value).dump(); }

}  // namespace

PushBodyText::PushBodyText(const std::string& companyId, const std::string& deviceId)
    : text_("{\"company_id\":" + textOf(companyId) + ",\"device_id\":" + textOf(deviceId) + ",\"changes\":["),
      deviceText_(textOf(deviceId)) {}

void PushBodyText::member(const char* name, const std::string& valueText) {
    text_ += '"';
    text_ += name;
    text_ += "\":";
    text_ += valueText;
}

void PushBodyText::add(const TableMetaEntry& table, const Json& row) {
    if (count_ > 0) text_ += ',';
    writeRecord(table, row);
    ++count_;
}

bool PushBodyText::addWithin(const TableMetaEntry& table, const Json& row, std::size_t maxBytes,
                             std::size_t& recordBytes) {
    // Written in place and cut off again when it does not fit: a record is a whole row, which a
    // page should not copy once more.
    const std::size_t before = text_.size();
    if (count_ > 0) text_ += ',';
    const std::size_t start = text_.size();
    writeRecord(table, row);
    recordBytes = text_.size() - start;
    // The "]}" that closes the body counts too.
    if (text_.size() + 2 > maxBytes) {
        text_.resize(before);
        return false;
    }
    ++count_;
    return true;
}

void PushBodyText::writeRecord(const TableMetaEntry& table, const Json& row) {
    // Members in the order and with the values of the change record, so the server reads what it
    // always read; a member missing from the row goes as null, as in the record.
    const bool deleted = row.value("is_deleted", Json(0)) == 1;
    text_ += '{';
    member("table_name", textOf(table.name));
    text_ += ',';
    member("row_id", row.at(table.primaryKey).dump());
    text_ += ',';
    member("operation", deleted ? "\"DELETE\"" : "\"UPDATE\"");
    text_ += ',';
    member("payload", row.dump());
    text_ += ',';
    member("row_version", row.value("sync_version", Json(nullptr)).dump());
    text_ += ',';
    member("device_id", deviceText_);
    text_ += ',';
    member("created_at", row.value("created_at", Json(nullptr)).dump());
    text_ += ',';
    member("updated_at", row.value("updated_at", Json(nullptr)).dump());
    text_ += '}';
}

std::string PushBodyText::take() {
    text_ += "]}";
    return std::move(text_);
}

}  // namespace qv
