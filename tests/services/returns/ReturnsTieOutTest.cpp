// The returns tied out against the ledgers of random books: what GSTR-1 reports as sold and
// taxed is what the sales and GST output accounts moved, GSTR-3B's credit is what the GST input
// account moved, and the annual return is the sum of its twelve months.
#include "books/BookDocuments.h"
#include "books/SyntheticBooks.h"
#include "db/TestDatabase.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "db/documents/DocumentLines.h"
#include "db/ledger/AccountCacheService.h"
#include "db/posting/CreditDebitNoteProvider.h"
#include "domain/CreditDebitNote.h"
#include "domain/Company.h"
#include "domain/documents/ReturnLine.h"
#include "services/returns/Gstr1Computation.h"
#include "services/returns/Gstr2Computation.h"
#include "services/returns/Gstr3BComputation.h"
#include "services/returns/Gstr9Computation.h"
#include "services/returns/Gstr1PortalJson.h"
#include "services/returns/HsnSummary.h"
#include "services/returns/LeastLawfulCash.h"
#include "services/returns/ReturnBook.h"
#include "services/returns/ReturnPeriods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <map>
#include <stdexcept>

namespace qv {
namespace {

constexpr int kBooksYear = 2024;

struct Books {
    test::TestDatabase files;
    BooksSummary summary;
    Company company;

    explicit Books(std::uint64_t seed) {
        summary = SyntheticBooks(seed).generate(160);
        company = Company::fromJson(
            files.db().query("SELECT * FROM company WHERE company_id = ?", Json::array({summary.companyId})).at(0));
    }

    ReturnPeriod month(int index) const {  // 0 = April
        const int calendarMonth = (3 + index) % 12 + 1;
        return ReturnPeriods::month(summary.companyId, summary.fyId, calendarMonth >= 4 ? kBooksYear : kBooksYear + 1,
                                    calendarMonth);
    }
    // Posted sale documents of the period whose place of supply is abroad (notes that only adjust
    // a value, without lines or tax, carry nothing to file).
    std::int64_t exportsIn(const ReturnPeriod& period, const std::string& table) {
        const std::string side =
            table == "invoice" ? "doc_type = 'SALE' AND is_cancelled = 0"
                               : "base_doc_type = 'SALE' AND (cgst_paise + sgst_paise + igst_paise + cess_paise <> 0"
                                 " OR EXISTS (SELECT 1 FROM line_item l WHERE l.doc_id = d.doc_id AND l.is_deleted = 0))";
        return files.db()
            .queryOne("SELECT COUNT(*) AS n FROM " + table + " d WHERE company_id = ? AND fy_id = ? AND " + side +
                          " AND status = 'POSTED' AND is_deleted = 0 AND place_of_supply = '96'"
                          " AND doc_date BETWEEN ? AND ?",
                      Json::array({period.companyId, period.fyId, period.fromMs, period.toMs}))
            ->at("n")
            .get<std::int64_t>();
    }

    ReturnPeriod year() const { return ReturnPeriods::financialYear(summary.companyId, summary.fyId, kBooksYear); }

    // Posted sale documents of the period in `table` of `type`, as the books hold them.
    std::int64_t issued(const ReturnPeriod& period, const std::string& table, const std::string& type) {
        const std::string typeColumn = table == "invoice" ? "doc_type" : "base_doc_type = 'SALE' AND doc_type";
        return files.db()
            .queryOne("SELECT COUNT(*) AS n FROM " + table + " WHERE company_id = ? AND " + typeColumn +
                          " = ? AND status = 'POSTED' AND is_deleted = 0 AND doc_date BETWEEN ? AND ?",
                      Json::array({period.companyId, type, period.fromMs, period.toMs}))
            ->at("n")
            .get<std::int64_t>();
    }

    // Credits less debits of the account with this code over the period's vouchers.
    std::int64_t movement(const std::string& accountCode, const ReturnPeriod& period) {
        const auto row = files.db().queryOne(
            "SELECT COALESCE(SUM(l.credit_paise - l.debit_paise), 0) AS moved FROM transaction_line l "
            "JOIN transactions t ON t.transaction_id = l.transaction_id JOIN account a ON a.account_id = l.account_id "
            "WHERE a.company_id = ? AND a.account_code = ? AND t.is_deleted = 0 AND l.is_deleted = 0 "
            "AND t.transaction_date BETWEEN ? AND ?",
            Json::array({period.companyId, accountCode, period.fromMs, period.toMs}));
        return row->at("moved").get<std::int64_t>();
    }
};

// The tables' figures: an invoice's lines outside the tax are in the nil buckets instead, unless
// it is an export.
TaxFigures tablesOf(const Gstr1Result& result) {
    TaxFigures sum;
    for (const auto* table : {&result.b2b, &result.b2cl, &result.b2cs, &result.exports, &result.cdnr, &result.cdnur}) {
        for (const ReturnDocument& doc : *table) {
            sum.add(doc);
            if (!doc.isNote && !Gstr1Result::isExport(doc)) sum.taxable -= doc.outsideTaxValue();
        }
    }
    return sum;
}

// Table 3.1(a) and (b) as the documents net them: exports (and notes to exporters) zero-rated,
// the rest with their taxed lines' value.
std::pair<TaxFigures, TaxFigures> outwardNetOf(const Gstr1Result& result) {
    TaxFigures taxable, zeroRated;
    for (const auto* table : {&result.b2b, &result.b2cl, &result.b2cs, &result.exports, &result.cdnr, &result.cdnur}) {
        for (const ReturnDocument& doc : *table) {
            if (Gstr1Result::isExport(doc)) {
                zeroRated.add(doc);
            } else {
                taxable += TaxFigures{doc.taxedValue(), doc.cgst(), doc.sgst(), doc.igst(), doc.cess()};
            }
        }
    }
    return {taxable, zeroRated};
}

// A figure of table 3.1 as it is filed: below zero it shows 0.
TaxFigures filed(const TaxFigures& net) {
    const auto shown = [](std::int64_t figure) { return std::max<std::int64_t>(figure, 0); };
    return {shown(net.taxable), shown(net.cgst), shown(net.sgst), shown(net.igst), shown(net.cess)};
}

// "1234.50" as paise.
std::int64_t paiseOf(const Json& text) {
    std::string digits = text.get<std::string>();
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    return std::stoll(digits);
}

std::int64_t itemsTaxable(const Json& entry, int sign = 1) {
    std::int64_t sum = 0;
    for (const Json& item : entry.at("itms")) sum += sign * paiseOf(item.at("itm_det").at("txval"));
    return sum;
}

// What the portal file says was supplied: its sections (notes with their sign) plus its nil
// section, against its HSN summary; and the places of supply its sections name.
struct FiledFigures {
    std::int64_t sections = 0;
    std::int64_t hsn = 0;
    std::int64_t exportInvoices = 0;
    std::int64_t exportNotes = 0;
    std::int64_t exportPlacesElsewhere = 0;

    explicit FiledFigures(const Json& file) {
        for (const char* section : {"b2b", "b2cl"}) {
            for (const Json& group : file.at(section)) {
                for (const Json& inv : group.at("inv")) {
                    sections += itemsTaxable(inv);
                    exportPlacesElsewhere += inv.value("pos", "") == "96" || group.value("pos", "") == "96";
                }
            }
        }
        for (const Json& row : file.at("b2cs")) {
            sections += paiseOf(row.at("txval"));
            exportPlacesElsewhere += row.at("pos") == "96";
        }
        for (const Json& group : file.at("exp")) {
            for (const Json& inv : group.at("inv")) {
                sections += itemsTaxable(inv);
                ++exportInvoices;
            }
        }
        const auto notes = [&](const Json& note) {
            sections += itemsTaxable(note, note.at("ntty") == "C" ? -1 : 1);
            exportNotes += note.value("typ", "").rfind("EXP", 0) == 0;
        };
        for (const Json& group : file.at("cdnr")) {
            for (const Json& note : group.at("nt")) notes(note);
        }
        for (const Json& note : file.at("cdnur")) notes(note);
        for (const Json& row : file.at("nil").at("inv")) {
            sections += paiseOf(row.at("nil_amt")) + paiseOf(row.at("expt_amt")) + paiseOf(row.at("ngsup_amt"));
        }
        for (const Json& row : file.at("hsn").at("data")) hsn += paiseOf(row.at("txval"));
    }
};

// The month asks `shown`, the tax its table 3.1 shows as the documents net it. Cash is paid on a
// head only when no credit that could pay it is left, and it is the least the law allows with
// the credit the month had (its own and what earlier months left) and that tax less the negative
// liability earlier months left; `tax` is the month's tax as its documents net (a head possibly
// below zero).
void expectLawfulSetOff(const Gstr3BResult& summary, const TaxHeads& tax, const TaxHeads& shown) {
    const auto positive = [](std::int64_t value) { return std::max<std::int64_t>(value, 0); };
    TaxHeads credit = summary.creditBroughtForward;
    credit += summary.netItc;
    EXPECT_EQ(summary.taxPayable, shown);
    EXPECT_EQ(summary.cashPayable.total(),
              test::LeastLawfulCash::of(shown - summary.negativeLiabilityBroughtForward, credit));
    const std::int64_t unused = positive(credit.igst) + positive(credit.cgst) + positive(credit.sgst) +
                                positive(credit.cess) - summary.itcUtilised.total();
    const std::int64_t unusedGst = unused - (positive(credit.cess) - summary.itcUtilised.cess);
    EXPECT_GE(unusedGst, 0);
    EXPECT_EQ(unused, summary.creditCarriedForward.total());
    if (summary.cashPayable.igst > 0) {
        EXPECT_EQ(unusedGst, 0);
    }
    if (summary.cashPayable.cgst > 0) {
        EXPECT_LE(unusedGst, positive(credit.sgst));
    }
    if (summary.cashPayable.sgst > 0) {
        EXPECT_LE(unusedGst, positive(credit.cgst));
    }
    // Cash is the tax less the negative liability and the credit, what a head gave back added,
    // what lies unused not taken and what still nets below zero carried on.
    EXPECT_EQ(summary.cashPayable.total(), tax.total() - summary.negativeLiabilityBroughtForward.total() +
                                               summary.negativeLiabilityCarriedForward.total() - credit.total() +
                                               unused);
}

// The notes' lines outside the tax (other than exporters'), which GSTR-3B puts with the nil value.
std::int64_t notesOutsideTax(const Gstr1Result& result) {
    std::int64_t sum = 0;
    for (const auto* table : {&result.b2cs, &result.cdnr, &result.cdnur}) {
        for (const ReturnDocument& doc : *table) {
            if (doc.isNote && !Gstr1Result::isExport(doc)) sum += doc.outsideTaxValue();
        }
    }
    return sum;
}

// Table 3.1(c) and (e) as the documents net them: the invoices' lines outside the tax (the nil
// buckets) and the notes' (other than exporters').
std::pair<std::int64_t, std::int64_t> nilExemptAndNonGstNetOf(const Gstr1Result& result) {
    std::int64_t nilExempt = 0, nonGst = 0;
    for (const NilBucket& bucket : result.nilBuckets) {
        nilExempt += bucket.nil + bucket.exempt;
        nonGst += bucket.nonGst;
    }
    for (const auto* table : {&result.b2cs, &result.cdnr, &result.cdnur}) {
        for (const ReturnDocument& doc : *table) {
            if (!doc.isNote || Gstr1Result::isExport(doc)) continue;
            nilExempt += doc.sign * (doc.nilAmount + doc.exemptAmount);
            nonGst += doc.sign * doc.nonGstAmount;
        }
    }
    return {nilExempt, nonGst};
}

TaxFigures hsnOf(const std::vector<HsnEntry>& entries) {
    TaxFigures sum;
    for (const HsnEntry& entry : entries) sum += entry.figures;
    return sum;
}

std::map<std::pair<std::string, std::string>, std::pair<std::string, TaxFigures>> byCodeAndUnit(
    const std::vector<HsnEntry>& entries) {
    std::map<std::pair<std::string, std::string>, std::pair<std::string, TaxFigures>> out;
    for (const HsnEntry& entry : entries) out[{entry.hsn, entry.unit}] = {entry.quantity.toString(), entry.figures};
    return out;
}

// Gives back whole sale invoices of the months before `month`, newest first, by credit notes
// dated in it and posted as the note editor posts returns, until the notes take back more tax on
// some head than the month's own sales charged: the month then nets below zero on that head.
void returnMoreThanSold(Books& books, const ReturnPeriod& month) {
    const TaxHeads sold = TaxHeads::of(tablesOf(Gstr1Computation::compute(books.company, month)));
    const std::vector<Json> invoices = books.files.db().query(
        "SELECT i.*, p.account_id, p.party_type FROM invoice i JOIN party p ON p.party_id = i.party_id"
        " WHERE i.company_id = ? AND i.fy_id = ? AND i.doc_type = 'SALE' AND i.status = 'POSTED'"
        " AND i.is_deleted = 0 AND i.is_cancelled = 0 AND i.doc_date < ? ORDER BY i.doc_date DESC",
        Json::array({month.companyId, month.fyId, month.fromMs}));
    AccountCacheService::instance().load(month.companyId);
    TaxHeads returned;
    for (const Json& invoice : invoices) {
        if (returned.igst > sold.igst || returned.cgst > sold.cgst) break;
        const std::string invoiceId = invoice.at("doc_id").get<std::string>();
        const bool interState = invoice.at("igst_paise").get<std::int64_t>() > 0;
        std::vector<LineItem> lines;
        for (const Json& row : books.files.db().query("SELECT * FROM line_item WHERE doc_id = ? AND is_deleted = 0",
                                                      Json::array({invoiceId}))) {
            const LineItem line = LineItem::fromJson(row);
            lines.push_back(ReturnLine::make(line, line.quantity, line.unitPricePaise, interState, month.companyId));
        }
        CreditDebitNote fields = CreditDebitNote::fromJson(invoice);
        fields.docId = "return-" + invoiceId;
        fields.docNumber = "CN/RETURN-" + invoiceId;
        fields.docType = "CREDIT_NOTE";
        fields.baseDocType = "SALE";
        fields.referenceNo = invoice.at("doc_number").get<std::string>();
        fields.docDate = fields.dueDate = month.fromMs + 86'400'000LL * 20;
        BookDocuments::storeTotals(fields, BookDocuments::totals(lines, interState));
        fields.paymentPaise = 0;
        fields.status = "POSTED";
        fields.isReturn = 1;
        const CreditDebitNote note = CreditDebitNote::create(fields);
        books.files.db().inTransaction([&](Txn& txn) {
            CreditDebitNoteRepo::addReturn(txn, note);
            DocumentLines::insertLineItems(txn, note.docId, note.docType, lines);
            CreditDebitNoteProvider().handleNoteEvent(month.companyId, month.fyId, *note.referenceNo, true, note, lines,
                                                      invoice.at("account_id").get<std::string>(),
                                                      invoice.at("party_type").get<std::string>(), note.docType, txn);
        });
        returned += TaxHeads{note.igstPaise, note.cgstPaise, note.sgstPaise, note.cessPaise};
    }
}

// The negative liability statement kept from the documents, head by head: what a month's rows
// of 3.1 net below zero is added, and the month's tax on the head (what its rows show, and what
// returns beyond the head's credit make tax) takes from it first.
class NegativeLiabilityStatement {
public:
    const TaxHeads& balance() const { return balance_; }

    // Enters a month whose rows (a) and (b) net `taxable` and `zeroRated` with `credit` to pay
    // them; returns what the month used.
    TaxHeads enter(const TaxHeads& taxable, const TaxHeads& zeroRated, const TaxHeads& credit) {
        return {enter(balance_.igst, taxable.igst, zeroRated.igst, credit.igst),
                enter(balance_.cgst, taxable.cgst, zeroRated.cgst, credit.cgst),
                enter(balance_.sgst, taxable.sgst, zeroRated.sgst, credit.sgst),
                enter(balance_.cess, taxable.cess, zeroRated.cess, credit.cess)};
    }

private:
    TaxHeads balance_;

    static std::int64_t positive(std::int64_t value) { return std::max<std::int64_t>(value, 0); }
    // One head: `owed` is its balance.
    static std::int64_t enter(std::int64_t& owed, std::int64_t taxable, std::int64_t zeroRated, std::int64_t credit) {
        const std::int64_t used = std::min(owed, positive(taxable) + positive(zeroRated) + positive(-credit));
        owed += positive(-taxable) + positive(-zeroRated) - used;
        return used;
    }
};

class ReturnsTieOutTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(ReturnsTieOutTest, ReturnsEqualTheLedgersAndTheYearEqualsItsMonths) {
    Books books(GetParam());
    // December's returns outweigh its sales, so January begins with negative liability.
    returnMoreThanSold(books, books.month(8));
    std::int64_t exported = 0, notes = 0, nilRated = 0;
    TaxFigures outwardOfMonths;
    TaxHeads creditOfMonths, askedOfMonths;
    std::int64_t nilOfMonths = 0, interStateOfMonths = 0;
    HsnSummary hsnOfMonths;
    // The credit and negative liability each month leaves are the next one's; the books begin
    // in April.
    CarriedForward carried;
    NegativeLiabilityStatement owed;
    int monthsCarrying = 0, monthsOwingLess = 0;
    for (int index = 0; index < 12; ++index) {
        const ReturnPeriod month = books.month(index);
        const Gstr1Result outward = Gstr1Computation::compute(books.company, month);
        const Gstr2Result inward = Gstr2Computation::compute(month);
        const Gstr3BResult summary = Gstr3BComputation::from(outward, inward, carried);
        SCOPED_TRACE("month " + std::to_string(index));
        EXPECT_TRUE(outward.problems.empty());

        EXPECT_EQ(outward.summary.totalTaxable, books.movement("SALE", month));
        EXPECT_EQ(outward.summary.totalTax, books.movement("GST_OUTPUT", month));
        const TaxFigures tables = tablesOf(outward);
        std::int64_t nil = 0;
        for (const NilBucket& bucket : outward.nilBuckets) nil += bucket.total();
        EXPECT_EQ(tables.taxable + nil, outward.summary.totalTaxable);
        EXPECT_EQ(tables.tax(), outward.summary.totalTax);
        const TaxFigures hsn = hsnOf(outward.hsn);
        EXPECT_EQ(hsn.taxable, tables.taxable + nil);
        EXPECT_EQ(hsn.cgst, tables.cgst);
        EXPECT_EQ(hsn.sgst, tables.sgst);
        EXPECT_EQ(hsn.igst, tables.igst);
        EXPECT_EQ(hsn.cess, tables.cess);

        // Section 6 asks what 3.1 shows as the documents net it, less the negative liability the
        // statement kept from them lets the month use.
        const auto [taxableNet, zeroRatedNet] = outwardNetOf(outward);
        TaxHeads shown = TaxHeads::of(filed(taxableNet));
        shown += TaxHeads::of(filed(zeroRatedNet));
        TaxHeads credit = carried.credit;
        credit += summary.netItc;
        EXPECT_EQ(summary.negativeLiabilityBroughtForward, owed.balance());
        const TaxHeads liabilityUsed = owed.enter(TaxHeads::of(taxableNet), TaxHeads::of(zeroRatedNet), credit);
        EXPECT_EQ(summary.negativeLiabilityUsed, liabilityUsed);
        EXPECT_EQ(summary.negativeLiabilityCarriedForward, owed.balance());
        askedOfMonths += shown - liabilityUsed;

        // GSTR-3B computed on its own is the one made from the full returns.
        const Gstr3BResult summed = Gstr3BComputation::compute(books.company, month);
        EXPECT_EQ(summed.taxableOutward, summary.taxableOutward);
        EXPECT_EQ(summed.zeroRatedOutward, summary.zeroRatedOutward);
        EXPECT_EQ(summed.nilExempt, summary.nilExempt);
        EXPECT_EQ(summed.nonGst, summary.nonGst);
        EXPECT_EQ(summed.netItc, summary.netItc);
        EXPECT_EQ(summed.nilRatedInward, summary.nilRatedInward);
        EXPECT_EQ(summed.creditBroughtForward, carried.credit);
        EXPECT_EQ(summed.negativeLiabilityBroughtForward, carried.negativeLiability);
        EXPECT_EQ(summed.cashPayable, summary.cashPayable);
        EXPECT_EQ(summed.creditCarriedForward, summary.creditCarriedForward);
        EXPECT_EQ(summed.negativeLiabilityCarriedForward, summary.negativeLiabilityCarriedForward);
        monthsCarrying += carried.credit.total() > 0;
        monthsOwingLess += carried.negativeLiability.total() > 0;
        carried = {summary.creditCarriedForward, summary.negativeLiabilityCarriedForward};
        EXPECT_EQ(summed.interStateUnregistered.size(), summary.interStateUnregistered.size());
        const auto [nilExemptNet, nonGstNet] = nilExemptAndNonGstNetOf(outward);
        EXPECT_EQ(nilExemptNet + nonGstNet, nil + notesOutsideTax(outward));
        EXPECT_EQ(summary.nilExempt, std::max<std::int64_t>(nilExemptNet, 0));
        EXPECT_EQ(summary.nonGst, std::max<std::int64_t>(nonGstNet, 0));
        expectLawfulSetOff(summary, TaxHeads::of(tables), shown);

        // 3.1 files the documents' net, a figure below zero as 0; the net is the ledger's.
        EXPECT_EQ(summary.taxableOutward, filed(taxableNet));
        EXPECT_EQ(summary.zeroRatedOutward, filed(zeroRatedNet));
        EXPECT_EQ(taxableNet.tax() + zeroRatedNet.tax(), books.movement("GST_OUTPUT", month));
        EXPECT_EQ(summary.netItc.total(), -books.movement("GST_INPUT", month));
        EXPECT_EQ(summary.netItc.total(), inward.summary.totalItc());

        // The document summary is every sale invoice and note issued.
        EXPECT_EQ(outward.docSummary.invoicesIssued + outward.docSummary.cancelledInvoices,
                  books.issued(month, "invoice", "SALE"));
        EXPECT_EQ(outward.docSummary.creditNotes, books.issued(month, "credit_debit_note", "CREDIT_NOTE"));
        EXPECT_EQ(outward.docSummary.debitNotes, books.issued(month, "credit_debit_note", "DEBIT_NOTE"));

        exported += static_cast<std::int64_t>(outward.exports.size());
        notes += outward.docSummary.creditNotes + static_cast<std::int64_t>(inward.cdn.size());
        nilRated += nil;
        outwardOfMonths += taxableNet;
        outwardOfMonths += zeroRatedNet;
        nilOfMonths += nilExemptNet + nonGstNet;
        interStateOfMonths += static_cast<std::int64_t>(summary.interStateUnregistered.size());

        // The portal file adds up as the return does, and files exports only as exports.
        const FiledFigures filed(Json::parse(Gstr1PortalJson::text(outward, books.company)));
        EXPECT_EQ(filed.sections, filed.hsn);
        EXPECT_EQ(filed.hsn, hsn.taxable);
        EXPECT_EQ(filed.exportPlacesElsewhere, 0);
        EXPECT_EQ(filed.exportInvoices, books.exportsIn(month, "invoice"));
        EXPECT_EQ(filed.exportNotes, books.exportsIn(month, "credit_debit_note"));
        creditOfMonths += summary.netItc;
        for (const HsnEntry& entry : outward.hsn) hsnOfMonths.add(entry);
    }
    // The books held what the tie-out is about.
    EXPECT_GT(exported, 0);
    EXPECT_GT(notes, 0);
    EXPECT_GT(nilRated, 0);
    EXPECT_GT(interStateOfMonths, 0);
    EXPECT_GT(monthsCarrying, 0);
    EXPECT_GT(monthsOwingLess, 0);

    const Gstr9Result annual = Gstr9Computation::compute(books.company, kBooksYear, books.summary.fyId);
    EXPECT_EQ(annual.partII, outwardOfMonths);
    EXPECT_EQ(annual.nilExemptNonGst, nilOfMonths);
    EXPECT_EQ(annual.partIII, creditOfMonths);
    EXPECT_EQ(annual.partIV, askedOfMonths);
    // Nothing is carried into April, so part IV is part II's tax and what March carries out.
    TaxHeads declaredAndCarried = TaxHeads::of(annual.partII);
    declaredAndCarried += owed.balance();
    EXPECT_EQ(annual.partIV, declaredAndCarried);
    EXPECT_EQ(byCodeAndUnit(annual.partVI), byCodeAndUnit(hsnOfMonths.take()));
    EXPECT_EQ(annual.partII.tax(), books.movement("GST_OUTPUT", books.year()));
    EXPECT_EQ(annual.partI.financialYear, "FY 2024-2025");
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReturnsTieOutTest, ::testing::Values(11u, 2024u, 777u));

// Two years of books: each year's annual return declares in Part V what the next year's returns
// amended of its invoices (the notes to 30 November naming them), and nothing of the year
// before's sales; the last year has no next year yet.
TEST(ReturnsTieOutTwoYearsTest, EachYearsPartVIsTheNextYearsNotesOnItsInvoices) {
    test::TestDatabase files;
    const BooksSummary summary = SyntheticBooks(7).generate(240, {}, 2);
    const Company company = Company::fromJson(
        files.db().query("SELECT * FROM company WHERE company_id = ?", Json::array({summary.companyId})).at(0));
    // The notes of `nextFy` dated to 30 November of its first calendar year that name an invoice
    // filed in `fy`: by its id, or by its number when the note is of the invoice's own year.
    const auto notesOn = [&](const std::string& fy, const std::string& nextFy, int nextStartYear,
                             const std::string& side, const std::string& type) {
        const auto row = files.db().queryOne(
            "SELECT COALESCE(SUM(n.taxable_amount_paise), 0) AS taxable, COALESCE(SUM(n.cgst_paise), 0) AS cgst,"
            " COALESCE(SUM(n.sgst_paise), 0) AS sgst, COALESCE(SUM(n.igst_paise), 0) AS igst,"
            " COALESCE(SUM(n.cess_paise), 0) AS cess FROM credit_debit_note n JOIN invoice i"
            " ON i.company_id = n.company_id AND i.doc_type = n.base_doc_type"
            " AND (i.doc_id = n.reference_no OR (i.doc_number = n.reference_no AND i.fy_id = n.fy_id))"
            " WHERE n.company_id = ? AND n.base_doc_type = ? AND n.doc_type = ? AND n.status = 'POSTED'"
            " AND n.is_deleted = 0 AND n.fy_id = ? AND n.doc_date < ? AND i.fy_id = ?",
            Json::array({summary.companyId, side, type, nextFy, LocalTime::at(nextStartYear, 12, 1), fy}));
        return TaxFigures{row->at("taxable").get<std::int64_t>(), row->at("cgst").get<std::int64_t>(),
                          row->at("sgst").get<std::int64_t>(), row->at("igst").get<std::int64_t>(),
                          row->at("cess").get<std::int64_t>()};
    };
    ASSERT_FALSE(summary.previousFyId.empty());
    const Gstr9Result first = Gstr9Computation::compute(company, kBooksYear, summary.previousFyId);
    const Gstr9Result last = Gstr9Computation::compute(company, kBooksYear + 1, summary.fyId);
    const TaxFigures credited = notesOn(summary.previousFyId, summary.fyId, kBooksYear + 1, "SALE", "CREDIT_NOTE");
    EXPECT_GT(credited.taxable, 0);
    EXPECT_EQ(first.partV.creditNotes, credited);
    EXPECT_EQ(first.partV.debitNotes, notesOn(summary.previousFyId, summary.fyId, kBooksYear + 1, "SALE", "DEBIT_NOTE"));
    EXPECT_EQ(first.partV.itcReversed,
              notesOn(summary.previousFyId, summary.fyId, kBooksYear + 1, "PURCHASE", "DEBIT_NOTE").tax());
    EXPECT_EQ(last.partV.creditNotes, TaxFigures{});
    EXPECT_EQ(last.partV.debitNotes, TaxFigures{});
    EXPECT_EQ(last.partV.itcReversed, 0);
}

// A note that only adjusts the price of an invoice to a registered party, with the GST of that
// price on its header and no lines, posted against the latest such invoice of the period.
std::string postPriceNote(Books& books, const ReturnPeriod& month, const std::string& side) {
    const auto found = books.files.db()
                             .queryOne("SELECT i.*, p.account_id, p.party_type FROM invoice i JOIN party p"
                                       " ON p.party_id = i.party_id WHERE i.company_id = ? AND i.doc_type = ?"
                                       " AND i.party_gstin IS NOT NULL AND i.doc_date BETWEEN ? AND ?"
                                       " ORDER BY i.doc_date DESC LIMIT 1",
                                       Json::array({month.companyId, side, month.fromMs, month.toMs}));
    if (!found) throw std::runtime_error("no " + side + " invoice to a registered party");
    const Json& invoice = *found;
    const bool sale = side == "SALE";
    const bool interState = invoice.at("igst_paise").get<std::int64_t>() > 0;
    // The invoice's parties, place of supply and date, as the note editor copies them.
    CreditDebitNote fields = CreditDebitNote::fromJson(invoice);
    fields.docId = "price-" + side;
    fields.cgstPaise = fields.sgstPaise = fields.igstPaise = fields.cessPaise = 0;
    fields.discountPaise = fields.roundOffPaise = fields.paymentPaise = 0;
    fields.docNumber = sale ? "CN/PRICE-1" : "DN/PRICE-1";
    fields.docType = sale ? "CREDIT_NOTE" : "DEBIT_NOTE";
    fields.baseDocType = side;
    fields.referenceNo = invoice.at("doc_number").get<std::string>();
    fields.subtotalPaise = fields.taxableAmountPaise = 40000;
    if (interState) {
        fields.igstPaise = 7200;
    } else {
        fields.cgstPaise = fields.sgstPaise = 3600;
    }
    fields.grandTotalPaise = fields.payableAmountPaise = 47200;
    fields.status = "POSTED";
    fields.isReturn = 0;
    const CreditDebitNote note = CreditDebitNote::create(fields);
    AccountCacheService::instance().load(month.companyId);
    books.files.db().inTransaction([&](Txn& txn) {
        CreditDebitNoteRepo::addReturn(txn, note);
        CreditDebitNoteProvider().handleNoteEvent(month.companyId, month.fyId, *note.referenceNo, false, note, {},
                                                  invoice.at("account_id").get<std::string>(),
                                                  invoice.at("party_type").get<std::string>(), note.docType, txn);
    });
    return *note.docNumber;
}

bool holds(const std::vector<ReturnDocument>& docs, const std::string& number) {
    return std::any_of(docs.begin(), docs.end(), [&](const ReturnDocument& doc) { return doc.docNumber == number; });
}

// The price notes' GST leaves the output tax and the input credit, in the ledgers and in the
// returns alike.
TEST(ReturnsTieOutPriceNotesTest, PriceNotesWithGstTakeItBackInTheLedgersAndTheReturns) {
    Books books(11);
    const ReturnPeriod month = books.year();
    const std::int64_t outputBefore = books.movement("GST_OUTPUT", month);
    const std::int64_t inputBefore = books.movement("GST_INPUT", month);
    const std::string credit = postPriceNote(books, month, "SALE");
    const std::string debit = postPriceNote(books, month, "PURCHASE");

    EXPECT_EQ(books.movement("GST_OUTPUT", month), outputBefore - 7200);
    EXPECT_EQ(books.movement("GST_INPUT", month), inputBefore + 7200);
    const Gstr1Result outward = Gstr1Computation::compute(books.company, month);
    const Gstr2Result inward = Gstr2Computation::compute(month);
    const Gstr3BResult summary = Gstr3BComputation::from(outward, inward);
    EXPECT_TRUE(holds(outward.cdnr, credit));
    EXPECT_TRUE(holds(inward.cdn, debit));
    EXPECT_EQ(summary.taxableOutward.tax() + summary.zeroRatedOutward.tax(), books.movement("GST_OUTPUT", month));
    EXPECT_EQ(summary.netItc.total(), -books.movement("GST_INPUT", month));
}

// A book worked by hand, May 2024, the company in Maharashtra (27):
//   INV1  registered, in the state: 1,000,000 at 18% and a nil-rated line of 400,000
//   INV2  registered, Karnataka: 5,000,000 at 18% (IGST 900,000)
//   INV3  unregistered, Karnataka, small: 3,000,000 at 18% (IGST 540,000)
//   INV4  export with payment: 2,000,000 at 18% (IGST 360,000)
//   INV5  unregistered, in the state: 400,000 at 18% with cess 10,000
//   CN1   credit note on INV1: 100,000 at 18%
//   PB1   purchase in the state: 3,000,000 at 18% (credit 270,000 + 270,000)
//   DN1   return of part of PB1: 200,000 at 18%
// Payable: IGST 1,800,000, CGST and SGST 117,000 each, cess 10,000; credit CGST and SGST 252,000
// each. CGST and SGST credit pay their own heads and then 135,000 each of IGST, so IGST in cash
// is 1,530,000.
class ReturnsTieOutHandBookTest : public ::testing::Test {
protected:
    test::ReturnBook book;

    ReturnsTieOutHandBookTest() {
        using Book = test::ReturnBook;
        const std::string local = "27AABCL0001A1Z1";
        book.add(Book::sale({Book::line(1'000'000), Book::line(400'000, 0)}, local));
        book.add(Book::sale({Book::line(5'000'000, 1800, true)}, std::string(Book::kRegistered), "29"));
        book.add(Book::sale({Book::line(3'000'000, 1800, true)}, std::nullopt, "29"));
        book.add(Book::sale({Book::line(2'000'000, 1800, true)}, std::nullopt, "96"));
        Book::Line cessed = Book::line(400'000);
        cessed.cess = 10'000;
        book.add(Book::sale({cessed}));
        book.add(Book::note("CREDIT_NOTE", "SALE", {Book::line(100'000)}, local));
        book.add(Book::purchase({Book::line(3'000'000)}));
        book.add(Book::note("DEBIT_NOTE", "PURCHASE", {Book::line(200'000)}, std::string("27AABS0001A1Z1")));
    }
    static ReturnPeriod may() { return ReturnPeriods::month(test::ReturnBook::kCompany, test::ReturnBook::kYear, 2024, 5); }
};

TEST_F(ReturnsTieOutHandBookTest, EveryFigureIsWhatAPreparerFiles) {
    const Gstr3BResult r = Gstr3BComputation::compute(book.company, may());
    ASSERT_EQ(r.interStateUnregistered.size(), 1u);
    const InterStateSupply& karnataka = r.interStateUnregistered[0];
    const std::vector<std::tuple<const char*, std::int64_t, std::int64_t>> figures = {
        {"3.1(a) taxable", r.taxableOutward.taxable, 9'300'000},
        {"3.1(a) IGST", r.taxableOutward.igst, 1'440'000},
        {"3.1(a) CGST", r.taxableOutward.cgst, 117'000},
        {"3.1(a) SGST", r.taxableOutward.sgst, 117'000},
        {"3.1(a) cess", r.taxableOutward.cess, 10'000},
        {"3.1(b) taxable", r.zeroRatedOutward.taxable, 2'000'000},
        {"3.1(b) IGST", r.zeroRatedOutward.igst, 360'000},
        {"3.1(c)", r.nilExempt, 400'000},
        {"3.1(e)", r.nonGst, 0},
        {"3.2 Karnataka taxable", karnataka.unregistered, 3'000'000},
        {"3.2 Karnataka IGST", karnataka.igst, 540'000},
        {"4 net CGST", r.netItc.cgst, 252'000},
        {"4 net SGST", r.netItc.sgst, 252'000},
        {"6 payable IGST", r.taxPayable.igst, 1'800'000},
        {"6 cash IGST", r.cashPayable.igst, 1'530'000},
        {"6 cash CGST", r.cashPayable.cgst, 0},
        {"6 cash SGST", r.cashPayable.sgst, 0},
        {"6 cash cess", r.cashPayable.cess, 10'000},
        {"6 credit used against IGST", r.itcUtilised.igst, 270'000},
    };
    for (const auto& [what, actual, expected] : figures) EXPECT_EQ(actual, expected) << what;
    EXPECT_EQ(karnataka.placeOfSupply, "29");
}

// A month of the book: April to December 2024, January to March 2025.
ReturnPeriod bookMonth(int month) {
    return ReturnPeriods::month(test::ReturnBook::kCompany, test::ReturnBook::kYear, month >= 4 ? 2024 : 2025, month);
}

// The book's months from `first` to `last` as one span.
ReturnPeriod bookMonths(int first, int last) {
    ReturnPeriod span = bookMonth(first);
    span.toMs = bookMonth(last).toMs;
    return span;
}

// A month of the year after the book's, read in that year.
ReturnPeriod nextYearMonth(int month) {
    return ReturnPeriods::month(test::ReturnBook::kCompany, test::ReturnBook::kNextYear, month >= 4 ? 2025 : 2026,
                                month);
}

// The days a case's return covers: a bare month of the book, or any period.
struct CaseDays {
    CaseDays(int month) : period(bookMonth(month)) {}  // NOLINT(google-explicit-constructor): reads best in a table
    CaseDays(ReturnPeriod days) : period(std::move(days)) {}  // NOLINT(google-explicit-constructor)
    ReturnPeriod period;
};

// Small books, each showing one rule of the returns: its documents, its days and the figures it
// must give.
struct RuleCase {
    const char* what;
    std::vector<test::ReturnBook::Doc> docs;
    CaseDays days;
    std::function<std::vector<std::pair<std::int64_t, std::int64_t>>(const Gstr1Result&, const Gstr3BResult&)> figures;
};

test::ReturnBook::Doc on(test::ReturnBook::Doc doc, int month, int dayOfMonth = 10) {
    doc.date = test::ReturnBook::day(month, dayOfMonth);
    return doc;
}

// A document of the year after the book's.
test::ReturnBook::Doc nextYear(test::ReturnBook::Doc doc, int month, int dayOfMonth = 10) {
    doc.date = test::ReturnBook::day(month, dayOfMonth, month >= 4 ? 2025 : 2026);
    doc.fyId = test::ReturnBook::kNextYear;
    return doc;
}

test::ReturnBook::Doc numbered(test::ReturnBook::Doc doc, const std::string& number,
                               std::optional<std::string> reference = std::nullopt) {
    doc.number = number;
    doc.reference = std::move(reference);
    return doc;
}

test::ReturnBook::Line ofCategory(std::int64_t taxable, const char* category) {
    test::ReturnBook::Line line = test::ReturnBook::line(taxable, 0);
    line.category = category;
    return line;
}

std::int64_t size(const std::vector<ReturnDocument>& docs) { return static_cast<std::int64_t>(docs.size()); }

// How many of the problems say `what`.
std::int64_t naming(const std::vector<std::string>& problems, const std::string& what) {
    return std::count_if(problems.begin(), problems.end(),
                         [&](const std::string& problem) { return problem.find(what) != std::string::npos; });
}

TEST(ReturnsTieOutRulesTest, EachRuleOnASmallBook) {
    using Book = test::ReturnBook;
    const std::string supplier = "27AABS0001A1Z1";
    const auto large = [](std::int64_t payable, int month) {
        Book::Doc doc = on(Book::sale({Book::line(100'000, 1800, true)}, std::nullopt, "29"), month);
        doc.payable = payable;
        return doc;
    };
    // 2,62,500.00 rupees to an unregistered buyer in Delhi in June (B2CL), and a July credit note
    // on half of it.
    Book::Doc delhiSale = on(Book::sale({Book::line(25'000'000, 500, true)}, std::nullopt, "07"), 6);
    delhiSale.number = "INV/DELHI";
    Book::Doc delhiNote = on(Book::note("CREDIT_NOTE", "SALE", {Book::line(12'500'000, 500, true)}, std::nullopt, "07"), 7);
    delhiNote.reference = "INV/DELHI";
    const auto cancelledOn = [](int month) {
        Book::Doc doc = on(Book::sale({Book::line(5'000)}), month);
        doc.cancelled = 1;
        return doc;
    };
    const Book::Doc cancelled = cancelledOn(5);
    Book::Line uncoded = Book::line(50'000);
    uncoded.hsn.reset();
    // A sale of 10 March 2024 (the year before the book's) and a credit note on it of 1 December
    // 2024, a day after the last on which a note could lower that year's tax.
    Book::Doc marchSale = Book::sale({Book::line(1'000'000, 1800, true)}, std::string(Book::kRegistered), "29");
    marchSale.date = Book::day(3, 10, 2024);
    marchSale.fyId = "fy23";
    marchSale.id = "INV-2024-03";
    const auto lateOn = [](const Book::Doc& invoice, const char* type, std::int64_t taxable, bool interState,
                           int month = 12, int dayOfMonth = 1) {
        Book::Doc note = on(Book::note(type, "SALE", {Book::line(taxable, 1800, interState)}, invoice.gstin,
                                       invoice.placeOfSupply),
                            month, dayOfMonth);
        note.number = std::string(type) == "CREDIT_NOTE" ? "CN/LATE" : "DN/LATE";
        note.reference = invoice.id;
        return note;
    };
    // A sale of March 2023, whose notes could lower its tax until 30 November 2023.
    Book::Doc march2023Sale = Book::sale({Book::line(100'000)}, std::string(Book::kRegistered));
    march2023Sale.date = Book::day(3, 10, 2023);
    march2023Sale.fyId = "fy22";
    march2023Sale.id = "INV-2023-03";
    // November a sale with CGST and SGST 9,000 each, December credit notes on it that take the
    // month to -4,500 each, January a sale with 4,500 each: 18,000 in cash over the three months.
    const std::vector<Book::Doc> negativeDecember = {
        on(numbered(Book::sale({Book::line(100'000)}, std::string(Book::kRegistered)), "INV/NOV"), 11),
        on(numbered(Book::note("CREDIT_NOTE", "SALE", {Book::line(50'000)}, std::string(Book::kRegistered)), "CN/DEC",
                    "INV/NOV"),
           12),
        on(Book::sale({Book::line(50'000)}), 1)};
    // March leaves IGST credit of 10,000 after CGST and SGST took their tax; April's tax is
    // 5,000 on each.
    const std::vector<Book::Doc> igstRestInMarch = {
        on(Book::sale({Book::line(400'000, 500)}), 3), on(Book::purchase({Book::line(400'000, 500)}), 3),
        on(Book::purchase({Book::line(200'000, 500, true)}), 3), nextYear(Book::sale({Book::line(200'000, 500)}), 4)};
    // June: 1,00,000 to a registered party in Karnataka (IGST 18,000). July: an export with IGST
    // paid of 50,000 (IGST 9,000), 50,000 more to Karnataka (IGST 9,000) and a credit note taking
    // back June's sale. August: 50,000 to Karnataka.
    const auto toKarnataka = [](std::int64_t taxable) {
        return Book::sale({Book::line(taxable, 1800, true)}, std::string(Book::kRegistered), "29");
    };
    const std::vector<Book::Doc> exportInJuly = {
        on(numbered(toKarnataka(10'000'000), "INV/JUN"), 6),
        on(Book::sale({Book::line(5'000'000, 1800, true)}, std::nullopt, "96"), 7), on(toKarnataka(5'000'000), 7),
        on(numbered(Book::note("CREDIT_NOTE", "SALE", {Book::line(10'000'000, 1800, true)},
                               std::string(Book::kRegistered), "29"),
                    "CN/JUL", "INV/JUN"),
           7),
        on(toKarnataka(5'000'000), 8)};
    Book::Doc firstInstantOfDecember = Book::purchase({Book::line(100'000)});
    firstInstantOfDecember.date = LocalTime::at(2024, 12, 1);
    const std::vector<RuleCase> cases = {
        {"returns beyond the month's purchases take back the credit brought forward first",
         {on(Book::purchase({Book::line(50'000)}), 5),
          on(Book::note("DEBIT_NOTE", "PURCHASE", {Book::line(50'000)}, supplier), 6),
          on(Book::sale({Book::line(100'000)}), 6)},
         6,
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.netItc.cgst, -4'500}, {r.netItc.sgst, -4'500}, {r.creditBroughtForward.cgst, 4'500},
                 {r.creditUsed.total(), 0}, {r.cashPayable.total(), 18'000}};
         }},
        {"returns beyond the credit brought forward add to the cash payable",
         {on(Book::purchase({Book::line(20'000)}), 5),
          on(Book::note("DEBIT_NOTE", "PURCHASE", {Book::line(50'000)}, supplier), 6),
          on(Book::sale({Book::line(100'000)}), 6)},
         6,
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.creditBroughtForward.sgst, 1'800}, {r.cashPayable.cgst, 9'000 + 2'700},
                 {r.creditCarriedForward.total(), 0}};
         }},
        {"IGST credit left after IGST is split so that CGST and SGST credit pay the rest",
         {on(Book::purchase({Book::line(50'000, 1800, true)}), 6), on(Book::purchase({Book::line(50'000)}), 6),
          on(Book::sale({Book::line(100'000)}), 6)},
         6,
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.netItc.igst, 9'000}, {r.cashPayable.total(), 0}, {r.itcUtilised.cgst, 9'000},
                 {r.itcUtilised.sgst, 9'000}, {r.creditCarriedForward.total(), 0}};
         }},
        {"credit November left pays December's tax",
         {on(Book::purchase({Book::line(100'000)}), 11), on(Book::sale({Book::line(100'000)}), 12)},
         12,
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.creditBroughtForward.cgst, 9'000}, {r.creditBroughtForward.sgst, 9'000},
                 {r.creditUsed.total(), 18'000}, {r.cashPayable.total(), 0}, {r.creditCarriedForward.total(), 0}};
         }},
        {"a cancelled sale uses no credit: December brings forward all November gained",
         {on(Book::purchase({Book::line(100'000)}), 11), cancelledOn(11)},
         12,
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.creditBroughtForward.cgst, 9'000}, {r.creditBroughtForward.sgst, 9'000}};
         }},
        {"a document dated at the first instant of a month is set off in that month",
         {on(Book::sale({Book::line(100'000)}), 11), firstInstantOfDecember},
         bookMonths(11, 12),
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.cashPayable.total(), 18'000}, {r.creditUsed.total(), 0}, {r.creditCarriedForward.cgst, 9'000},
                 {r.creditCarriedForward.sgst, 9'000}};
         }},
        {"credit notes beyond December's sales show 0 in 3.1, are named, and carry negative liability",
         negativeDecember,
         12,
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.taxableOutward.taxable, 0}, {r.taxableOutward.cgst, 0}, {r.taxableOutward.sgst, 0},
                 {naming(r.problems, "Table 3.1(a) taxable value nets -500.00, shown as 0"), 1},
                 {naming(r.problems, "Table 3.1(a) CGST nets -45.00, shown as 0"), 1},
                 {naming(r.problems, "Table 3.1(a) SGST nets -45.00, shown as 0"), 1}, {r.taxPayable.total(), 0},
                 {r.cashPayable.total(), 0}, {r.negativeLiabilityCarriedForward.cgst, 4'500},
                 {r.negativeLiabilityCarriedForward.sgst, 4'500}, {r.negativeLiabilityCarriedForward.igst, 0}};
         }},
        {"December's negative liability pays January's tax",
         negativeDecember,
         1,
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.taxPayable.total(), 9'000}, {r.negativeLiabilityBroughtForward.cgst, 4'500},
                 {r.negativeLiabilityBroughtForward.sgst, 4'500}, {r.negativeLiabilityUsed.total(), 9'000},
                 {r.negativeLiabilityCarriedForward.total(), 0}, {r.cashPayable.total(), 0},
                 {static_cast<std::int64_t>(r.problems.size()), 0}};
         }},
        {"November to January as one span pays 18,000 in cash, as its months do",
         negativeDecember,
         bookMonths(11, 1),
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.taxableOutward.taxable, 100'000}, {r.taxPayable.total(), 27'000},
                 {r.negativeLiabilityBroughtForward.total(), 0}, {r.negativeLiabilityUsed.total(), 9'000},
                 {r.negativeLiabilityCarriedForward.total(), 0}, {r.cashPayable.total(), 18'000}};
         }},
        {"notes that take 3.1(a) below zero leave the export's IGST in 3.1(b) to pay, and carry the rest",
         exportInJuly,
         7,
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.taxableOutward.igst, 0}, {r.zeroRatedOutward.igst, 900'000},
                 {naming(r.problems, "Table 3.1(a) IGST nets -9000.00, shown as 0"), 1},
                 {r.taxPayable.total(), 900'000}, {r.taxPayable.igst, 900'000},
                 {r.cashPayable.igst, 900'000}, {r.negativeLiabilityUsed.total(), 0},
                 {r.negativeLiabilityCarriedForward.igst, 900'000}};
         }},
        {"what July's 3.1(a) fell short of zero pays August's tax",
         exportInJuly,
         8,
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.taxPayable.igst, 900'000}, {r.negativeLiabilityBroughtForward.igst, 900'000},
                 {r.negativeLiabilityUsed.igst, 900'000}, {r.negativeLiabilityCarriedForward.total(), 0},
                 {r.cashPayable.total(), 0}};
         }},
        {"negative liability crosses 1 April and lowers April's tax before April's credit",
         {on(numbered(Book::sale({Book::line(100'000)}, std::string(Book::kRegistered)), "INV/FEB"), 2),
          on(numbered(Book::note("CREDIT_NOTE", "SALE", {Book::line(50'000)}, std::string(Book::kRegistered)),
                      "CN/MAR", "INV/FEB"),
             3),
          nextYear(Book::sale({Book::line(50'000)}), 4), nextYear(Book::purchase({Book::line(20'000)}), 4)},
         nextYearMonth(4),
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.negativeLiabilityBroughtForward.cgst, 4'500}, {r.negativeLiabilityBroughtForward.sgst, 4'500},
                 {r.negativeLiabilityUsed.total(), 9'000}, {r.creditUsed.total(), 0},
                 {r.creditCarriedForward.cgst, 1'800}, {r.creditCarriedForward.sgst, 1'800},
                 {r.cashPayable.total(), 0}};
         }},
        {"IGST credit March leaves is split so that April's CGST and SGST credit pay its tax",
         igstRestInMarch,
         nextYearMonth(4),
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.creditBroughtForward.igst, 0}, {r.creditBroughtForward.cgst, 5'000},
                 {r.creditBroughtForward.sgst, 5'000}, {r.cashPayable.total(), 0}};
         }},
        {"a nil-rated line inside a taxable invoice is no taxable supply",
         {on(Book::sale({Book::line(100'000), Book::line(40'000, 0)}, std::string(Book::kRegistered)), 5)},
         5,
         [](const Gstr1Result& g, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.taxableOutward.taxable, 100'000}, {r.nilExempt, 40'000}, {g.nilBuckets[0].nil, 40'000},
                 {static_cast<std::int64_t>(g.b2b.size()), 1}};
         }},
        {"a credit note on an exempt invoice lowers the exempt value, not the taxable",
         {on(Book::sale({ofCategory(50'000, "EXEMPT")}), 5),
          on(Book::note("CREDIT_NOTE", "SALE", {ofCategory(10'000, "EXEMPT")}), 5),
          on(Book::sale({ofCategory(7'000, "NON_GST")}), 5)},
         5,
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.taxableOutward.taxable, 0}, {r.nilExempt, 40'000}, {r.nonGst, 7'000}};
         }},
        {"exports are zero-rated, outside 3.1(a) and 3.2, and a note to the exporter is a cdnur",
         {on(Book::sale({Book::line(80'000, 0, true)}, std::nullopt, "96"), 5),
          on(Book::note("CREDIT_NOTE", "SALE", {Book::line(10'000, 0, true)}, std::nullopt, "96"), 5)},
         5,
         [](const Gstr1Result& g, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.zeroRatedOutward.taxable, 70'000}, {r.taxableOutward.taxable, 0},
                 {static_cast<std::int64_t>(r.interStateUnregistered.size()), 0},
                 {static_cast<std::int64_t>(g.exports.size()), 1}, {static_cast<std::int64_t>(g.cdnur.size()), 1},
                 {static_cast<std::int64_t>(g.b2cs.size()), 0}, {r.nilExempt, 0}};
         }},
        {"an unregistered party's small inter-state supplies are listed in 3.2, notes netted",
         {on(Book::sale({Book::line(300'000, 1800, true)}, std::nullopt, "29"), 5),
          on(Book::note("CREDIT_NOTE", "SALE", {Book::line(100'000, 1800, true)}, std::nullopt, "29"), 5)},
         5,
         [](const Gstr1Result&, const Gstr3BResult& r) {
             const InterStateSupply first = r.interStateUnregistered.empty() ? InterStateSupply{} : r.interStateUnregistered[0];
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {static_cast<std::int64_t>(r.interStateUnregistered.size()), 1},
                 {first.unregistered, 200'000}, {first.igst, 36'000}};
         }},
        {"before August 2024 an invoice is large above 2,50,000.00 rupees",
         {large(25'000'000, 7), large(25'000'001, 7), large(10'000'001, 7)},
         7,
         [](const Gstr1Result& g, const Gstr3BResult&) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {static_cast<std::int64_t>(g.b2cl.size()), 1}, {static_cast<std::int64_t>(g.b2cs.size()), 2}};
         }},
        {"a note on a B2CL invoice is filed in cdnur, and table 3.2 takes no negative row",
         {delhiSale, delhiNote},
         7,
         [](const Gstr1Result& g, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {size(g.cdnur), 1}, {size(g.b2cs), 0}, {r.taxableOutward.taxable, 0}, {r.taxableOutward.igst, 0},
                 {naming(r.problems, "Table 3.1(a) taxable value nets -125000.00, shown as 0"), 1},
                 {naming(r.problems, "Table 3.1(a) IGST nets -6250.00, shown as 0"), 1},
                 {r.negativeLiabilityCarriedForward.igst, 625'000},
                 {static_cast<std::int64_t>(r.interStateUnregistered.size()), 0},
                 {naming(r.problems, "Place of supply 07: supplies to unregistered persons net -125000.00"), 1}};
         }},
        {"a credit note issued after 30 November following its invoice's year lowers no tax and is named; a debit "
         "note has no such limit",
         {marchSale, lateOn(marchSale, "CREDIT_NOTE", 1'000'000, true), lateOn(marchSale, "DEBIT_NOTE", 100'000, true),
          on(Book::sale({Book::line(2'000'000, 1800, true)}, std::string(Book::kRegistered), "29"), 12)},
         12,
         [](const Gstr1Result& g, const Gstr3BResult& r) {
             const std::string named = "Credit note CN/LATE dated 01-12-2024, value 11800.00, tax 1800.00: issued after "
                                       "30-11-2024";
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.taxableOutward.igst, 360'000 + 18'000}, {r.taxableOutward.taxable, 2'100'000},
                 {r.cashPayable.igst, 378'000}, {g.summary.totalTax, 378'000}, {hsnOf(g.hsn).igst, 378'000},
                 {size(g.cdnr), 1}, {g.cdnr.empty() ? 0 : g.cdnr[0].igst(), 18'000},
                 {g.docSummary.creditNotes, 1}, {naming(g.problems, named), 1}, {naming(r.problems, named), 1}};
         }},
        {"a credit note issued too late leaves the credit carried out of its month alone",
         {on(Book::purchase({Book::line(100'000)}), 5), on(Book::sale({Book::line(100'000)}), 6), march2023Sale,
          lateOn(march2023Sale, "CREDIT_NOTE", 50'000, false, 6)},
         7,
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{{r.creditBroughtForward.total(), 0}};
         }},
        {"a debit note on a sale issued after that limit, in an earlier month, adds its tax there once",
         {on(Book::purchase({Book::line(100'000)}), 5), march2023Sale,
          lateOn(march2023Sale, "DEBIT_NOTE", 50'000, false, 6)},
         7,
         [](const Gstr1Result&, const Gstr3BResult& r) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {r.creditBroughtForward.cgst, 4'500}, {r.creditBroughtForward.sgst, 4'500},
                 {r.negativeLiabilityBroughtForward.total(), 0}};
         }},
        {"the document summary counts every invoice issued, exports and exempt bills too, and the notes",
         {on(Book::sale({Book::line(10'000)}, std::string(Book::kRegistered)), 5),
          on(Book::sale({Book::line(80'000, 0, true)}, std::nullopt, "96"), 5),
          on(Book::sale({ofCategory(7'000, "EXEMPT")}), 5), cancelled,
          on(Book::note("CREDIT_NOTE", "SALE", {Book::line(1'000)}, std::string(Book::kRegistered)), 5)},
         5,
         [](const Gstr1Result& g, const Gstr3BResult&) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {g.docSummary.invoicesIssued, 3}, {g.docSummary.cancelledInvoices, 1},
                 {g.docSummary.creditNotes, 1}, {g.docSummary.netIssued(), 4}};
         }},
        {"lines without an HSN code leave the HSN summary and are named with their count and value",
         {on(Book::sale({Book::line(100'000), uncoded}, std::string(Book::kRegistered)), 5)},
         5,
         [](const Gstr1Result& g, const Gstr3BResult&) {
             const TaxFigures hsn = hsnOf(g.hsn);
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {g.b2b.empty() ? 0 : g.b2b[0].taxable(), 150'000}, {hsn.taxable, 100'000},
                 {naming(g.problems, "1 line without an HSN code, taxable value 500.00"), 1}};
         }},
        {"from August 2024 an invoice is large above 1,00,000.00 rupees",
         {large(10'000'000, 8), large(10'000'001, 8), large(25'000'001, 8)},
         8,
         [](const Gstr1Result& g, const Gstr3BResult&) {
             return std::vector<std::pair<std::int64_t, std::int64_t>>{
                 {static_cast<std::int64_t>(g.b2cl.size()), 2}, {static_cast<std::int64_t>(g.b2cs.size()), 1}};
         }},
    };
    for (const RuleCase& item : cases) {
        Book book;
        for (const Book::Doc& doc : item.docs) book.add(doc);
        const ReturnPeriod& month = item.days.period;
        const Gstr1Result outward = Gstr1Computation::compute(book.company, month);
        const Gstr3BResult summary = Gstr3BComputation::compute(book.company, month);
        const auto figures = item.figures(outward, summary);
        for (std::size_t i = 0; i < figures.size(); ++i) {
            EXPECT_EQ(figures[i].first, figures[i].second) << item.what << ", figure " << i;
        }
        // The return made from the documents' totals is the one made from their lines.
        const Gstr3BResult full =
            Gstr3BComputation::from(outward, Gstr2Computation::compute(month),
                                    {summary.creditBroughtForward, summary.negativeLiabilityBroughtForward});
        EXPECT_EQ(full.taxableOutward, summary.taxableOutward) << item.what;
        EXPECT_EQ(full.nilExemptNonGst(), summary.nilExemptNonGst()) << item.what;
        EXPECT_EQ(full.cashPayable, summary.cashPayable) << item.what;
        EXPECT_EQ(naming(full.problems, "table 3.2"), naming(summary.problems, "table 3.2")) << item.what;
    }
}

// The B2CL threshold fell from 2,50,000.00 to 1,00,000.00 rupees on 1 August 2024: an invoice is
// large only above the threshold of its own day, and a note goes where its invoice went.
TEST(ReturnsTieOutRulesTest, LargeB2cThresholdOnTheLastDayOfJulyAndTheFirstOfAugust2024) {
    using Book = test::ReturnBook;
    const std::int64_t lastOfJuly = LocalTime::at(2024, 8, 1) - 1;
    const std::int64_t firstOfAugust = LocalTime::at(2024, 8, 1);
    struct Case {
        const char* number;
        std::int64_t date;
        std::int64_t payable;
        bool large;
    };
    const std::vector<Case> cases = {
        {"JUL/AT", lastOfJuly, 25'000'000, false},
        {"JUL/ABOVE", lastOfJuly, 25'000'001, true},
        {"JUL/ABOVE-NEW", lastOfJuly, 10'000'001, false},
        {"AUG/AT", firstOfAugust, 10'000'000, false},
        {"AUG/ABOVE", firstOfAugust, 10'000'001, true},
        {"AUG/LAST-MS", LocalTime::at(2024, 8, 2) - 1, 10'000'001, true},
    };
    Book book;
    for (const Case& item : cases) {
        Book::Doc sale = Book::sale({Book::line(100'000, 1800, true)}, std::nullopt, "29");
        sale.number = item.number;
        sale.date = item.date;
        sale.payable = item.payable;
        book.add(sale);
        // A credit note dated after the change on each invoice.
        Book::Doc note = Book::note("CREDIT_NOTE", "SALE", {Book::line(10'000, 1800, true)}, std::nullopt, "29");
        note.number = std::string("CN-") + item.number;
        note.reference = item.number;
        note.date = LocalTime::at(2024, 8, 2);
        book.add(note);
    }
    const ReturnPeriod days = ReturnPeriods::days(Book::kCompany, Book::kYear, lastOfJuly, LocalTime::at(2024, 8, 2));
    const Gstr1Result result = Gstr1Computation::compute(book.company, days);
    for (const Case& item : cases) {
        EXPECT_EQ(holds(result.b2cl, item.number), item.large) << item.number;
        EXPECT_EQ(holds(result.b2cs, item.number), !item.large) << item.number;
        EXPECT_EQ(holds(result.cdnur, std::string("CN-") + item.number), item.large) << item.number;
        EXPECT_EQ(holds(result.b2cs, std::string("CN-") + item.number), !item.large) << item.number;
    }
}

// A credit note lowers tax up to the last instant of 30 November following the end of its
// invoice's financial year: on an invoice of 31 March 2024 until 30 November 2024, on one of
// 1 April 2024 until 30 November 2025. GSTR-1, its portal file and GSTR-3B alike.
TEST(ReturnsTieOutRulesTest, CreditNoteTimeLimitOnTheLastDayOfNovemberAcrossTheYearsChange) {
    using Book = test::ReturnBook;
    const std::int64_t lastOfNovember = LocalTime::at(2024, 12, 1) - 1;
    const std::int64_t firstOfDecember = LocalTime::at(2024, 12, 1);
    Book book;
    Book::Doc march = Book::sale({Book::line(1'000'000)}, std::string(Book::kRegistered), "27");
    march.date = LocalTime::at(2024, 4, 1) - 1;
    march.fyId = "fy23";
    march.id = "INV-MARCH";
    book.add(march);
    Book::Doc april = march;
    april.date = LocalTime::at(2024, 4, 1);
    april.fyId = Book::kYear;
    april.id = "INV-APRIL";
    book.add(april);
    struct Case {
        const char* number;
        const char* type;
        const char* invoice;
        std::int64_t date;
        bool lowersTax;
    };
    const std::vector<Case> cases = {
        {"CN-MARCH-30NOV", "CREDIT_NOTE", "INV-MARCH", lastOfNovember, true},
        {"CN-MARCH-1DEC", "CREDIT_NOTE", "INV-MARCH", firstOfDecember, false},
        {"CN-APRIL-1DEC", "CREDIT_NOTE", "INV-APRIL", firstOfDecember, true},
        {"DN-MARCH-1DEC", "DEBIT_NOTE", "INV-MARCH", firstOfDecember, true},
    };
    Book::Doc sale = march;
    sale.date = firstOfDecember;
    sale.fyId = Book::kYear;
    sale.id.clear();
    book.add(sale);
    std::int64_t cgst = 90'000;
    for (const Case& item : cases) {
        Book::Doc note = Book::note(item.type, "SALE", {Book::line(10'000)}, std::string(Book::kRegistered));
        note.number = item.number;
        note.reference = item.invoice;
        note.date = item.date;
        book.add(note);
        if (item.lowersTax) cgst += (std::string(item.type) == "CREDIT_NOTE" ? -900 : 900);
    }
    const ReturnPeriod days =
        ReturnPeriods::days(Book::kCompany, Book::kYear, LocalTime::at(2024, 11, 30), LocalTime::at(2024, 12, 2) - 1);
    const Gstr1Result outward = Gstr1Computation::compute(book.company, days);
    const Gstr3BResult summary = Gstr3BComputation::compute(book.company, days);
    const std::string file = Gstr1PortalJson::text(outward, book.company);
    for (const Case& item : cases) {
        const std::string named = std::string("Credit note ") + item.number + " dated ";
        EXPECT_EQ(holds(outward.cdnr, item.number), item.lowersTax) << item.number;
        EXPECT_EQ(file.find(item.number) != std::string::npos, item.lowersTax) << item.number;
        EXPECT_EQ(naming(outward.problems, named), item.lowersTax ? 0 : 1) << item.number;
        EXPECT_EQ(naming(summary.problems, named), item.lowersTax ? 0 : 1) << item.number;
    }
    EXPECT_EQ(outward.summary.totalTax, 2 * cgst);
    EXPECT_EQ(summary.taxableOutward.cgst, cgst);
    // November's note takes its month below zero; December uses that as negative liability.
    EXPECT_EQ(summary.cashPayable.sgst, cgst);
    EXPECT_EQ(naming(outward.problems, "issued after 30-11-2024, the last day a note could lower the tax of its "
                                       "invoice of 31-03-2024"),
              1);
}

}  // namespace
}  // namespace qv
