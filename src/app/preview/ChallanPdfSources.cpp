/*
 * Makes the PDF sources of delivery challans, with the texts shared through challanSource. The
 * editor's source gathers its data when makeJob is called, so its job only draws. The list's
 * source keeps copies of the company and challan, and its job reads the stored lines before
 * drawing.
 */
#include "app/preview/ChallanPdfSources.h"

#include "app/preview/PdfFileNames.h"
#include "db/documents/DocumentLines.h"
#include "pdf/documents/ChallanPdf.h"
#include "services/challans/ChallanEditor.h"
#include "services/challans/ChallanSaving.h"
#include "services/settings/ConfigService.h"

#include <memory>

namespace qv {

namespace {

PdfDocumentSource challanSource(const std::string& number) {
    PdfDocumentSource source;
    source.docLabel = QStringLiteral("challan");
    source.saveDialogTitle = QStringLiteral("Save challan");
    source.proposedFileName =
        QStringLiteral("challan_") + PdfFileNames::cleanKeepingBlanks(QString::fromStdString(number)) + ".pdf";
    source.savedMessage = [](const QString& path) { return "Delivery Challan Saved In " + path + " Path"; };
    source.failurePrefix = QStringLiteral("Download failed: ");
    return source;
}

}  // namespace

PdfDocumentSource ChallanPdfSources::editor(const ChallanEditor& state) {
    PdfDocumentSource source = challanSource(state.docNumber);
    // Holds the editor by reference, so the editor must outlive each call of makeJob; the returned
    // job does not capture it.
    source.makeJob = [&state](std::uint32_t color) -> PdfDocumentSource::Job {
        // The input takes a plain pointer to the company, so the job keeps this shared_ptr beside
        // it to hold the Company alive while it draws.
        auto company = std::make_shared<const Company>(state.core().company());
        ChallanPdfInput input;
        input.challan = state.buildChallan();
        input.interState = state.core().isInterState();
        input.lines = state.core().lines;
        input.primaryColor = color;
        return [input, company]() mutable {
            input.company = company.get();
            return ChallanPdf::generateClassic1PdfBytes(input);
        };
    };
    return source;
}

PdfDocumentSource ChallanPdfSources::list(const Company& company, const Challan& challan) {
    PdfDocumentSource source = challanSource(challan.docNumber);
    source.printFailurePrefix = QStringLiteral("Print failed: ");
    source.makeJob = [company, challan](std::uint32_t) -> PdfDocumentSource::Job {
        // The offered colour is ignored. The configured one is read while the job is made, not on
        // the worker.
        const std::uint32_t color = ConfigService::instance().uiColor();
        return [company, challan, color] {
            ChallanPdfInput input;
            input.company = &company;
            input.challan = challan;
            // The stored tax decides: an igstPaise of 1800 is drawn as interstate, 0 is not.
            input.interState = challan.igstPaise > 0;
            input.lines = DocumentLines::getLineItems(challan.docId, ChallanSaving::kDocType, company.companyId);
            input.primaryColor = color;
            return ChallanPdf::generateClassic1PdfBytes(input);
        };
    };
    return source;
}

}  // namespace qv
