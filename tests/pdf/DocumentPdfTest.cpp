/*
 * Renders invoices, credit notes, orders, quotations, proformas and delivery challans to PDF and
 * reads the pages back to check what they say. A record comes from the fixture's books or is built
 * in the test, goes with its line items into an input struct, and the generator's bytes are handed
 * to expectPhrases, which searches the extracted text. Settings are changed through setConfig
 * before the PDF is made, because the generators take no settings argument. The inputs hold a
 * pointer to the company, so it has to live until the bytes are returned. Some cases skip the PDF
 * and call the layout helpers directly.
 */
#include "PdfBooksFixture.h"
#include "base/AppError.h"
#include "base/LocalTime.h"
#include "base/Uuid.h"
#include "db/documents/ChallanRepo.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/InvoiceRepo.h"
#include "db/documents/OrderRepo.h"
#include "db/documents/QuoProformaRepo.h"
#include "domain/CommonUtil.h"
#include "pdf/documents/ChallanPdf.h"
#include "pdf/documents/ClassicPage.h"
#include "pdf/documents/DocPdfSupport.h"
#include "pdf/documents/InvoicePdf.h"
#include "pdf/documents/OrderPdf.h"
#include "pdf/documents/PdfCells.h"
#include "pdf/documents/QuotationPdf.h"
#include "pdf/documents/ReturnPdf.h"
#include "pdf/layout/PdfFont.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv::test {
namespace {

// Helpers are static and reach the fixture's company and summary, so lambdas in the tests can use
// them without capturing anything. They return copies of stored rows: a test may change such a
// copy freely, and the books stay as they were unless it writes through a repository.
class DocumentPdfTest : public PdfBooksFixture {
protected:
    // Formats with the application's own currency function, so an expected figure follows the
    // configured format. The tests therefore check that the right amount is printed, not how an
    // amount is formatted.
    static std::string money(std::int64_t paise) { return ConfigService::instance().addCurrency(paise); }
    static std::string words(std::int64_t paise) { return "Amount in Words: " + CommonUtil::convertRupeesToWords(paise); }

    // Fails once for each phrase of present that is missing and each phrase of absent that is
    // found. An empty phrase is found in any text, so an empty stored value in present passes
    // without checking anything, while an empty string in absent would fail.
    static void expectPhrases(const QByteArray& pdf, const std::vector<std::string>& present,
                              const std::vector<std::string>& absent = {}) {
        // Blocks read whole, and what stands on one line of the page (a label and its value).
        const PdfProbe probe(pdf);
        // The two readings are searched as one string. A phrase passes if either reading has it,
        // and an absent phrase has to be missing from both. The bar between them keeps a phrase
        // from matching across the end of one reading and the start of the next.
        const std::string text = flat(probe.readingText()) + " | " + flat(probe.text());
        // Puts the whole extracted text into the failure message, so a missing phrase can be
        // compared with what was really printed.
        SCOPED_TRACE(text);
        for (const std::string& phrase : present) EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
        for (const std::string& phrase : absent) EXPECT_EQ(text.find(phrase), std::string::npos) << phrase;
    }

    // Gives the texts a document should print for its lines: the name, then the line total. With
    // prices false only the names come back, for documents that hide their amounts.
    static std::vector<std::string> lineTexts(const std::vector<LineItem>& lines, bool prices = true) {
        std::vector<std::string> texts;
        for (const LineItem& line : lines) {
            texts.push_back(line.itemName);
            if (prices) texts.push_back(money(line.lineTotalPaise));
        }
        return texts;
    }

    // Borrows lines from the first stored sale, for documents the test has to build itself. The
    // count is an upper limit: a sale with two lines gives two even when three are asked for, so
    // callers add up what they get rather than assume a number.
    static std::vector<LineItem> someLines(std::size_t count) {
        const Invoice sale = InvoiceRepo::getAllByOffset("SALE", summary.fyId, company.companyId, 0).at(0);
        std::vector<LineItem> lines = DocumentLines::getLineItems(sale.docId, "SALE", company.companyId);
        if (lines.size() > count) lines.resize(count);
        return lines;
    }

    // A posted sale of the books, taxed across a state border or within one.
    static Invoice storedSale(bool interState) {
        // Only the IGST amount decides the side: above zero means across a border, zero means
        // within the state. Sales that are not POSTED are passed over, and just the rows returned
        // for offset 0 are searched.
        for (const Invoice& invoice : InvoiceRepo::getAllByOffset("SALE", summary.fyId, company.companyId, 0)) {
            if ((invoice.igstPaise > 0) == interState && invoice.status == "POSTED") return invoice;
        }
        // Throwing ends the test here with the books named in the message, where returning an
        // empty invoice would let it go on and fail later on missing phrases.
        throw AppError("no such sale in " + summary.line());
    }

    static CreditDebitNote storedCreditNote() {
        const auto notes = CreditDebitNoteRepo::getAllByOffset("CREDIT_NOTE", summary.fyId, company.companyId, 0);
        // An ASSERT cannot be used in a function that returns a value. This expectation records
        // which books lack a note, and at(0) then throws, so the caller never works with an empty
        // note.
        EXPECT_FALSE(notes.empty()) << summary.line();
        return notes.at(0);
    }

    // The stored order with its lines, on the tax side its stored IGST shows.
    static OrderPdfInput orderInput(const Order& order) {
        OrderPdfInput input;
        input.company = &company;
        input.order = order;
        input.orderType = order.orderType;
        input.interState = order.igstPaise > 0;
        // Lines are looked up by the order's id and its type together, so the type has to be the
        // one the order was stored under.
        input.lines = DocumentLines::getLineItems(order.orderEntryId, order.orderType, company.companyId);
        return input;
    }

    static BankAccount bank() {
        BankAccount account;
        account.accountNumber = "50100012345678";
        account.bankName = "State Bank";
        account.ifsc = "SBIN0000300";
        account.branch = "Fort";
        account.upiId = "traders@upi";
        // The QR code test compares the decoded picture with this string character by character,
        // so the escaped space has to survive the trip through the QR code.
        account.upiQr = "upi://pay?pa=traders@upi&pn=Synthetic%20Traders&cu=INR";
        return account;
    }
};

// Prints one stored note twice, with its item table and as a bare amount, and checks that each
// form shows its own labels and none that belong only to the other.
TEST_F(DocumentPdfTest, CreditNotesOfGoodsAndOfValueCarryTheirLabelsReasonAndFigures) {
    QV_REQUIRE_TOOL("pdftotext");
    const CreditDebitNote posted = storedCreditNote();
    for (const bool goodsReturn : {true, false}) {
        // The stored note as a goods return, and as the editor previews it in adjustment mode.
        auto stored = std::make_optional(posted);
        stored->isReturn = goodsReturn ? 1 : 0;
        if (!goodsReturn) {
            // An adjustment has no goods behind it, so the payable amount becomes the subtotal,
            // taxable amount and grand total, and taxes, discount, round-off and payment drop to
            // zero. A note payable at 11800 paise keeps 11800 in all three and carries no tax.
            const std::int64_t amount = posted.payableAmountPaise;
            stored->subtotalPaise = stored->taxableAmountPaise = stored->grandTotalPaise = amount;
            stored->cgstPaise = stored->sgstPaise = stored->igstPaise = stored->cessPaise = 0;
            stored->discountPaise = stored->roundOffPaise = stored->paymentPaise = 0;
        }
        ReturnPdfInput input;
        input.company = &company;
        input.docType = stored->docType;
        input.note = *stored;
        // Read after the amounts were rewritten: an adjustment has IGST zero by now and is printed
        // as within the state, even if the stored note was taxed across a border.
        input.interState = stored->igstPaise > 0;
        // Adjustment mode leaves the lines empty, matching the table with only number, description
        // and amount that is expected for it below.
        if (goodsReturn) input.lines = DocumentLines::getLineItems(stored->docId, stored->docType, company.companyId);
        const QByteArray pdf = ReturnPdf::generateClassic1PdfBytes(input);
        screenshotFirstPage(pdf, goodsReturn ? "note_credit_return" : "note_credit_adjustment");
        std::vector<std::string> present = {"Credit Note", "Credit Note No:", stored->docNumber.value_or(""),
                                            "Issue Date:", LocalTime::isoDate(stored->docDate), "Reason for Issue:",
                                            stored->returnReason, stored->partyName, "Total Amount:",
                                            money(stored->payableAmountPaise), words(stored->payableAmountPaise)};
        // The reference number is optional in the store, so its label is expected only when the
        // note has one.
        if (stored->referenceNo) present.push_back("Reference No: " + *stored->referenceNo);
        if (goodsReturn) {
            for (auto& text : lineTexts(input.lines)) present.push_back(text);
            present.insert(present.end(), {"Taxable Amount:", "Amount Paid:", "Balance:"});
            expectPhrases(pdf, present);
        } else {
            present.insert(present.end(), {"Sr No Description Amount", "Subtotal:"});
            // "Item Description" heads the goods table, so its absence shows that the adjustment
            // used the short table. The shorter word "Description" could not tell them apart, as
            // both tables contain it.
            expectPhrases(pdf, present, {"Amount Paid:", "Balance:", "Item Description"});
        }
    }
}

// The printed balance is the payable amount less the advance: 118000 paise with 18000 received
// leaves 100000. The amount in words stays that of the full payable amount, not of the balance.
TEST_F(DocumentPdfTest, SaleOrderCarriesItsDatesAdvanceAndBalance) {
    QV_REQUIRE_TOOL("pdftotext");
    const Order order = OrderRepo::getAllByOffset("SALE_ORDER", company.companyId, 0).at(0);
    const OrderPdfInput input = orderInput(order);
    const QByteArray pdf = OrderPdf::generateClassic1PdfBytes(input);
    screenshotFirstPage(pdf, "order_sale");
    std::vector<std::string> present = {"Sale Order", "Order No: " + order.orderNum, "Order Date:",
                                        LocalTime::isoDate(order.orderDate), "Delivery Date:", order.partyName,
                                        "Advance Received:", money(order.advancePaise), "Balance:",
                                        money(order.payableAmountPaise - order.advancePaise),
                                        words(order.payableAmountPaise)};
    for (auto& text : lineTexts(input.lines)) present.push_back(text);
    expectPhrases(pdf, present, {"Ewaybill", "E-Invoice"});
}

TEST_F(DocumentPdfTest, QuotationAndProformaEndWithTheTotalAndTakeTheirOwnSettings) {
    QV_REQUIRE_TOOL("pdftotext");
    const std::vector<LineItem> lines = someLines(3);
    // The two terms differ in their number of days, so the printed text shows which setting it
    // came from. A quotation has to take quotation_terms and a proforma invoice_terms, and each is
    // also checked for the absence of the other's words.
    setConfig("quotation_terms", "Prices hold for fifteen days.");
    setConfig("invoice_terms", "Payment within thirty days.");
    for (const std::string type : {"QUOTATION", "PROFORMA_INVOICE"}) {
        QuoProforma fields;
        fields.quoProformaId = Uuid::randomV4();
        fields.companyId = company.companyId;
        fields.partyName = "Customer Quoted";
        fields.partyMobile = "9812345678";
        fields.partyGstin = "27AABCQ1234A1Z3";
        fields.partyAddress = "12 Market Road";
        fields.partyPincode = "400002";
        fields.shipPartyAddress = "12 Market Road";
        fields.shipPartyPincode = "400002";
        fields.partyState = "Maharashtra";
        fields.shipPartyState = "Maharashtra";
        fields.placeOfSupply = "27";
        fields.shipPartyName = "Customer Quoted";
        fields.shipPartyMobile = "9812345678";
        fields.docNumber = type == "QUOTATION" ? "QUO/7" : "PRO/7";
        fields.docType = type;
        fields.docDate = LocalTime::at(2025, 1, 10);
        fields.validTillDate = LocalTime::at(2025, 1, 25);
        fields.status = "OPEN";
        fields.deviceId = "DESKTOP-TEST";
        // Totals are added up from the borrowed lines, so the document agrees with its own table.
        // No IGST is summed, as party and place of supply are both in state 27.
        for (const LineItem& line : lines) {
            fields.subtotalPaise += line.subtotalPaise;
            fields.taxableAmountPaise += line.taxableAmountPaise;
            fields.cgstPaise += line.cgstPaise;
            fields.sgstPaise += line.sgstPaise;
            fields.payableAmountPaise += line.lineTotalPaise;
        }
        const QuoProforma doc = QuoProforma::create(fields);
        // Header and lines are written in one transaction, so a failure in either leaves no
        // document without its lines. The lines are stored under the document type, which is also
        // the key they are read back with below.
        db().inTransaction([&](Txn& txn) {
            QuoProformaRepo::addQuoProforma(txn, doc);
            DocumentLines::insertLineItems(txn, doc.quoProformaId, type, lines);
        });
        // The PDF is made from the row read back, not from the object just built, so a value lost
        // on the way into or out of the database shows up as a missing phrase.
        const QuoProforma stored = QuoProformaRepo::getAllByOffset(type, company.companyId, 0).at(0);
        QuotationPdfInput input;
        input.company = &company;
        input.docType = type;
        input.document = stored;
        input.lines = DocumentLines::getLineItems(stored.quoProformaId, type, company.companyId);
        const QByteArray pdf = QuotationPdf::generateClassic1PdfBytes(input);
        const bool quotation = type == "QUOTATION";
        screenshotFirstPage(pdf, quotation ? "quotation" : "proforma");
        const std::string title = quotation ? "Quotation" : "Proforma Invoice";
        std::vector<std::string> present = {title, title + " No: " + *stored.docNumber, title + " Date: 2025-01-10",
                                            "Valid Till: 2025-01-25", "GSTIN: 27AABCQ1234A1Z3", "Total Amount:",
                                            money(stored.payableAmountPaise), words(stored.payableAmountPaise),
                                            quotation ? "Prices hold for fifteen days." : "Payment within thirty days."};
        for (auto& text : lineTexts(input.lines)) present.push_back(text);
        // Neither document is a demand for payment, so it ends with its total: rows for a balance
        // or an amount paid must not appear.
        expectPhrases(pdf, present, {"Balance:", "Amount Paid:", quotation ? "thirty days" : "fifteen days"});
    }
}

// Stores a challan and its e-way bill, then prints it twice with different price settings. The
// transport details have to appear both times; amounts and tax only in the second print.
TEST_F(DocumentPdfTest, ChallanPrintsItsStoredEwayBillAndPricesOnlyWhenAsked) {
    QV_REQUIRE_TOOL("pdftotext");
    const std::vector<LineItem> lines = someLines(2);
    Challan fields;
    fields.docId = Uuid::randomV4();
    fields.companyId = company.companyId;
    fields.supplyType = "OUTWARD";
    fields.docNumber = "DC/12";
    fields.docDate = LocalTime::at(2025, 2, 3);
    fields.partyName = "Consignee Works";
    fields.partyMobile = "9811111111";
    fields.partyState = "Gujarat";
    fields.shipPartyAddress = "Plot 9, GIDC";
    fields.shipPartyPincode = "380001";
    fields.placeOfSupply = "24";
    fields.purpose = "JOB_WORK";
    fields.deviceId = "DESKTOP-TEST";
    for (const LineItem& line : lines) {
        fields.subtotalPaise += line.subtotalPaise;
        fields.taxableAmountPaise += line.taxableAmountPaise;
        // The challan crosses a state border, so the CGST and SGST of the borrowed lines are moved
        // to its IGST: a line with 9000 paise of each adds 18000. The lines themselves are stored
        // unchanged.
        fields.igstPaise += line.cgstPaise + line.sgstPaise;
        fields.payableAmountPaise += line.lineTotalPaise;
    }
    const Challan challan = Challan::create(fields);
    db().inTransaction([&](Txn& txn) {
        ChallanRepo::insert(txn, challan);
        DocumentLines::insertLineItems(txn, challan.docId, "OUTWARD", lines);
    });
    // The row is tied to the challan by doc_type CHL and its doc_id. Stored codes are printed as
    // words: transport_mode 1 as "Road", distance_km 540 as "540 KM", and valid_upto as the "Valid
    // Till" date.
    ChallanRepo::insertEwayBill({{"ewaybill_id", Uuid::randomV4()}, {"doc_type", "CHL"}, {"doc_id", challan.docId},
                                 {"company_id", company.companyId}, {"ewaybill_no", "321009876543"},
                                 {"ewaybill_date", LocalTime::at(2025, 2, 3, 10)}, {"valid_upto", LocalTime::at(2025, 2, 5)},
                                 {"status", "GENERATED"}, {"supply_type", "O"}, {"movement_reason", "JOB_WORK"},
                                 {"transport_mode", "1"}, {"vehicle_no", "MH01AB1234"}, {"distance_km", 540},
                                 {"generated_via", "API"}, {"created_at", 1}, {"updated_at", 1}, {"is_deleted", false},
                                 {"sync_version", 1}, {"device_id", "DESKTOP-TEST"}});
    ChallanPdfInput input;
    input.company = &company;
    input.challan = ChallanRepo::getAllByOffset(company.companyId, 0).at(0);
    input.interState = true;
    input.lines = DocumentLines::getLineItems(challan.docId, "OUTWARD", company.companyId);
    // The consignee's GSTIN reaches the page through this separate party object; the challan
    // fields filled above do not include one.
    input.party = {{"gstin", "24AABCC5555A1Z7"}};

    // Shared by both prints, which proves that hiding the prices removes neither the transport
    // details, nor the consignee, nor the item code column.
    const std::vector<std::string> always = {
        "Delivery Challan", "Challan No: DC/12", "Challan Date: 2025-02-03", "Ewaybill No: 321009876543",
        "Valid Till: 2025-02-05", "Transport mode: Road", "Vehicle No: MH01AB1234", "Distance: 540 KM",
        "Consignee Works", "GSTIN: 24AABCC5555A1Z7", "Address: Plot 9, GIDC 380001", "Place Of Supply: Gujarat (24)",
        "Item Code"};
    setConfig("dc_show_price", "false");
    std::vector<std::string> present = always;
    for (auto& text : lineTexts(input.lines, false)) present.push_back(text);
    // With prices off the item names still print, but neither the rate column nor the total may.
    // The line totals are left out of the expected texts for the same reason.
    expectPhrases(ChallanPdf::generateClassic1PdfBytes(input), present, {"Total Amount:", "Rate (Per Unit)"});

    // Settings are read when the PDF is made, so the same input gives a different page after these
    // two calls.
    setConfig("dc_show_price", "true");
    setConfig("dc_show_tax", "true");
    const QByteArray priced = ChallanPdf::generateClassic1PdfBytes(input);
    screenshotFirstPage(priced, "challan");
    present = always;
    for (auto& text : lineTexts(input.lines)) present.push_back(text);
    present.insert(present.end(), {"IGST:", money(input.challan.igstPaise), "Total Amount:",
                                   money(input.challan.payableAmountPaise), words(input.challan.payableAmountPaise)});
    // Lines taxed within the state on an inter-state challan print their tax as IGST, adding up
    // to the IGST row beneath them.
    for (const LineItem& line : input.lines) {
        // All three tax amounts are added because only one side is filled: 9000 CGST, 9000 SGST
        // and 0 IGST are expected as 18000 beside the full rate, not beside half of it.
        present.push_back("IGST " + PdfCells::rateText(line.gstRate).toStdString() + "%: " +
                          money(line.cgstPaise + line.sgstPaise + line.igstPaise));
    }
    expectPhrases(priced, present, {"Round Off", "Balance:", "Bank Details"});
}

// Reads the QR codes back from the rendered page as a picture, so it shows that they can be
// scanned and not merely that something was drawn.
TEST_F(DocumentPdfTest, InvoiceQrCodesDecodeToTheStoredSignedCodeAndTheUpiString) {
    QV_REQUIRE_TOOL("pdftoppm");
    QV_REQUIRE_TOOL("zbarimg");
    QV_REQUIRE_TOOL("pdftotext");
    const Invoice sale = InvoiceRepo::getAllByOffset("SALE", summary.fyId, company.companyId, 0).at(0);
    const std::string signedQr =
        "eyJhbGciOiJSUzI1NiJ9.eyJkYXRhIjp7IlNlbGxlckdzdGluIjoiMjdBQUFDUTAwMDFCMVo1IiwiRG9jTm8iOiJJTlYvMDAwMSJ9fQ.c2ln";
    // Saved after the sale was loaded, so the invoice object knows nothing of it. The generator
    // has to find this row in the database by itself, which means it must be stored before the PDF
    // is made.
    InvoiceRepo::saveEinvoice({{"einvoice_id", Uuid::randomV4()}, {"doc_id", sale.docId},
                               {"company_id", company.companyId}, {"irn", std::string(64, 'a')}, {"ack_no", 112010036},
                               {"ack_date", LocalTime::at(2025, 1, 5, 11)}, {"signed_qr_code", signedQr},
                               {"status", "GENERATED"}, {"created_at", 1}, {"updated_at", 1}, {"device_id", "DESKTOP-TEST"}});
    // Both settings are switched on because the bank details and the UPI code are expected on the
    // page; passing a bank account in the input is the other half of that.
    setConfig("invoice_bank_account", "true");
    setConfig("invoice_upi_id", "true");
    InvoicePdfInput input;
    input.company = &company;
    input.invoice = sale;
    input.lines = DocumentLines::getLineItems(sale.docId, "SALE", company.companyId);
    input.interState = sale.igstPaise > 0;
    input.bankAccount = bank();
    const QByteArray pdf = InvoicePdf::generateClassic1PdfBytes(input);
    screenshotFirstPage(pdf, "invoice_einvoice_upi");

    auto codes = PdfProbe(pdf).qrCodes();
    // The order in which codes are found on a page is not what is tested, so they are sorted. The
    // expected list has to be in sorted order too, and it is: "ey" comes before "upi". Comparing
    // whole lists also makes an extra or a repeated code fail.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{signedQr, *bank().upiQr}));
    // The IRN wraps within its cell: read it without the line breaks.
    EXPECT_NE(squeezed(PdfProbe(pdf).readingText()).find("IRN:" + std::string(64, 'a')), std::string::npos);
    expectPhrases(pdf, {"E-Invoice Details", "Ack No: 112010036",
                        "Ack Date: 2025-01-05", "Bank Details", "A/C No: 50100012345678", "IFSC: SBIN0000300",
                        "UPI ID: traders@upi"});
}

// What the document does not have is left out, not drawn as an empty label, box or strip.
TEST_F(DocumentPdfTest, InvoiceLeavesOutAnEmptyAddressAnUnregisteredEinvoiceAndAnEmptyTermsStrip) {
    QV_REQUIRE_TOOL("pdftotext");
    // Takes the last sale of the list, while the QR code test stores its e-invoice for the first
    // one.
    Invoice sale = InvoiceRepo::getAllByOffset("SALE", summary.fyId, company.companyId, 0).back();
    // Billing keeps only a pincode and shipping keeps nothing. The billing line must then read
    // "Address: 400001" without a leading dash, and no shipping address line may appear.
    sale.partyAddress = "";
    sale.partyPincode = "400001";
    sale.shipPartyAddress.reset();
    sale.shipPartyPincode.reset();
    const std::string einvoiceId = Uuid::randomV4();
    // A failed registration leaves a row with an empty IRN. The row has to be in the database
    // while the PDF is made, or the missing e-invoice box would prove nothing; it is deleted right
    // afterwards by the id kept above.
    InvoiceRepo::saveEinvoice({{"einvoice_id", einvoiceId}, {"doc_id", sale.docId},
                               {"company_id", company.companyId}, {"irn", ""}, {"status", "FAILED"},
                               {"created_at", 1}, {"updated_at", 1}, {"device_id", "DESKTOP-TEST"}});
    // The strip at the foot of the page holds the terms and the signature, so both are turned off
    // to make it empty.
    setConfig("invoice_terms", "");
    setConfig("invoice_signature", "false");
    InvoicePdfInput input;
    input.company = &company;
    input.invoice = sale;
    input.lines = DocumentLines::getLineItems(sale.docId, "SALE", company.companyId);
    const QByteArray pdf = InvoicePdf::generateClassic1PdfBytes(input);
    db().execute("DELETE FROM einvoice WHERE einvoice_id = ?", Json::array({einvoiceId}));
    screenshotFirstPage(pdf, "invoice_without_address_einvoice_terms");
    expectPhrases(pdf, {"Billing To", "Address: 400001", "Total Amount:"},
                  {"Address: -", "E-Invoice Details", "IRN:", "Terms & Conditions:", "Authorised Signature"});
    // One label in the whole text: the billing address printed and the shipping address did not.
    // The phrase check above could not notice a second, empty label.
    EXPECT_EQ(countOf(PdfProbe(pdf).readingText(), "Address:"), 1);

    const ClassicPage page(ConfigService::instance().uiColor(), &company, ConfigService::instance());
    // Either the text or the flag is enough to get a strip; nullptr comes back only when both are
    // missing.
    EXPECT_EQ(page.termsStrip("", false), nullptr);
    EXPECT_NE(page.termsStrip("", true), nullptr);
    EXPECT_NE(page.termsStrip("Goods once sold", false), nullptr);
    // The IRN decides, not the status: an empty one gives no box, and a filled one gives a box
    // even though that row has no status at all.
    EXPECT_EQ(page.eInvoiceBox(Json{{"irn", ""}, {"status", "FAILED"}}), nullptr);
    EXPECT_NE(page.eInvoiceBox(Json{{"irn", std::string(64, 'a')}}), nullptr);
}

// A part counts as blank when it is unset, empty or only spaces. The separator stands only between
// two parts that are both there, and when both are blank the label goes as well, leaving an empty
// string. An empty and a null QString compare equal, so either result passes.
TEST(DocPdfSupportTest, AddressLineLeavesOutBlankPartsAndTheirSeparator) {
    const std::optional<std::string> none;
    struct Case { std::optional<std::string> address, pincode; const char* separator; QString expected; };
    const std::vector<Case> cases = {
        {"12 MG Road", "400001", " - ", "Address: 12 MG Road - 400001"},
        {"", "400001", " - ", "Address: 400001"},
        {none, "400001", " ", "Address: 400001"},
        {"12 MG Road", "  ", " - ", "Address: 12 MG Road"},
        {none, none, " - ", ""},
        {" ", "", " ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DocPdfSupport::addressLine(c.address, c.pincode, c.separator), c.expected);
}

// The settings and the bank account are all supplied, so the document type alone has to keep the
// bank details and the UPI code off the page. That account is our own, and a purchase is paid to
// the supplier.
TEST_F(DocumentPdfTest, PurchaseInvoiceIsTitledAsSuchAndNeverShowsBankDetails) {
    QV_REQUIRE_TOOL("pdftotext");
    const Invoice purchase = InvoiceRepo::getAllByOffset("PURCHASE", summary.fyId, company.companyId, 0).at(0);
    setConfig("invoice_bank_account", "true");
    setConfig("invoice_upi_id", "true");
    InvoicePdfInput input;
    input.company = &company;
    input.docType = "PURCHASE";
    input.invoice = purchase;
    input.lines = DocumentLines::getLineItems(purchase.docId, "PURCHASE", company.companyId);
    input.bankAccount = bank();
    const QByteArray pdf = InvoicePdf::generateClassic1PdfBytes(input);
    expectPhrases(pdf, {"Purchase Invoice", "Purchase Invoice No:", "Purchase Invoice Date:", purchase.partyName},
                  {"Tax Invoice", "Bank Details", "A/C No:"});
    // Without the page as a picture zbar reads nothing, and the check would pass unread.
    QV_REQUIRE_TOOL("pdftoppm");
    QV_REQUIRE_TOOL("zbarimg");
    EXPECT_TRUE(PdfProbe(pdf).qrCodes().empty());
}

TEST_F(DocumentPdfTest, UnregisteredCompanyPrintsASaleInvoiceWithoutTaxColumnsOrRows) {
    QV_REQUIRE_TOOL("pdftotext");
    // A copy without GSTIN, leaving the fixture's company as it is. The input points at this local
    // object, which lives until the test ends.
    Company unregistered = company;
    unregistered.gstin.reset();
    const Invoice sale = InvoiceRepo::getAllByOffset("SALE", summary.fyId, company.companyId, 0).at(0);
    InvoicePdfInput input;
    input.company = &unregistered;
    input.invoice = sale;
    // The stored lines keep their tax amounts. The tax columns and rows therefore have to
    // disappear because of the company, not because there is no tax to show.
    input.lines = DocumentLines::getLineItems(sale.docId, "SALE", company.companyId);
    input.primaryColor = 0xFFFFFFFFu;  // white: headings print black on white
    const QByteArray pdf = InvoicePdf::generateClassic1PdfBytes(input);
    screenshotFirstPage(pdf, "invoice_unregistered_white");
    expectPhrases(pdf, {"Sale Invoice", "Invoice No:", "Invoice Date:", "Subtotal:", "Item Description", "Line Total"},
                  {"Tax Invoice", "HSN/SAC", "Tax Amount", "Tax Details", "Taxable Amount:", "CGST:", "IGST:",
                   "Total Tax:", "GSTIN: 27AAACQ"});
}

// A stored e-way bill that lacks a value still prints; a cancelled one shows only its cancellation.
TEST_F(DocumentPdfTest, EwayBillRowsPrintWhatTheStoredRowHolds) {
    QV_REQUIRE_TOOL("pdftotext");
    // Loaded before any e-way bill is inserted, so what the pages print about them must come from
    // the database at the time of rendering.
    const auto sales = InvoiceRepo::getAllByOffset("SALE", summary.fyId, company.companyId, 1);
    const Json base = {{"doc_type", "INV"}, {"company_id", company.companyId},
                       {"ewaybill_date", LocalTime::at(2025, 1, 6)}, {"valid_upto", LocalTime::at(2025, 1, 8)},
                       {"supply_type", "O"}, {"movement_reason", "SUPPLY"}, {"generated_via", "API"},
                       {"created_at", 1}, {"updated_at", 1}, {"sync_version", 1}, {"device_id", "DESKTOP-TEST"}};
    struct Case {
        Json extra;
        std::vector<std::string> present, absent;
    };
    // In the first case the transporter's name and the distance are not stored, yet their labels
    // print without a value, while the vehicle label is left out. The second prints the transport
    // document in place of a vehicle. The third hides validity and transport mode, although its
    // row holds both.
    const std::vector<Case> cases = {
        {{{"status", "GENERATED"}, {"transport_mode", "1"}, {"transporter_id", "29AAACT1111A1Z5"}},
         {"Transporter Id: 29AAACT1111A1Z5", "Transporter Name:", "Distance: KM"}, {"Vehicle No:"}},
        {{{"status", "GENERATED"}, {"transport_mode", "2"}, {"trans_doc_no", "RR-4471"}},
         {"Transport mode: Rail", "Trans Doc No: RR-4471", "Trans Doc Date:"}, {"Vehicle No:"}},
        {{{"status", "CANCELLED"}, {"transport_mode", "1"}, {"canexp_at", LocalTime::at(2025, 1, 7)}},
         {"Ewaybill Status: CANCELLED", "Cancelled On: 2025-01-07"}, {"Valid Till:", "Transport mode:"}},
    };
    // Each case needs a sale of its own, and indexing a vector does not check the range, so the
    // test stops here if there are too few.
    ASSERT_GE(sales.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Json row = base;
        // Adds the case's keys to the shared ones, overwriting any with the same name; base itself
        // is not touched, so nothing carries over to the next case.
        row.update(cases[i].extra);
        row["ewaybill_id"] = Uuid::randomV4();
        row["doc_id"] = sales[i].docId;
        // The index adds one digit to the eleven here, giving the twelve digits of an e-way bill
        // number for up to ten cases.
        row["ewaybill_no"] = "33100000000" + std::to_string(i);
        ChallanRepo::insertEwayBill(row);
        InvoicePdfInput input;
        input.company = &company;
        input.invoice = sales[i];
        input.lines = DocumentLines::getLineItems(sales[i].docId, "SALE", company.companyId);
        std::vector<std::string> present = cases[i].present;
        present.push_back("Ewaybill No: 33100000000" + std::to_string(i));
        expectPhrases(InvoicePdf::generateClassic1PdfBytes(input), present, cases[i].absent);
    }
}

// The books are set up with the settings a new company gets; nothing is switched on here.
TEST_F(DocumentPdfTest, ANewCompanysDocumentsShowEachTaxHeadWithItsRateAndASignature) {
    QV_REQUIRE_TOOL("pdftotext");
    const auto sale = [](bool interState) { return storedSale(interState); };
    // Returns the tax side together with the bytes, because the labels to expect depend on it and
    // it is worked out from the invoice's IGST.
    const auto invoicePdf = [](const Invoice& invoice) {
        InvoicePdfInput input;
        input.company = &company;
        input.invoice = invoice;
        input.interState = invoice.igstPaise > 0;
        input.lines = DocumentLines::getLineItems(invoice.docId, "SALE", company.companyId);
        return std::make_pair(InvoicePdf::generateClassic1PdfBytes(input), input.interState);
    };
    const CreditDebitNote note = storedCreditNote();
    const Order order = OrderRepo::getAllByOffset("SALE_ORDER", company.companyId, 0).at(0);
    // Holds a function instead of finished bytes, so each document is made inside the loop, under
    // the trace that names it, and an error is reported against the right case.
    struct Case {
        const char* name;
        std::function<std::pair<QByteArray, bool>()> pdf;
    };
    const std::vector<Case> cases = {
        {"invoice_new_company", [&] { return invoicePdf(sale(false)); }},
        {"invoice_new_company_interstate", [&] { return invoicePdf(sale(true)); }},
        {"note_new_company", [&] {
             ReturnPdfInput input;
             input.company = &company;
             input.note = note;
             input.interState = note.igstPaise > 0;
             input.lines = DocumentLines::getLineItems(note.docId, note.docType, company.companyId);
             return std::make_pair(ReturnPdf::generateClassic1PdfBytes(input), input.interState);
         }},
        {"order_new_company", [&] {
             const OrderPdfInput input = orderInput(order);
             return std::make_pair(OrderPdf::generateClassic1PdfBytes(input), input.interState);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [pdf, interState] = c.pdf();
        screenshotFirstPage(pdf, c.name);
        std::vector<std::string> present = {"Tax Details", "Authorised Signature", "No Signature"};
        if (interState) {
            // The label with a colon is the row under the table; the one followed by a space is
            // the start of a line's own tax text, which continues with the rate. Both places have
            // to show the tax head.
            present.insert(present.end(), {"IGST:", "IGST "});
        } else {
            present.insert(present.end(), {"CGST:", "SGST:", "CGST ", "SGST "});
        }
        expectPhrases(pdf, present, {"Total Tax:", "Tax Amount"});
    }
}

// The state printed and its code are one state's, whichever of them the document leaves blank.
TEST_F(DocumentPdfTest, PlaceOfSupplyNamesOneStateWithItsOwnCode) {
    const ClassicPage page(ConfigService::instance().uiColor(), &company, ConfigService::instance());
    const std::optional<std::string> none;
    struct Case {
        std::optional<std::string> placeOfSupply, stateName;
        std::optional<QString> expected;
    };
    // A code wins over a state name, and spaces around either are ignored. A single digit is
    // padded, so " 7 " gives 07, and names match in any case. Without a code the name supplies it;
    // without both, the company's state is used. An unknown code prints bare, as with 97 and 3x,
    // and an unknown name without a code gives no line.
    const std::vector<Case> cases = {
        {none, "Goa", "Place Of Supply: Goa (30)"},
        {"  ", " Goa ", "Place Of Supply: Goa (30)"},
        {"24", "Gujarat", "Place Of Supply: Gujarat (24)"},
        {none, none, "Place Of Supply: Maharashtra (27)"},
        {"", "", "Place Of Supply: Maharashtra (27)"},
        {none, "Atlantis", std::nullopt},
        // The document's code names the state, whatever state its party copy holds.
        {"32", "Goa", "Place Of Supply: Kerala (32)"},
        {" 7 ", "Delhi", "Place Of Supply: Delhi (07)"},
        {none, "delhi", "Place Of Supply: Delhi (07)"},
        {"96", "Maharashtra", "Place Of Supply: Other Countries (96)"},
        {"97", "Goa", "Place Of Supply: 97"},
        {"3x", none, "Place Of Supply: 3x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stateName.value_or("<none>"));
        const std::optional<QString> line = page.placeOfSupplyLine(c.placeOfSupply, c.stateName);
        EXPECT_EQ(line.value_or("<none>").toStdString(), c.expected.value_or("<none>").toStdString());
    }
    Company stateless = company;
    // With the last fallback gone there is no state left to name, so the line is dropped instead
    // of printing a label alone.
    stateless.companyState.reset();
    EXPECT_EQ(ClassicPage(0xFF008080u, &stateless, ConfigService::instance()).placeOfSupplyLine(none, none), std::nullopt);

    QV_REQUIRE_TOOL("pdftotext");
    Invoice sale = InvoiceRepo::getAllByOffset("SALE", summary.fyId, company.companyId, 0).at(0);
    // Only the shipping state is changed, so finding Goa on the page shows that the invoice takes
    // the state from the party the goods are shipped to and not from the billing party or the
    // company.
    sale.placeOfSupply.reset();
    sale.shipPartyState = "Goa";
    InvoicePdfInput input;
    input.company = &company;
    input.invoice = sale;
    input.lines = DocumentLines::getLineItems(sale.docId, "SALE", company.companyId);
    const QByteArray pdf = InvoicePdf::generateClassic1PdfBytes(input);
    screenshotFirstPage(pdf, "invoice_place_of_supply_goa");
    expectPhrases(pdf, {"Place Of Supply: Goa (30)"}, {"(27)"});
}

// A party without GSTIN billed in Goa and delivered in Kerala is supplied in Kerala; every document
// that prints a place of supply prints Kerala's name beside Kerala's code.
TEST_F(DocumentPdfTest, EveryDocumentNamesTheStateOfItsPlaceOfSupply) {
    QV_REQUIRE_TOOL("pdftotext");
    // Puts Goa in both the billing and the shipping state, so Kerala can only come from code 32.
    // The place of supply is passed by itself, next to the party fields shared by the four
    // document types it is used on.
    const auto goaToKerala = [](DocumentParties& doc, std::optional<std::string>& placeOfSupply) {
        doc.partyGstin.reset();
        doc.shipPartyGstin.reset();
        doc.partyName = doc.shipPartyName = "Coastal Stores";
        doc.partyState = doc.shipPartyState = "Goa";
        doc.partyAddress = doc.shipPartyAddress = "14 Beach Road";
        doc.partyPincode = doc.shipPartyPincode = "403001";
        placeOfSupply = "32";
    };
    Invoice sale = storedSale(true);
    goaToKerala(sale, sale.placeOfSupply);
    CreditDebitNote note = storedCreditNote();
    goaToKerala(note, note.placeOfSupply);
    Order order = OrderRepo::getAllByOffset("SALE_ORDER", company.companyId, 0).at(0);
    goaToKerala(order, order.placeOfSupply);
    QuoProforma quotation;
    quotation.docNumber = "QUO/8";
    quotation.docType = "QUOTATION";
    quotation.docDate = LocalTime::at(2025, 1, 10);
    goaToKerala(quotation, quotation.placeOfSupply);
    Challan challan;
    // The challan's fields are set one by one here, as it does not go through the helper above.
    // Like the quotation it is never stored, and both borrow a line from a sale to fill their
    // tables.
    challan.partyName = "Consignee Works";
    challan.docNumber = "DC/13";
    challan.docDate = LocalTime::at(2025, 2, 3);
    challan.partyState = "Goa";
    challan.shipPartyAddress = "14 Beach Road";
    challan.placeOfSupply = "32";

    struct Case {
        const char* name;
        std::function<QByteArray()> pdf;
    };
    const std::vector<Case> cases = {
        {"invoice_place_of_supply_kerala", [&] {
             InvoicePdfInput input;
             input.company = &company;
             input.invoice = sale;
             input.interState = true;
             input.lines = DocumentLines::getLineItems(sale.docId, "SALE", company.companyId);
             return InvoicePdf::generateClassic1PdfBytes(input);
         }},
        {"note_place_of_supply_kerala", [&] {
             ReturnPdfInput input;
             input.company = &company;
             input.docType = note.docType;
             input.note = note;
             input.interState = note.igstPaise > 0;
             input.lines = DocumentLines::getLineItems(note.docId, note.docType, company.companyId);
             return ReturnPdf::generateClassic1PdfBytes(input);
         }},
        {"order_place_of_supply_kerala", [&] {
             return OrderPdf::generateClassic1PdfBytes(orderInput(order));
         }},
        {"quotation_place_of_supply_kerala", [&] {
             QuotationPdfInput input;
             input.company = &company;
             input.docType = quotation.docType;
             input.document = quotation;
             input.lines = someLines(1);
             return QuotationPdf::generateClassic1PdfBytes(input);
         }},
        {"challan_place_of_supply_kerala", [&] {
             ChallanPdfInput input;
             input.company = &company;
             input.challan = challan;
             input.lines = someLines(1);
             return ChallanPdf::generateClassic1PdfBytes(input);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray pdf = c.pdf();
        screenshotFirstPage(pdf, c.name);
        keepPdf(pdf, c.name);
        // "Goa (" catches the state's name beside any code, while Goa standing alone in an address
        // remains allowed.
        expectPhrases(pdf, {"Place Of Supply: Kerala (32)"}, {"Goa ("});
    }
}

// An invoice is due while its party owes something of the amount to pay, the round-off included.
TEST_F(DocumentPdfTest, DueDateShowsOnlyWhileSomethingIsOwed) {
    QV_REQUIRE_TOOL("pdftotext");
    Invoice base = InvoiceRepo::getAllByOffset("SALE", summary.fyId, company.companyId, 0).at(0);
    // Set on the shared copy, so every case has a due date and only the unpaid amount can decide
    // whether it prints.
    base.dueDate = LocalTime::at(2025, 3, 31);
    struct Case {
        const char* what;
        std::int64_t roundOff, unpaid;
        bool due;
    };
    const std::vector<Case> cases = {
        {"paid in full, rounded down", -37, 0, false},
        {"paid in full, rounded up", 42, 0, false},
        {"paid in full, not rounded", 0, 0, false},
        {"overpaid", -37, -500, false},
        {"one rupee short, rounded down", -37, 100, true},
        {"one paisa short", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Invoice invoice = base;
        invoice.roundOffPaise = c.roundOff;
        // The payment is worked back from the payable amount. With a grand total of 10037 and a
        // round-off of -37, 10000 is payable and a payment of 10000 settles it. Comparing with the
        // grand total instead would see 37 paise still owed; rounding up by 42 would hide a debt
        // of that size.
        invoice.payableAmountPaise = invoice.grandTotalPaise + c.roundOff;
        invoice.paymentPaise = invoice.payableAmountPaise - c.unpaid;
        InvoicePdfInput input;
        input.company = &company;
        input.invoice = invoice;
        input.lines = DocumentLines::getLineItems(invoice.docId, "SALE", company.companyId);
        const QByteArray pdf = InvoicePdf::generateClassic1PdfBytes(input);
        if (c.due) {
            expectPhrases(pdf, {"Due Date: 2025-03-31"});
        } else {
            // Finding the invoice date shows that the page was made and read, so the missing due
            // date is not just the result of an empty text.
            expectPhrases(pdf, {"Invoice Date:"}, {"Due Date:"});
        }
    }
}

TEST_F(DocumentPdfTest, MergedTaxTextSplitsTheRateAndAddsCessOnlyWhenCharged) {
    const ConfigService& config = ConfigService::instance();
    struct Case {
        std::int64_t gstRate, cessRate, cess;
        bool interState;
        std::string expected;
    };
    // Rates are in hundredths of a percent: 1800 is 18.00%, split into two halves of 9.00%, and
    // 250 gives 1.25% each. The last case has a cess rate but no cess amount, and the amount
    // decides, so no cess line follows.
    const std::vector<Case> cases = {
        {1800, 0, 0, false, "CGST 9.00%: ₹90.00\nSGST 9.00%: ₹90.00"},
        {250, 0, 0, false, "CGST 1.25%: ₹90.00\nSGST 1.25%: ₹90.00"},
        {1800, 1200, 6000, true, "IGST 18.00%: ₹180.00\nCESS 12.00%: ₹60.00"},
        {1800, 1200, 0, true, "IGST 18.00%: ₹180.00"},
    };
    for (const Case& c : cases) {
        const std::int64_t half = c.interState ? 0 : c.gstRate / 2;
        // The amounts of both tax sides are passed in every case, 9000 twice and 18000, so the
        // inter-state flag has to choose which of them are printed.
        EXPECT_EQ(PdfCells::buildMergedGstText(c.cess, c.cessRate, 9000, half, 18000, c.interState ? c.gstRate : 0,
                                               c.interState, 9000, half, config)
                      .toStdString(),
                  c.expected);
    }
    // Two weights cannot describe three columns; the mismatch has to be refused, not filled up
    // with a guessed width.
    EXPECT_THROW(PdfCells::colWidthsFromWeights({0.6, 3.2}, 3), AppError);
}

TEST_F(DocumentPdfTest, MissingFontFailsTheDocumentWithAClearError) {
    // The path is shared by the whole process, so it is set back at the end of the test.
    // EXPECT_THROW lets the test go on after a failure, so the reset is reached then too and later
    // documents do not inherit the missing font.
    PdfFont::setAssetPath("/nonexistent/NotoSans-Regular.ttf");
    InvoicePdfInput input;
    input.company = &company;
    EXPECT_THROW(InvoicePdf::generateClassic1PdfBytes(input), AppError);
    PdfFont::setAssetPath({});
}

}  // namespace
}  // namespace qv::test
