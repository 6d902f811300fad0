// The returns tied out against the ledgers of random books: what GSTR-1 reports as sold and
// taxed is what the sales and GST output accounts moved, GSTR-3B's credit is what the GST input
// account moved, and the annual return is the sum of its twelve months.
#include "books/SyntheticBooks.h"
#include "db/TestDatabase.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "db/ledger/AccountCacheService.h"
#include "db/posting/CreditDebitNoteProvider.h"
#include "domain/CreditDebitNote.h"
#include "domain/Company.h"
#include "services/returns/Gstr1Computation.h"
#include "services/returns/Gstr2Computation.h"
#include "services/returns/Gstr3BComputation.h"
#include "services/returns/Gstr9Computation.h"
#include "services/returns/HsnSummary.h"
#include "services/returns/ReturnPeriods.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    ReturnPeriod year() const { return ReturnPeriods::financialYear(summary.companyId, summary.fyId, kBooksYear); }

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

TaxFigures tablesOf(const Gstr1Result& result) {
    TaxFigures sum;
    for (const auto* table : {&result.b2b, &result.b2cl, &result.b2cs, &result.exports, &result.cdnr, &result.cdnur}) {
        for (const ReturnDocument& doc : *table) sum.add(doc);
    }
    return sum;
}

TaxFigures hsnOf(const std::vector<HsnEntry>& entries) {
    TaxFigures sum;
    for (const HsnEntry& entry : entries) sum += entry.figures;
    return sum;
}

std::map<std::string, std::pair<std::string, TaxFigures>> byCode(const std::vector<HsnEntry>& entries) {
    std::map<std::string, std::pair<std::string, TaxFigures>> out;
    for (const HsnEntry& entry : entries) out[entry.hsn] = {entry.quantity.toString(), entry.figures};
    return out;
}

class ReturnsTieOutTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(ReturnsTieOutTest, ReturnsEqualTheLedgersAndTheYearEqualsItsMonths) {
    Books books(GetParam());
    std::int64_t exported = 0, notes = 0, nilRated = 0;
    TaxFigures outwardOfMonths;
    TaxHeads creditOfMonths, payableOfMonths;
    std::int64_t nilOfMonths = 0;
    HsnSummary hsnOfMonths;
    for (int index = 0; index < 12; ++index) {
        const ReturnPeriod month = books.month(index);
        const Gstr1Result outward = Gstr1Computation::compute(books.company, month);
        const Gstr2Result inward = Gstr2Computation::compute(month);
        const Gstr3BResult summary = Gstr3BComputation::from(outward, inward);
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

        // GSTR-3B computed on its own is the one made from the full returns.
        const Gstr3BResult summed = Gstr3BComputation::compute(books.company, month);
        EXPECT_EQ(summed.taxableOutward, summary.taxableOutward);
        EXPECT_EQ(summed.nilExemptNonGst, summary.nilExemptNonGst);
        EXPECT_EQ(summed.netItc, summary.netItc);
        EXPECT_EQ(summed.nilRatedInward, summary.nilRatedInward);
        EXPECT_EQ(summed.cashPayable, summary.cashPayable);
        EXPECT_EQ(summed.interStateUnregistered.size(), summary.interStateUnregistered.size());

        EXPECT_EQ(summary.taxableOutward.tax(), books.movement("GST_OUTPUT", month));
        EXPECT_EQ(summary.netItc.total(), -books.movement("GST_INPUT", month));
        EXPECT_EQ(summary.netItc.total(), inward.summary.totalItc());

        exported += static_cast<std::int64_t>(outward.exports.size());
        notes += outward.docSummary.creditNotes + static_cast<std::int64_t>(inward.cdn.size());
        nilRated += nil;
        outwardOfMonths += summary.taxableOutward;
        nilOfMonths += summary.nilExemptNonGst;
        creditOfMonths += summary.netItc;
        payableOfMonths += summary.taxPayable;
        for (const HsnEntry& entry : outward.hsn) hsnOfMonths.add(entry);
    }
    // The books held what the tie-out is about.
    EXPECT_GT(exported, 0);
    EXPECT_GT(notes, 0);
    EXPECT_GT(nilRated, 0);

    const Gstr9Result annual = Gstr9Computation::compute(books.company, kBooksYear, books.summary.fyId);
    EXPECT_EQ(annual.partII, outwardOfMonths);
    EXPECT_EQ(annual.nilExemptNonGst, nilOfMonths);
    EXPECT_EQ(annual.partIII, creditOfMonths);
    EXPECT_EQ(annual.partIV, payableOfMonths);
    EXPECT_EQ(byCode(annual.partVI), byCode(hsnOfMonths.entries()));
    EXPECT_EQ(annual.partII.tax(), books.movement("GST_OUTPUT", books.year()));
    EXPECT_EQ(annual.partI.financialYear, "FY 2024-2025");
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReturnsTieOutTest, ::testing::Values(11u, 2024u, 777u));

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
    EXPECT_EQ(summary.taxableOutward.tax(), books.movement("GST_OUTPUT", month));
    EXPECT_EQ(summary.netItc.total(), -books.movement("GST_INPUT", month));
}

}  // namespace
}  // namespace qv
