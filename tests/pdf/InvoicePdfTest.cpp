/*
 * Prints sale invoices from the generated books as PDFs and reads their text back to see that what
 * is stored is what reaches the page. An invoice comes from InvoiceRepo, inputFor adds its lines,
 * tax kind and colour, InvoicePdf turns that into bytes and a PdfProbe reads them. One test
 * compares the content of a stored invoice for both kinds of tax, the other stores a long draft
 * and checks how its table flows over pages. The static helpers read the company, summary and
 * database that the fixture's suite setup fills, so they work only after it has run.
 */
#include "PdfBooksFixture.h"
#include "base/LocalTime.h"
#include "base/Uuid.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/InvoiceRepo.h"
#include "domain/CommonUtil.h"
#include "pdf/documents/InvoicePdf.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class InvoicePdfTest : public PdfBooksFixture {
protected:
    // The posted sale with the most lines, read back through the repositories.
    static Invoice richestSale(bool interState) {
        std::optional<Invoice> best;
        std::size_t bestLines = 0;
        // Only page values 0 to 4 are asked for, so the result is the richest sale within those
        // pages.
        for (int page = 0; page < 5; ++page) {
            for (const Invoice& invoice : InvoiceRepo::getAllByOffset("SALE", summary.fyId, company.companyId, page)) {
                // IGST above zero marks an interstate sale. inputFor uses the same test, so the
                // invoice picked and the flag handed to the PDF agree.
                if ((invoice.igstPaise > 0) != interState || invoice.status != "POSTED") continue;
                const auto lines = DocumentLines::getLineItems(invoice.docId, "SALE", company.companyId).size();
                // Strictly greater, so the first of equals stays and an invoice without lines is
                // not chosen. The comma keeps both assignments under the one condition.
                if (lines > bestLines) best = invoice, bestLines = lines;
            }
        }
        EXPECT_TRUE(best.has_value());
        return *best;
    }

    // The lines are read from the database by docId, so the invoice must be stored with its lines
    // before it comes here.
    static InvoicePdfInput inputFor(const Invoice& invoice) {
        InvoicePdfInput input;
        // The input points at the fixture's static company, which outlives the inputs made here.
        input.company = &company;
        input.docType = invoice.docType;
        input.invoice = invoice;
        input.interState = invoice.igstPaise > 0;
        input.lines = DocumentLines::getLineItems(invoice.docId, invoice.docType, company.companyId);
        input.primaryColor = ConfigService::instance().uiColor();
        return input;
    }

    static std::string money(std::int64_t paise) { return ConfigService::instance().addCurrency(paise); }
};

TEST_F(InvoicePdfTest, SaleInvoiceCarriesItsHeaderPartiesLinesTaxSummaryAndTotals) {
    QV_REQUIRE_TOOL("pdftotext");
    setConfig("invoice_tax_breakdown", "true");
    for (const bool interState : {false, true}) {
        const Invoice invoice = richestSale(interState);
        const InvoicePdfInput input = inputFor(invoice);
        const QByteArray pdf = InvoicePdf::generateClassic1PdfBytes(input);
        screenshotFirstPage(pdf, interState ? "invoice_sale_interstate" : "invoice_sale");
        // Reading order keeps a wrapped cell together and flat turns its line breaks into blanks,
        // so a long item name or the amount in words can be searched as one phrase.
        const std::string text = flat(PdfProbe(pdf).readingText());
        SCOPED_TRACE(text);

        std::vector<std::string> expected = {
            "Tax Invoice", "Invoice No:", *invoice.docNumber, "Invoice Date:", LocalTime::isoDate(invoice.docDate),
            company.companyName, "GSTIN: " + *company.gstin, "Billing To", "Shipping To", invoice.partyName,
            "Phone: " + invoice.partyMobile, "Taxable Amount:", "Total Amount:", money(invoice.payableAmountPaise),
            "Amount Paid:", money(invoice.paymentPaise), "Balance:",
            "Amount in Words: " + CommonUtil::convertRupeesToWords(invoice.payableAmountPaise),
            "Sr No", "Item Description", "HSN/SAC", "Tax Details", "Line Total"};
        if (invoice.partyGstin) expected.push_back("GSTIN: " + *invoice.partyGstin);
        if (interState) {
            expected.push_back("IGST:");
            expected.push_back(money(invoice.igstPaise));
        } else {
            expected.insert(expected.end(), {"CGST:", money(invoice.cgstPaise), "SGST:", money(invoice.sgstPaise)});
        }
        // The round-off line is expected only for an amount other than zero; for zero nothing is
        // asserted either way.
        if (invoice.roundOffPaise != 0) expected.insert(expected.end(), {"Round Off", money(invoice.roundOffPaise)});
        for (const LineItem& line : input.lines) {
            expected.push_back(line.itemName);
            expected.push_back(money(line.lineTotalPaise));
        }
        for (const std::string& phrase : expected) EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
    }
}

TEST_F(InvoicePdfTest, TwoHundredLinesSpanPagesWithEveryLinePresentOnce) {
    QV_REQUIRE_TOOL("pdftotext");
    const Invoice posted = richestSale(false);
    const LineItem model = DocumentLines::getLineItems(posted.docId, "SALE", company.companyId).at(0);
    // A copy keeps the party and header data of a stored invoice, while the new id and number set
    // it apart. Its totals are carried over and not worked out again for the 200 lines.
    Invoice bulk = posted;
    bulk.docId = Uuid::randomV4();
    bulk.docNumber = "INV-BULK-200";
    bulk.status = "DRAFT";
    std::vector<LineItem> lines;
    for (int i = 1; i <= 200; ++i) {
        LineItem line = model;
        // Names run from 1001 to 1200, all four digits long, so none is the start of another. With
        // plain numbers, article 1 would also be counted in article 10.
        line.itemName = "Bulk article " + std::to_string(1000 + i);
        lines.push_back(line);
    }
    db().inTransaction([&](Txn& txn) {
        InvoiceRepo::addInvoice(txn, bulk);
        DocumentLines::insertLineItems(txn, bulk.docId, "SALE", lines);
    });

    const QByteArray pdf = InvoicePdf::generateClassic1PdfBytes(inputFor(bulk));
    PdfProbe probe(pdf);
    const int pages = probe.pageCount();
    EXPECT_GE(pages, 5);
    const std::string text = probe.text();
    for (int i = 1; i <= 200; ++i) {
        const std::string name = "Bulk article " + std::to_string(1000 + i);
        EXPECT_EQ(countOf(text, name), 1) << name;
    }
    // The heading stands on every page the table reaches, the totals once, on the last page.
    EXPECT_EQ(countOf(text, "Item Description"), pages);
    // One hit on the last page and one in the whole text together prove that no earlier page
    // prints the totals.
    EXPECT_EQ(countOf(probe.pageText(pages), "Total Amount:"), 1);
    EXPECT_EQ(countOf(text, "Total Amount:"), 1);
}

}  // namespace
}  // namespace qv::test
