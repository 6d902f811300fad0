/*
 * Looks up a document's place of supply, rates and units in tables of known values and appends a
 * text for each one not found. The tables are built once, on first use, from the domain's own
 * value lists, and the unit set is made from known(), so both hold the same labels. The document
 * itself is never changed.
 */
#include "services/returns/ReturnChecks.h"

#include "base/ShortTextHash.h"
#include "domain/CommonUtil.h"
#include "domain/GstRate.h"
#include "domain/StateCode.h"
#include "domain/UnitUQCHelper.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unordered_set>

namespace qv {

namespace {

void note(std::vector<std::string>& problems, const ReturnDocument& doc, const std::string& what) {
    // The whole text is what tells problems apart, so two documents with the same number and the
    // same fault share one line.
    const std::string text = "Document " + doc.docNumber + ": " + what;
    // One line per document and value, however many of its lines share the fault.
    if (std::find(problems.begin(), problems.end(), text) == problems.end()) problems.push_back(text);
}

// The labels a unit is stored under, matched exactly as the strict lookup matches them.
bool knownUnit(const std::string& label) {
    static const std::unordered_set<std::string, ShortTextHash, std::equal_to<>> labels(
        ReturnChecks::known().units.begin(), ReturnChecks::known().units.end());
    return labels.count(label) > 0;
}

}  // namespace

const KnownLineValues& ReturnChecks::known() {
    static const KnownLineValues values = [] {
        KnownLineValues all;
        for (const GstRate rate : GstRate::values()) all.rates.push_back(rate.rate());
        for (const UnitUQC unit : UnitUQC::values()) {
            // A label counts as known only if the strict lookup finds it again.
            if (UnitUQCHelper::tryFromLabel(unit.label())) all.units.emplace_back(unit.label());
        }
        return all;
    }();
    return values;
}

bool ReturnChecks::knownPlaceOfSupply(const std::string& code) {
    static const std::unordered_set<std::string, ShortTextHash, std::equal_to<>> known = [] {
        std::unordered_set<std::string, ShortTextHash, std::equal_to<>> codes = {"96", "97"};  // exports and other territory
        for (const StateCode state : StateCode::values()) {
            char text[16];
            // Codes are compared as two-digit text: state 7 is entered as "07", so "7" is unknown.
            std::snprintf(text, sizeof text, "%02d", state.code());
            codes.insert(text);
        }
        return codes;
    }();
    return known.count(code) > 0;
}

void ReturnChecks::check(const ReturnDocument& doc, std::vector<std::string>& problems) {
    // A missing or empty place of supply is not reported.
    if (doc.placeOfSupply && !doc.placeOfSupply->empty() && !knownPlaceOfSupply(*doc.placeOfSupply)) {
        note(problems, doc, "unknown place of supply \"" + *doc.placeOfSupply + "\"");
    }
    for (const ReturnDocumentLine& line : doc.lines) {
        if (!GstRate::fromRate(line.gstRate)) {
            // The rate is held in hundredths of a percent, so the paise formatter puts the decimal
            // point in the right place: 1800 stands for 18%.
            note(problems, doc, "unknown GST rate " + CommonUtil::paiseToRupees(line.gstRate) + "%");
        }
        if (!knownUnit(line.unit)) note(problems, doc, "unknown unit \"" + line.unit + "\"");
    }
}

}  // namespace qv
