#include "services/sync/PushBodyText.h"

namespace qv {

namespace {

std::string textOf(const std::string& value) { return Json(value).dump(); }

}  // namespace

PushBodyText::PushBodyText(const std::string& companyId, const std::string& deviceId)
    : text_("{\"company_id\":" + textOf(companyId) + ",\"device_id\":" + textOf(deviceId) + ",\"changes\":["),
      deviceText_(textOf(deviceId)) {}

void PushBodyText::member(std::string& text, const char* name, const std::string& valueText) {
    text += '"';
    text += name;
    text += "\":";
    text += valueText;
}

void PushBodyText::add(const TableMetaEntry& table, const Json& row) { append(record(table, row)); }

std::string PushBodyText::record(const TableMetaEntry& table, const Json& row) const {
    // Members in the order and with the values of the change record, so the server reads what it
    // always read; a member missing from the row goes as null, as in the record.
    const bool deleted = row.value("is_deleted", Json(0)) == 1;
    std::string text = "{";
    member(text, "table_name", textOf(table.name));
    text += ',';
    member(text, "row_id", row.at(table.primaryKey).dump());
    text += ',';
    member(text, "operation", deleted ? "\"DELETE\"" : "\"UPDATE\"");
    text += ',';
    member(text, "payload", row.dump());
    text += ',';
    member(text, "row_version", row.value("sync_version", Json(nullptr)).dump());
    text += ',';
    member(text, "device_id", deviceText_);
    text += ',';
    member(text, "created_at", row.value("created_at", Json(nullptr)).dump());
    text += ',';
    member(text, "updated_at", row.value("updated_at", Json(nullptr)).dump());
    text += '}';
    return text;
}

void PushBodyText::append(const std::string& record) {
    if (count_ > 0) text_ += ',';
    text_ += record;
    ++count_;
}

bool PushBodyText::fits(const std::string& record, std::size_t maxBytes) const {
    // The separator before the record and the "]}" that closes the body.
    const std::size_t finished = text_.size() + (count_ > 0 ? 1 : 0) + record.size() + 2;
    return finished <= maxBytes;
}

std::string PushBodyText::take() {
    text_ += "]}";
    return std::move(text_);
}

}  // namespace qv
