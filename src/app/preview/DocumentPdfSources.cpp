/*
 * Builds the PdfDocumentSource of invoices, notes and orders: the texts around saving and
 * printing, and a makeJob that yields the drawing job. The work falls into three moments: names
 * and titles are fixed when the source is built, an editor's content is gathered when makeJob
 * runs, and the PDF is drawn when the job runs. Editor sources refer to the live editor, while
 * list sources carry copies of the stored document and share listedDocumentJob, which leaves
 * reading the lines to the job.
 */
#include "app/preview/DocumentPdfSources.h"

#include "app/preview/PdfFileNames.h"
#include "db/documents/DocumentLines.h"
#include "db/years/InvoiceReference.h"
#include "domain/CommonUtil.h"
#include "domain/TransactionType.h"
#include "pdf/documents/InvoicePdf.h"
#include "pdf/documents/OrderPdf.h"
#include "pdf/documents/ReturnPdf.h"
#include "services/invoices/InvoiceEditor.h"
#include "services/notes/NoteEditor.h"
#include "services/orders/OrderEditor.h"
#include "services/settings/ConfigService.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qv {
namespace {

// Blanks around the text are removed before the conversion, so " 250 " is converted as 250 rupees,
// which is 25000 paise.
std::int64_t documentPdfAmount(const std::string& rupees) {
    QString text = QString::fromStdString(rupees).trimmed();
    return CommonUtil::rupeesToPaise(text.toStdString());
}

QString documentPdfText(const std::string& text) { return QString::fromStdString(text); }

// The kind as a person reads it ("Credit Note"); file names keep the stored code.
QString documentPdfWords(const QString& docType) {
    return QString::fromStdString(TransactionType::words(docType.toStdString()));
}

// The words are worked out once and kept in the closure, so the returned function needs nothing
// but the path. With the words "Credit Note" and the path /tmp/a.pdf it gives "Credit Note Saved
// In /tmp/a.pdf Path".
std::function<QString(const QString&)> documentPdfSavedMessage(const QString& docType) {
    return [words = documentPdfWords(docType)](const QString& path) { return words + " Saved In " + path + " Path"; };
}

// A stored document of a list, drawn in the configured colour whatever colour it is offered: the
// job reads its lines and hands them with the colour to `draw`.
template <class Doc, class Draw>
std::function<PdfDocumentSource::Job(std::uint32_t)> listedDocumentJob(const Company& company, const Doc& doc,
                                                                       std::string docId, std::string docType,
                                                                       Draw draw) {
    // The captures are copies, because the source may be used after the caller's company and
    // document are gone.
    return [company, doc, docId, docType, draw](std::uint32_t) -> PdfDocumentSource::Job {
        // Read while the job is made, so the worker receives a plain number and does not ask
        // ConfigService for it.
        const std::uint32_t color = ConfigService::instance().uiColor();
        return [company, doc, docId, docType, draw, color] {
            // The lines are those stored when the job runs, while `doc` is the copy taken when the
            // source was built. `draw` gets references into this closure, so it must finish with
            // them before it returns.
            return draw(company, doc, DocumentLines::getLineItems(docId, docType, company.companyId), color);
        };
    };
}

// The texts an order's save dialog shows, whoever draws the order.
PdfDocumentSource orderPdfTexts(const std::string& orderType, const std::string& orderNumber) {
    // The type affects the saved message alone; label, title and file name do not depend on it.
    const QString type = documentPdfText(orderType);
    PdfDocumentSource source;
    source.docLabel = QStringLiteral("Order");
    source.saveDialogTitle = QStringLiteral("Save Order");
    source.proposedFileName = PdfFileNames::order(documentPdfText(orderNumber));
    source.savedMessage = documentPdfSavedMessage(type);
    source.failurePrefix = QStringLiteral("Download failed: ");
    return source;
}

}  // namespace

// The label and file name are read from the editor now, so a source kept while the number changes
// still proposes the old name. Build a new source to follow the editor. Both failure prefixes keep
// the defaults of the struct.
PdfDocumentSource DocumentPdfSources::invoiceEditor(const InvoiceEditor& state) {
    const QString docType = documentPdfText(state.docType());
    PdfDocumentSource source;
    source.docLabel = documentPdfText(state.docLabel());
    source.saveDialogTitle = "Save Invoice";
    source.proposedFileName = PdfFileNames::invoiceEditor(docType, documentPdfText(state.docNumber));
    source.savedMessage = documentPdfSavedMessage(docType);
    // The editor is captured by reference and must live as long as makeJob may be called. The job
    // does not capture it, so the worker never reads an editor that is being changed.
    source.makeJob = [&state](std::uint32_t color) -> PdfDocumentSource::Job {
        // The input has only a plain pointer to the company, so something must own the Company
        // until the drawing ends. The shared_ptr travels with the job, and copies of the job share
        // one Company.
        auto company = std::make_shared<const Company>(state.core().company());
        InvoicePdfInput input;
        input.docType = state.docType();
        // The received amount is text in the editor and is turned into paise here. An exception
        // from this line leaves makeJob and reaches its caller.
        input.invoice = state.buildInvoice(documentPdfAmount(state.core().received), "", company->companyId);
        input.interState = state.core().isInterState();
        // A copy, so lines edited while the worker draws do not change this PDF.
        input.lines = state.core().lines;
        input.primaryColor = color;
        input.bankAccount = state.core().primaryBank;
        // The job is mutable because it sets the pointer in its own captured input before drawing.
        return [input, company]() mutable {
            input.company = company.get();
            return InvoicePdf::generateClassic1PdfBytes(input);
        };
    };
    return source;
}

// Serves returns and adjustments alike. buildNote makes the note, and the assignments after it
// change that result for the drawing, not the editor.
PdfDocumentSource DocumentPdfSources::noteEditor(const NoteEditor& state) {
    const QString docType = documentPdfText(state.docType());
    PdfDocumentSource source;
    source.docLabel = documentPdfText(state.docLabel());
    source.saveDialogTitle = "Save " + documentPdfWords(docType);
    source.proposedFileName = PdfFileNames::noteEditor(docType, documentPdfText(state.docNumber));
    source.savedMessage = documentPdfSavedMessage(docType);
    source.makeJob = [&state](std::uint32_t color) -> PdfDocumentSource::Job {
        auto company = std::make_shared<const Company>(state.core().company());
        ReturnPdfInput input;
        input.docType = state.docType();
        input.note = state.buildNote(documentPdfAmount(state.core().received), false);
        // The preview draws the number the editor shows; an adjustment has nothing paid.
        if (!state.docNumber.empty()) input.note.docNumber = state.docNumber;
        // Must follow buildNote, whose result it overrides: with 100 rupees received, a note that
        // is not a return is still drawn with a payment of 0.
        if (!state.isReturn()) input.note.paymentPaise = 0;
        // Set without a condition, so a status that came from buildNote is not drawn.
        input.note.status = "DRAFT";
        input.interState = state.core().isInterState();
        input.lines = state.core().lines;
        input.primaryColor = color;
        input.bankAccount = state.core().primaryBank;
        return [input, company]() mutable {
            input.company = company.get();
            return ReturnPdf::generateClassic1PdfBytes(input);
        };
    };
    return source;
}

PdfDocumentSource DocumentPdfSources::orderEditor(const OrderEditor& state) {
    PdfDocumentSource source = orderPdfTexts(state.orderType(), state.orderNumber);
    source.makeJob = [&state](std::uint32_t color) -> PdfDocumentSource::Job {
        auto company = std::make_shared<const Company>(state.core().company());
        OrderPdfInput input;
        input.orderType = state.orderType();
        // An advance that is no amount yet draws as none; the save says what is wrong with it.
        std::int64_t advance = 0;
        // An exception leaving makeJob would end the whole preview or print. Caught here, it
        // leaves `advance` at 0 and the order is still drawn.
        try {
            advance = state.advancePaise();
        } catch (const std::exception&) {
        }
        input.order = state.buildOrder(advance);
        // Blanks the status in the input's order after the build, so the drawing is given none.
        input.order.status.clear();
        input.interState = state.core().isInterState();
        input.lines = state.core().lines;
        input.primaryColor = color;
        input.bankAccount = state.core().primaryBank;
        return [input, company]() mutable {
            input.company = company.get();
            return OrderPdf::generateClassic1PdfBytes(input);
        };
    };
    return source;
}

// orderPdfTexts supplies the prefix for a failed download and this adds the one for a failed
// print, so each action reports itself.
PdfDocumentSource DocumentPdfSources::orderList(const Company& company, const Order& order) {
    PdfDocumentSource source = orderPdfTexts(order.orderType, order.orderNum);
    source.printFailurePrefix = "Print failed: ";
    // No bank block: the list draws the order as stored.
    source.makeJob = listedDocumentJob(company, order, order.orderEntryId, order.orderType,
                                       [](const Company& c, const Order& o, std::vector<LineItem> lines,
                                          std::uint32_t color) {
                                           OrderPdfInput input;
                                           // Points to the company held by the running job, which
                                           // lasts until the PDF bytes are returned, so no
                                           // shared_ptr is needed here.
                                           input.company = &c;
                                           input.orderType = o.orderType;
                                           input.order = o;
                                           // A stored order has no editor to ask, so its IGST
                                           // decides: 1800 paise is drawn as interstate, 0 is not.
                                           input.interState = o.igstPaise > 0;
                                           input.lines = std::move(lines);
                                           input.primaryColor = color;
                                           return OrderPdf::generateClassic1PdfBytes(input);
                                       });
    return source;
}

PdfDocumentSource DocumentPdfSources::invoiceList(const Company& company, const Invoice& invoice) {
    // Purchase is the one type with its own title; each other docType is titled "Sale Invoice".
    const QString title = invoice.docType == TransactionType::purchase ? "Purchase Invoice" : "Sale Invoice";
    // An invoice without a number passes an empty string, which listTexts takes as having no
    // number.
    PdfDocumentSource source = listTexts(title, invoice.docNumber.value_or(""));
    source.makeJob = listedDocumentJob(company, invoice, invoice.docId, invoice.docType,
                                       [](const Company& c, const Invoice& inv, std::vector<LineItem> lines,
                                          std::uint32_t color) {
                                           InvoicePdfInput input;
                                           input.company = &c;
                                           input.docType = inv.docType;
                                           input.invoice = inv;
                                           input.interState = inv.igstPaise > 0;
                                           input.lines = std::move(lines);
                                           input.primaryColor = color;
                                           return InvoicePdf::generateClassic1PdfBytes(input);
                                       });
    return source;
}

// makeJob is left empty, and calling an empty std::function throws, so the caller must set a job
// before the source is used. failurePrefix keeps the default of the struct.
PdfDocumentSource DocumentPdfSources::listTexts(const QString& title, const std::string& number) {
    PdfDocumentSource source;
    source.docLabel = title;
    source.saveDialogTitle = "Save Invoice As...";
    source.proposedFileName = PdfFileNames::list(title, documentPdfText(number));
    source.savedMessage = [](const QString& path) { return "Invoice saved to: " + path; };
    source.printFailurePrefix = "Print failed: ";
    return source;
}

// The file name is built from the stored type code, while the dialog title and the saved message
// use its readable words.
PdfDocumentSource DocumentPdfSources::noteList(const Company& company, const CreditDebitNote& note) {
    const QString docType = documentPdfText(note.docType);
    PdfDocumentSource source;
    source.docLabel = note.docType == TransactionType::debitNote ? "Debit Note" : "Credit Note";
    source.saveDialogTitle = "Save " + documentPdfWords(docType);
    source.proposedFileName = PdfFileNames::noteEditor(docType, documentPdfText(note.docNumber.value_or("")));
    source.savedMessage = documentPdfSavedMessage(docType);
    source.printFailurePrefix = "Print failed: ";
    source.makeJob = listedDocumentJob(company, note, note.docId, note.docType,
                                       [](const Company& c, const CreditDebitNote& n, std::vector<LineItem> lines,
                                          std::uint32_t color) {
                                           ReturnPdfInput input;
                                           input.company = &c;
                                           input.docType = n.docType;
                                           input.note = n;
                                           // Only the input's copy gets the readable reference;
                                           // the captured note keeps the stored one. This runs
                                           // inside the job, just before drawing, and a note
                                           // without a reference skips it.
                                           if (n.referenceNo) {
                                               input.note.referenceNo = InvoiceReference::readable(*n.referenceNo, c.companyId);
                                           }
                                           input.interState = n.igstPaise > 0;
                                           input.lines = std::move(lines);
                                           input.primaryColor = color;
                                           return ReturnPdf::generateClassic1PdfBytes(input);
                                       });
    return source;
}

}  // namespace qv
