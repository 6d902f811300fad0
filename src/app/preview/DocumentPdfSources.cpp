#include "app/preview/DocumentPdfSources.h"

#include "app/preview/PdfFileNames.h"
#include "db/documents/DocumentLines.h"
#include "domain/CommonUtil.h"
#include "domain/TransactionType.h"
#include "pdf/documents/InvoicePdf.h"
#include "pdf/documents/OrderPdf.h"
#include "pdf/documents/ReturnPdf.h"
#include "services/invoices/InvoiceEditor.h"
#include "services/notes/NoteEditor.h"
#include "services/orders/OrderEditor.h"
#include "services/settings/ConfigService.h"

#include <memory>

namespace qv {
namespace {

std::int64_t documentPdfAmount(const std::string& rupees) {
    QString text = QString::fromStdString(rupees).trimmed();
    return CommonUtil::rupeesToPaise(text.toStdString());
}

QString documentPdfText(const std::string& text) { return QString::fromStdString(text); }

// The kind as a person reads it ("Credit Note"); file names keep the stored code.
QString documentPdfWords(const QString& docType) {
    return QString::fromStdString(TransactionType::words(docType.toStdString()));
}

std::function<QString(const QString&)> documentPdfSavedMessage(const QString& docType) {
    return [words = documentPdfWords(docType)](const QString& path) { return words + " Saved In " + path + " Path"; };
}

// The texts an order's save dialog shows, whoever draws the order.
PdfDocumentSource orderPdfTexts(const std::string& orderType, const std::string& orderNumber) {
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

PdfDocumentSource DocumentPdfSources::invoiceEditor(const InvoiceEditor& state) {
    const QString docType = documentPdfText(state.docType());
    PdfDocumentSource source;
    source.docLabel = documentPdfText(state.docLabel());
    source.saveDialogTitle = "Save Invoice";
    source.proposedFileName = PdfFileNames::invoiceEditor(docType, documentPdfText(state.docNumber));
    source.savedMessage = documentPdfSavedMessage(docType);
    source.makeJob = [&state](std::uint32_t color) -> PdfDocumentSource::Job {
        auto company = std::make_shared<const Company>(state.core().company());
        InvoicePdfInput input;
        input.docType = state.docType();
        input.invoice = state.buildInvoice(documentPdfAmount(state.core().received), "", company->companyId);
        input.interState = state.core().isInterState();
        input.lines = state.core().lines;
        input.primaryColor = color;
        input.bankAccount = state.core().primaryBank;
        return [input, company]() mutable {
            input.company = company.get();
            return InvoicePdf::generateClassic1PdfBytes(input);
        };
    };
    return source;
}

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
        if (!state.isReturn()) input.note.paymentPaise = 0;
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
        try {
            advance = state.advancePaise();
        } catch (const std::exception&) {
        }
        input.order = state.buildOrder(advance);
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

PdfDocumentSource DocumentPdfSources::orderList(const Company& company, const Order& order) {
    PdfDocumentSource source = orderPdfTexts(order.orderType, order.orderNum);
    source.printFailurePrefix = "Print failed: ";
    // The list prints in the configured colour, without the bank block.
    source.makeJob = [company, order](std::uint32_t) -> PdfDocumentSource::Job {
        const std::uint32_t color = ConfigService::instance().uiColor();
        return [company, order, color] {
            OrderPdfInput input;
            input.company = &company;
            input.orderType = order.orderType;
            input.order = order;
            input.interState = order.igstPaise > 0;
            input.lines = DocumentLines::getLineItems(order.orderEntryId, order.orderType, company.companyId);
            input.primaryColor = color;
            return OrderPdf::generateClassic1PdfBytes(input);
        };
    };
    return source;
}

PdfDocumentSource DocumentPdfSources::invoiceList(const Company& company, const Invoice& invoice) {
    const QString title = invoice.docType == TransactionType::purchase ? "Purchase Invoice" : "Sale Invoice";
    PdfDocumentSource source = listTexts(title, invoice.docNumber.value_or(""));
    // The list prints in the configured colour, whatever colour it is offered.
    source.makeJob = [company, invoice](std::uint32_t) -> PdfDocumentSource::Job {
        const std::uint32_t color = ConfigService::instance().uiColor();
        return [company, invoice, color] {
            InvoicePdfInput input;
            input.company = &company;
            input.docType = invoice.docType;
            input.invoice = invoice;
            input.interState = invoice.igstPaise > 0;
            input.lines = DocumentLines::getLineItems(invoice.docId, invoice.docType, company.companyId);
            input.primaryColor = color;
            return InvoicePdf::generateClassic1PdfBytes(input);
        };
    };
    return source;
}

PdfDocumentSource DocumentPdfSources::listTexts(const QString& title, const std::string& number) {
    PdfDocumentSource source;
    source.docLabel = title;
    source.saveDialogTitle = "Save Invoice As...";
    source.proposedFileName = PdfFileNames::list(title, documentPdfText(number));
    source.savedMessage = [](const QString& path) { return "Invoice saved to: " + path; };
    source.printFailurePrefix = "Print failed: ";
    return source;
}

PdfDocumentSource DocumentPdfSources::noteList(const Company& company, const CreditDebitNote& note) {
    const QString docType = documentPdfText(note.docType);
    PdfDocumentSource source;
    source.docLabel = note.docType == TransactionType::debitNote ? "Debit Note" : "Credit Note";
    source.saveDialogTitle = "Save " + documentPdfWords(docType);
    source.proposedFileName = PdfFileNames::noteEditor(docType, documentPdfText(note.docNumber.value_or("")));
    source.savedMessage = documentPdfSavedMessage(docType);
    source.printFailurePrefix = "Print failed: ";
    source.makeJob = [company, note](std::uint32_t) -> PdfDocumentSource::Job {
        const std::uint32_t color = ConfigService::instance().uiColor();
        return [company, note, color] {
            ReturnPdfInput input;
            input.company = &company;
            input.docType = note.docType;
            input.note = note;
            input.interState = note.igstPaise > 0;
            input.lines = DocumentLines::getLineItems(note.docId, note.docType, company.companyId);
            input.primaryColor = color;
            return ReturnPdf::generateClassic1PdfBytes(input);
        };
    };
    return source;
}

}  // namespace qv
