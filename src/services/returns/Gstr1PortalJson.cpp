/*
 * Turns a computed GSTR-1 result into the portal's JSON text, names the file and puts it on disk.
 * The text is produced in one forward pass: a section method takes its table from the result,
 * groups or sums the documents, and writes straight to the JSON writer, so calls must come in the
 * order the members are to appear. Sections share the result, the writer, a date cache and a
 * scratch list of rates. Grouping works on views and pointers into the result, which must stay
 * unchanged while the text is made. Saving is a separate step that writes a temporary file beside
 * the target and then renames it.
 */
#include "services/returns/Gstr1PortalJson.h"

#include "base/AppError.h"
#include "base/JsonTextWriter.h"
#include "base/LocalTime.h"
#include "base/ShortTextHash.h"
#include "base/Uuid.h"
#include "domain/Company.h"
#include "domain/TransactionType.h"
#include "domain/UnitUQCHelper.h"
#include "services/returns/DocumentDateCache.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {

namespace {

// The month and year of the instant in local time as six digits, since the C library counts months
// from 0 and years from 1900. An instant in April 2024 has tm_mon 3 and tm_year 124 and gives
// "042024".
std::string returnPeriod(std::int64_t ms) {
    const std::tm fields = LocalTime::fields(ms);
    char text[32];
    std::snprintf(text, sizeof text, "%02d%04d", fields.tm_mon + 1, fields.tm_year + 1900);
    return text;
}

// Paise as rupees with two decimals and a leading "-" when negative, as every amount (and every
// rate in hundredths of a percent) is written; into a caller's buffer, since a year's file holds
// hundreds of thousands of them.
class AmountText {
public:
    explicit AmountText(std::int64_t paise) {
        // Negated as unsigned, because the smallest 64-bit value has no positive counterpart and
        // negating it as signed would overflow. -12345 gives 12345 here and "-123.45" in the end;
        // 5 gives "0.05".
        const std::uint64_t abs = paise < 0 ? 0 - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
        char* at = text_;
        if (paise < 0) *at++ = '-';
        // The longest text is a sign, 17 digits, the point and two decimals, 21 characters in all,
        // so the buffer cannot run out and the conversion's error code needs no check.
        at = std::to_chars(at, text_ + sizeof text_, abs / 100).ptr;
        *at++ = '.';
        *at++ = static_cast<char>('0' + abs % 100 / 10);
        *at++ = static_cast<char>('0' + abs % 10);
        size_ = static_cast<std::size_t>(at - text_);
    }
    // Points into this object's own buffer, so the view must not outlive the AmountText it came
    // from.
    std::string_view view() const { return {text_, size_}; }

private:
    char text_[32];
    std::size_t size_ = 0;
};

// One amount member of an item's details: its name and the sum it shows.
struct Figure {
    std::string_view name;
    // A pointer to member, so that one loop can write different selections of the sums for
    // different sections.
    std::int64_t TaxFigures::*sum;
};

// The order of these arrays is the order of the members in the file: here central and state tax
// come before integrated tax, in the note figures after it.
constexpr Figure kInvoiceFigures[] = {{"txval", &TaxFigures::taxable}, {"camt", &TaxFigures::cgst},
                                      {"samt", &TaxFigures::sgst},     {"iamt", &TaxFigures::igst},
                                      {"csamt", &TaxFigures::cess}};
// Also used for the HSN rows, so a change here alters notes and HSN summary alike.
constexpr Figure kNoteFigures[] = {{"txval", &TaxFigures::taxable}, {"iamt", &TaxFigures::igst},
                                   {"camt", &TaxFigures::cgst},     {"samt", &TaxFigures::sgst},
                                   {"csamt", &TaxFigures::cess}};
// No central or state tax: the invoices routed to this table are inter-state.
constexpr Figure kLargeB2cFigures[] = {
    {"txval", &TaxFigures::taxable}, {"iamt", &TaxFigures::igst}, {"csamt", &TaxFigures::cess}};
constexpr Figure kExportFigures[] = {
    {"txval", &TaxFigures::taxable}, {"iamt", &TaxFigures::igst}, {"csamt", &TaxFigures::cess}};

// How a section writes a document's items: which figures, and whether the rate is a number
// (exports) rather than rate text.
struct ItemLayout {
    // Refers to one of the constant arrays above without owning it; a layout made from a temporary
    // array would dangle.
    std::span<const Figure> figures;
    bool rateAsNumber = false;
};

// The documents of a section grouped under a key, groups in the order of their first document,
// documents in list order within a group.
struct Groups {
    // Views of the text the key function returned, in practice text held by the documents or the
    // result, or literals.
    std::vector<std::string_view> keys;
    std::vector<std::size_t> starts;  // one past the last group's end closes the list
    std::vector<const ReturnDocument*> docs;

    // A counting sort in two passes: the first numbers the groups and counts their documents, the
    // second places them. Keys A, B, A give sizes 2 and 1, starts 0, 2, 3, and documents first,
    // third, second. An empty list gives no keys and the single start 0.
    template <typename KeyOf>
    Groups(const std::vector<ReturnDocument>& list, const KeyOf& keyOf) {
        std::unordered_map<std::string_view, std::size_t, ShortTextHash> byKey;
        std::vector<std::size_t> groupOf;
        groupOf.reserve(list.size());
        std::vector<std::size_t> sizes;
        for (const ReturnDocument& doc : list) {
            // The current number of keys is the index a new group will get; for a key already seen
            // the map keeps the old index and adds nothing.
            const auto [found, added] = byKey.try_emplace(keyOf(doc), keys.size());
            if (added) {
                keys.push_back(found->first);
                sizes.push_back(0);
            }
            groupOf.push_back(found->second);
            ++sizes[found->second];
        }
        starts.assign(keys.size() + 1, 0);
        for (std::size_t group = 0; group < keys.size(); ++group) starts[group + 1] = starts[group] + sizes[group];
        docs.resize(list.size());
        // The next free place in each group. The closing entry of the starts is left out because
        // it belongs to no group.
        std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
        for (std::size_t i = 0; i < list.size(); ++i) docs[next[groupOf[i]]++] = &list[i];
    }
};

// Writes one file for one result. It keeps references to both the result and the output text, so
// both must outlive it.
class PortalFile {
public:
    PortalFile(const Gstr1Result& result, std::string& out) : result_(result), json_(out) {}

    // Each key must be followed by exactly one value, which for the sections is the array or
    // object the method called next writes. A section without documents still writes its empty
    // array, so its member is present in the file.
    void write(const std::string& gstin) {
        json_.beginObject();
        json_.key("gstin").string(gstin);
        json_.key("fp").string(returnPeriod(result_.period.fromMs));
        json_.key("gt").real(0.0);
        json_.key("cur_gt").real(0.0);
        json_.key("version").string("GST3.0");
        json_.key("b2b");
        b2b();
        json_.key("b2cl");
        b2cl();
        json_.key("b2cs");
        b2cs();
        json_.key("cdnr");
        cdnr();
        json_.key("cdnur");
        cdnur();
        json_.key("exp");
        exp();
        json_.key("nil");
        nil();
        json_.key("hsn");
        hsn();
        json_.key("doc_issue");
        docIssue();
        json_.endObject();
    }

private:
    const Gstr1Result& result_;
    JsonTextWriter json_;
    // Shared by all sections, so a day met among the invoices is not worked out again for the
    // notes.
    DocumentDateCache dates_;
    std::vector<std::pair<std::int64_t, TaxFigures>> rates_;  // reused from document to document

    // A view into the document, or into the result when the document has no place of supply and
    // the company's own state stands in. A place that is set but empty stays empty.
    std::string_view placeOf(const ReturnDocument& doc) const {
        return doc.placeOfSupply ? std::string_view(*doc.placeOfSupply) : std::string_view(result_.companyStateCode);
    }
    static std::string_view gstinOf(const ReturnDocument& doc) {
        return doc.partyGstin ? std::string_view(*doc.partyGstin) : std::string_view();
    }

    // The temporary text lives until the end of this statement, long enough for the writer's call.
    // Rates pass through here too: 1800 is written as "18.00".
    void amount(std::string_view name, std::int64_t paise) { json_.key(name).string(AmountText(paise).view()); }

    // Writes an array with one object per key, holding the key and the list of its documents. The
    // entry callback must write one complete JSON value per document, as it is called inside the
    // open inner array.
    template <typename KeyOf, typename Entry>
    void grouped(const std::vector<ReturnDocument>& docs, const char* keyName, const char* listName,
                 const KeyOf& keyOf, const Entry& entry) {
        const Groups groups(docs, keyOf);
        json_.beginArray();
        for (std::size_t group = 0; group < groups.keys.size(); ++group) {
            json_.beginObject();
            json_.key(keyName).string(groups.keys[group]);
            json_.key(listName);
            json_.beginArray();
            for (std::size_t i = groups.starts[group]; i < groups.starts[group + 1]; ++i) entry(*groups.docs[i]);
            json_.endArray();
            json_.endObject();
        }
        json_.endArray();
    }

    // A document's filed lines summed per GST rate, rates in the order of their first line.
    // Amounts are the stored, unsigned ones.
    void items(const ReturnDocument& doc, const ItemLayout& layout) {
        // Emptied rather than made anew, so its memory serves the next document; without this the
        // previous document's sums would leak into this one.
        rates_.clear();
        const bool everyLine = Gstr1Result::filesEveryLine(doc);
        // Lines at 18%, 5% and 18% give two items: number 1 at 18.00 with the first and third
        // lines added up, and number 2 at 5.00.
        for (const ReturnDocumentLine& line : doc.lines) {
            if (!Gstr1Result::filedAsItem(everyLine, line)) continue;
            auto found = rates_.begin();
            while (found != rates_.end() && found->first != line.gstRate) ++found;
            // Inserting may move the list, so the iterator is taken again from the insert before
            // the sums are added to it.
            if (found == rates_.end()) found = rates_.insert(rates_.end(), {line.gstRate, TaxFigures{}});
            // The values are matched by position and must follow the field order of TaxFigures.
            found->second += TaxFigures{line.taxable, line.cgst, line.sgst, line.igst, line.cess};
        }
        json_.key("itms");
        json_.beginArray();
        std::int64_t number = 0;
        for (const auto& [rate, sums] : rates_) {
            json_.beginObject();
            json_.key("num").integer(++number);
            json_.key("itm_det");
            json_.beginObject();
            // 1800 becomes the number 18 here, against the text "18.00" in the other branch.
            if (layout.rateAsNumber) {
                json_.key("rt").real(static_cast<double>(rate) / 100.0);
            } else {
                amount("rt", rate);
            }
            for (const Figure& figure : layout.figures) amount(figure.name, sums.*figure.sum);
            json_.endObject();
            json_.endObject();
        }
        json_.endArray();
    }

    // The members shared by B2B, B2CL and export invoices; the caller has already opened the
    // object and closes it after adding its own.
    void invoiceHead(const ReturnDocument& doc) {
        json_.key("inum").string(doc.docNumber);
        json_.key("idt").string(dates_.text(doc.docDate));
        amount("val", doc.invoiceValue());
    }

    void b2b() {
        grouped(result_.b2b, "ctin", "inv", gstinOf, [this](const ReturnDocument& doc) {
            json_.beginObject();
            invoiceHead(doc);
            json_.key("pos").string(placeOf(doc));
            json_.key("rchrg").string("N");
            json_.key("inv_typ").string("R");
            items(doc, {kInvoiceFigures});
            json_.endObject();
        });
    }

    void b2cl() {
        // The state is the group's key, so the invoices inside do not repeat it.
        grouped(result_.b2cl, "pos", "inv", [this](const ReturnDocument& doc) { return placeOf(doc); },
                [this](const ReturnDocument& doc) {
                    json_.beginObject();
                    invoiceHead(doc);
                    items(doc, {kLargeB2cFigures});
                    json_.endObject();
                });
    }

    // State-wise totals per rate; a credit note's lines lower them.
    void b2cs() {
        struct Key {
            std::string_view place;
            std::int64_t rate;
            bool operator==(const Key&) const = default;
        };
        // Multiplying by a large odd number spreads the few small rate values over the whole hash
        // before they are mixed with the place, so that one state's rates do not crowd together.
        struct KeyHash {
            std::size_t operator()(const Key& key) const {
                return ShortTextHash()(key.place) ^ (static_cast<std::size_t>(key.rate) * 0x9E3779B97F4A7C15ULL);
            }
        };
        // The map only finds a total's index; the totals sit in a vector, so the rows come out in
        // order of first appearance and not in the map's arbitrary order.
        std::unordered_map<Key, std::size_t, KeyHash> byKey;
        std::vector<std::pair<Key, TaxFigures>> totals;
        for (const ReturnDocument& doc : result_.b2cs) {
            const bool everyLine = Gstr1Result::filesEveryLine(doc);
            for (const ReturnDocumentLine& line : doc.lines) {
                if (!Gstr1Result::filedAsItem(everyLine, line)) continue;
                const auto [found, added] = byKey.try_emplace(Key{placeOf(doc), line.gstRate}, totals.size());
                if (added) totals.push_back({found->first, TaxFigures{}});
                // The stored amounts are unsigned, so the document's sign decides the direction. A
                // sale of 10000 paise and a note of 2500 with sign -1, in the same state and at
                // the same rate, leave 7500, written "75.00". Where notes outweigh sales the row
                // is negative, and a row that nets to zero is still written.
                totals[found->second].second += TaxFigures{doc.sign * line.taxable, doc.sign * line.cgst,
                                                           doc.sign * line.sgst, doc.sign * line.igst,
                                                           doc.sign * line.cess};
            }
        }
        json_.beginArray();
        for (const auto& [key, sums] : totals) {
            json_.beginObject();
            json_.key("pos").string(key.place);
            amount("rt", key.rate);
            amount("txval", sums.taxable);
            amount("iamt", sums.igst);
            amount("camt", sums.cgst);
            amount("samt", sums.sgst);
            amount("csamt", sums.cess);
            json_.endObject();
        }
        json_.endArray();
    }

    // Writes one note for either note table. Without a type the "typ" member is left out
    // altogether, as for registered parties.
    void note(const ReturnDocument& doc, const char* type = nullptr) {
        json_.beginObject();
        if (type) json_.key("typ").string(type);
        json_.key("nt_num").string(doc.docNumber);
        json_.key("nt_dt").string(dates_.text(doc.docDate));
        json_.key("ntty").string(doc.docType == TransactionType::debitNote ? "D" : "C");
        // The direction of a note is told by "ntty", so its value is written without a sign, in
        // line with the unsigned amounts of its items.
        amount("val", std::llabs(doc.invoiceValue()));
        items(doc, {kNoteFigures});
        json_.endObject();
    }

    void cdnr() {
        grouped(result_.cdnr, "ctin", "nt", gstinOf, [this](const ReturnDocument& doc) { note(doc); });
    }

    void cdnur() {
        json_.beginArray();
        // A flat list, not grouped by party: each note carries its own type instead.
        for (const ReturnDocument& doc : result_.cdnur) note(doc, noteType(doc));
        json_.endArray();
    }

    // An export is under bond (without payment) when it carries no IGST.
    static bool paidExport(const ReturnDocument& doc) { return doc.igstAmount != 0; }
    // Notes that are not exports reach this table either because they name a large inter-state
    // invoice to an unregistered party or because they are such a large supply themselves, so
    // "B2CL" covers the rest.
    static const char* noteType(const ReturnDocument& doc) {
        if (!Gstr1Result::isExport(doc)) return "B2CL";
        return paidExport(doc) ? "EXPWP" : "EXPWOP";
    }

    void exp() {
        // At most two groups, and the one whose export comes first in the list leads. The keys are
        // literals, so their views stay valid.
        grouped(result_.exports, "exp_typ", "inv",
                [](const ReturnDocument& doc) { return std::string_view(paidExport(doc) ? "WPAY" : "WOPAY"); },
                [this](const ReturnDocument& doc) {
                    json_.beginObject();
                    invoiceHead(doc);
                    items(doc, {kExportFigures, true});
                    json_.endObject();
                });
    }

    void nil() {
        json_.beginObject();
        json_.key("inv");
        json_.beginArray();
        // Buckets without a positive amount have been dropped by then; one that is kept shows all
        // three amounts, zeros included.
        for (const NilBucket& bucket : result_.nilRated()) {
            json_.beginObject();
            json_.key("sply_ty").string(bucket.supplyType);
            amount("nil_amt", bucket.nil);
            amount("expt_amt", bucket.exempt);
            amount("ngsup_amt", bucket.nonGst);
            json_.endObject();
        }
        json_.endArray();
        json_.endObject();
    }

    // The portal's unit code; a unit the tables do not know stays as stored (the return names it
    // among its problems).
    static std::string_view uqcOf(const std::string& unit) {
        const auto known = UnitUQCHelper::tryFromLabel(unit);
        return known ? std::string_view(known->uqc()) : std::string_view(unit);
    }

    void hsn() {
        json_.beginObject();
        json_.key("data");
        json_.beginArray();
        std::int64_t number = 0;
        for (const HsnEntry& entry : result_.hsn) {
            const TaxFigures& sums = entry.figures;
            json_.beginObject();
            json_.key("num").integer(++number);
            json_.key("hsn_sc").string(entry.hsn);
            json_.key("desc").string("");
            json_.key("uqc").string(uqcOf(entry.unit));
            json_.key("qty").string(entry.quantity.toString());
            // The row's total value, taxable amount plus all four taxes: 100000 paise with 9000
            // each of central and state tax gives "1180.00".
            amount("val", sums.taxable + sums.igst + sums.sgst + sums.cgst + sums.cess);
            for (const Figure& figure : kNoteFigures) amount(figure.name, sums.*figure.sum);
            json_.endObject();
        }
        json_.endArray();
        json_.endObject();
    }

    // The issued count must already include the cancelled documents, because the net figure is
    // found by subtracting them.
    void docRow(std::int64_t number, const char* type, std::int64_t issued, std::int64_t cancelled) {
        json_.beginObject();
        json_.key("doc_num").integer(number);
        json_.key("doc_typ").string(type);
        json_.key("num").integer(issued);
        json_.key("cancel").integer(cancelled);
        json_.key("net_issue").integer(issued - cancelled);
        json_.endObject();
    }

    // Net issued is what was issued less what was cancelled.
    void docIssue() {
        const Gstr1Result::DocSummary& counts = result_.docSummary;
        json_.beginObject();
        json_.key("doc_det");
        json_.beginArray();
        // The summary counts cancelled invoices apart from the issued ones, so they are added back
        // first: 98 and 2 give 100 issued, 2 cancelled, 98 net.
        docRow(1, "INV", counts.invoicesIssued + counts.cancelledInvoices, counts.cancelledInvoices);
        docRow(2, "CRN", counts.creditNotes, 0);
        docRow(3, "DBN", counts.debitNotes, 0);
        json_.endArray();
        json_.endObject();
    }
};

// Room for the whole text at once: a little more than an invoice with a few rates takes, so a
// year's text is not copied over and over as it grows.
std::size_t expectedSize(const Gstr1Result& result) {
    // The b2cs documents are not counted, since they are merged into rows per state and rate
    // instead of being written one by one. The figure is only a reservation; a longer text still
    // fits by growing.
    const std::size_t documents = result.b2b.size() + result.b2cl.size() + result.exports.size() +
                                  result.cdnr.size() + result.cdnur.size();
    return 4096 + documents * 1024 + result.hsn.size() * 400;
}

}  // namespace

// Needs a result that kept its documents' lines, as Gstr1Computation::compute gives; without them
// the items and the state-wise totals would come out empty.
std::string Gstr1PortalJson::text(const Gstr1Result& result, const Company& company) {
    const std::string gstin = company.gstin.value_or("");
    if (gstin.empty()) throw AppError("Company GSTN not found");
    std::string out;
    out.reserve(expectedSize(result));
    PortalFile(result, out).write(gstin);
    return out;
}

// The end of the period must lie inside its last month, as the first instant of the next month
// would name that month. April to June 2024 ends in "_042024_to_062024.json". A missing GSTIN is
// not refused here but leaves its place in the name empty.
std::string Gstr1PortalJson::fileName(const Gstr1Result& result, const Company& company) {
    const std::string from = returnPeriod(result.period.fromMs);
    const std::string to = returnPeriod(result.period.toMs);
    return "GSTR1_" + company.gstin.value_or("") + "_" + from + (to == from ? "" : "_to_" + to) + ".json";
}

std::filesystem::path Gstr1PortalJson::save(const std::string& text, const std::filesystem::path& folder,
                                            const std::string& fileName) {
    const std::filesystem::path target = folder / fileName;
    std::filesystem::path part = target;
    // In the target's own folder, so that the rename stays within one file system, and with a
    // random part in the name so that two saves at once do not write to the same file.
    part += "." + Uuid::v4().substr(0, 8) + ".part";
    // Removes the partial file and returns the error for the caller to throw. A failed removal is
    // ignored so that it does not hide the real reason.
    const auto fail = [&](const std::string& why) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        return AppError("Could not write " + target.string() + ": " + why);
    };
    {
        // Binary mode keeps line ends as they are in the text on every platform. The enclosing
        // block ends the stream's life before the rename, which Windows may refuse for an open
        // file.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) throw fail("the file could not be created");
        out << text;
        // Closed by hand because buffered text may reach the disk only now; a full disk would then
        // show here, while the destructor would swallow the failure.
        out.close();
        if (!out) throw fail("the disk refused the text");
    }
    std::error_code ec;
    // Until this step a file already under the target name is untouched. The error code form lets
    // a failure pass through the same clean-up and AppError as the others.
    std::filesystem::rename(part, target, ec);
    if (ec) throw fail(ec.message());
    return target;
}

}  // namespace qv
