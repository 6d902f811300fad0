/*
 * Describes to the preview, save and print code how to draw a quotation or proforma. Both
 * functions fill a PdfDocumentSource with texts and a makeJob callback. makeJob gathers the input,
 * and the job it returns produces the bytes, so it can run on a worker.
 */
#include "app/preview/QuotationPdfSources.h"

#include "app/preview/DocumentPdfSources.h"
#include "app/preview/PdfFileNames.h"
#include "db/documents/DocumentLines.h"
#include "pdf/documents/QuotationPdf.h"
#include "services/quotations/QuotationEditor.h"
#include "services/settings/ConfigService.h"

#include <memory>

namespace qv {

PdfDocumentSource QuotationPdfSources::editor(const QuotationEditor& state) {
    const QString docType = QString::fromStdString(state.docType());
    PdfDocumentSource source;
    source.docLabel = QString::fromStdString(state.docLabel());
    source.saveDialogTitle = QStringLiteral("Save Invoice");
    source.proposedFileName = PdfFileNames::invoiceEditor(docType, QString::fromStdString(state.fileNumber()));
    source.savedMessage = [docType](const QString& path) { return docType + " Saved In " + path + " Path"; };
    source.failurePrefix = QStringLiteral("Download failed: ");
    // The editor is captured by reference and must outlive the source. The returned job captures
    // only `input` and `company`, so it doesn't read the editor itself.
    source.makeJob = [&state](std::uint32_t color) -> PdfDocumentSource::Job {
        auto company = std::make_shared<const Company>(state.core().company());
        QuotationPdfInput input;
        input.docType = state.docType();
        input.document = state.buildDocument();
        input.interState = state.core().isInterState();
        input.lines = state.core().lines;
        input.primaryColor = color;
        input.bankAccount = state.core().primaryBank;
        return [input, company]() mutable {
            // The input holds a bare pointer to the company. It is set inside the job, to the
            // object that the job's own shared pointer keeps alive; the lambda is mutable because
            // this changes its captured input.
            input.company = company.get();
            return QuotationPdf::generateClassic1PdfBytes(input);
        };
    };
    return source;
}

PdfDocumentSource QuotationPdfSources::list(const Company& company, const QuoProforma& document) {
    PdfDocumentSource source = DocumentPdfSources::listTexts(
        QString::fromStdString(QuotationEditor::resolveLabel(document.docType)), document.docNumber.value_or(""));
    source.failurePrefix = QStringLiteral("Download failed: ");
    // The colour passed in is ignored. The configured one is read when the job is made, not while
    // it runs.
    source.makeJob = [company, document](std::uint32_t) -> PdfDocumentSource::Job {
        const std::uint32_t color = ConfigService::instance().uiColor();
        return [company, document, color] {
            QuotationPdfInput input;
            // This points at the job's own copy of the company, which lasts as long as the job.
            input.company = &company;
            input.docType = document.docType;
            input.document = document;
            // A stored document counts as inter-state when it carries IGST: 1800 paise gives true,
            // 0 gives false.
            input.interState = document.igstPaise > 0;
            input.lines = DocumentLines::getLineItems(document.quoProformaId, document.docType, company.companyId);
            input.primaryColor = color;
            return QuotationPdf::generateClassic1PdfBytes(input);
        };
    };
    return source;
}

}  // namespace qv
