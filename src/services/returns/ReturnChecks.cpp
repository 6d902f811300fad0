#include "services/returns/ReturnChecks.h"

#include "domain/CommonUtil.h"
#include "domain/GstRate.h"
#include "domain/StateCode.h"
#include "domain/UnitUQCHelper.h"

#include <algorithm>
#include <algorithm>
#include <cstdio>

namespace qv {

namespace {

void note(std::vector<std::string>& problems, const ReturnDocument& doc, const std::string& what) {
    const std::string text = "Document " + doc.docNumber + ": " + what;
    // One line per document and value, however many of its lines share the fault.
    if (std::find(problems.begin(), problems.end(), text) == problems.end()) problems.push_back(text);
}

}  // namespace

bool ReturnChecks::knownPlaceOfSupply(const std::string& code) {
    if (code == "96" || code == "97") return true;  // exports and other territory
    for (const StateCode state : StateCode::values()) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d", state.code());
        if (code == text) return true;
    }
    return false;
}

void ReturnChecks::check(const ReturnDocument& doc, std::vector<std::string>& problems) {
    const std::string place = doc.placeOfSupplyText();
    if (!place.empty() && !knownPlaceOfSupply(place)) note(problems, doc, "unknown place of supply \"" + place + "\"");
    for (const ReturnLine& line : doc.lines) {
        if (!GstRate::fromRate(line.gstRate)) {
            note(problems, doc, "unknown GST rate " + CommonUtil::paiseToRupees(line.gstRate) + "%");
        }
        if (!UnitUQCHelper::tryFromLabel(line.unit)) note(problems, doc, "unknown unit \"" + line.unit + "\"");
    }
}

}  // namespace qv
