#pragma once

#include "app/preview/PdfDocumentSource.h"
#include "domain/Company.h"
#include "domain/CreditDebitNote.h"
#include "domain/Invoice.h"
#include "domain/Order.h"

namespace qv {

class InvoiceEditor;
class NoteEditor;
class OrderEditor;

// The documents the invoice and note screens preview, print and save: the editor's current
// document (saved or not) and a stored document of a list.
class DocumentPdfSources {
public:
    // Reads the editor when a job is made, so every job draws the document as it then stands.
    static PdfDocumentSource invoiceEditor(const InvoiceEditor& state);
    static PdfDocumentSource noteEditor(const NoteEditor& state);
    static PdfDocumentSource orderEditor(const OrderEditor& state);
    // A stored invoice or note: its lines are read by the job, its colour is the configured one.
    static PdfDocumentSource invoiceList(const Company& company, const Invoice& invoice);
    static PdfDocumentSource noteList(const Company& company, const CreditDebitNote& note);
    // What a stored invoice, quotation or proforma of a list is saved and printed under: its
    // title, "Save Invoice As...", "<title>_<number or DRAFT>.pdf" and the list's messages; the
    // caller adds the job.
    static PdfDocumentSource listTexts(const QString& title, const std::string& number);
    static PdfDocumentSource orderList(const Company& company, const Order& order);
};

}  // namespace qv
