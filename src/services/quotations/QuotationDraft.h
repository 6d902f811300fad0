#pragma once

#include "domain/LineItem.h"
#include "domain/QuoProforma.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// Everything saving a quotation or proforma invoice needs, taken from the editor when the save
// starts, so the save can run on a worker while the screen goes on drawing the editor.
struct QuotationDraft {
    QuoProforma record{};
    std::vector<LineItem> lines{};
    std::optional<QuoProforma> stored{};  // the document the editor was opened on
    std::string prefix{};                 // "QT" (or the configured one) or "PF"
    std::string docLabel{};               // "Quotation" or "Proforma Invoice", for the messages
};

}  // namespace qv
