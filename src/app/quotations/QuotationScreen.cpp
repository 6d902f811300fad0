/*
 * Lists the stored quotations or proformas of one document type. The base class does the loading
 * and layout, while state_ supplies the texts, the search and the questions. Each row becomes a
 * card whose actions lead to the editor, the PDF source or the deletion.
 */
#include "app/quotations/QuotationScreen.h"

#include "app/common/Common.h"
#include "app/navigation/ScreenRoutes.h"
#include "app/preview/QuotationPdfSources.h"
#include "app/quotations/AddQuotationPanel.h"
#include "db/documents/QuoProformaRepo.h"

namespace qv {

// state_ is initialised before the body runs, as the texts given to build() come from it. reload()
// follows build(), so the rows arrive in a finished pane.
QuotationScreen::QuotationScreen(const Company& company, const QString& docType, QWidget* parent)
    : DocumentListScreen(company, parent), state_(docType.toStdString(), company.companyId) {
    setObjectName(QStringLiteral("QuotationScreen"));
    build({QString::fromStdString(state_.label()),
           {QString::fromStdString(state_.searchHint()), QString::fromStdString(state_.addLabel()),
            QString::fromStdString(state_.emptyText()), QString::fromStdString(state_.endText())},
           QuotationListState::kPageSize,
           QuotationListState::kSearchDebounceMs,
           QStringLiteral("Error loading invoices: ")});
    reload();
}

std::optional<DocumentListPane::Search> QuotationScreen::search(const QString& text) const {
    return state_.search(text.toStdString());
}

QWidget* QuotationScreen::makeCard(const Json& row, QWidget* parent) {
    // The row is parsed once, and each callback below keeps its own copy, so the cards don't
    // depend on `row` after this call.
    const QuoProforma doc = QuoProforma::fromJson(row);
    DocumentCard::Content content =
        cardContent(QuotationListState::cardTitle(doc), doc.docDate, doc.status, doc.payableAmountPaise);
    // Set before the card is created, because the card takes its content in the constructor.
    content.pdfButtons = true;
    auto* card = new DocumentCard(content, parent);
    connectPdf(card, [this, doc] { return QuotationPdfSources::list(company_, doc); });
    card->setActivation([this, doc] { openEditor(doc, ScreenMode::view); });
    card->addMenuEntry(QStringLiteral("View"), true, [this, doc] { openEditor(doc, ScreenMode::view); });
    card->addMenuEntry(QStringLiteral("Edit"), true, [this, doc] { openEditor(doc, ScreenMode::edit); });
    card->addMenuEntry(QStringLiteral("Delete"), true, [this, doc] { confirmDelete(doc); });
    return card;
}

// The mode also decides whether the panel is read-only: view gives true, edit gives false. An
// empty document opens the editor for a new one.
void QuotationScreen::openEditor(const std::optional<QuoProforma>& document, ScreenMode mode) {
    ScreenRoutes::show(this, new AddQuotationPanel(company_, document, QString::fromStdString(state_.docType()),
                                                   mode == ScreenMode::view, mode));
}

void QuotationScreen::confirmDelete(const QuoProforma& document) {
    if (!Common::showConfirmDialog(this, QString::fromStdString(state_.deleteTitle()),
                                   QString::fromStdString(state_.deleteQuestion(document))))
        return;
    // Only the two ids are captured, by value, so the deletion needs neither this screen nor the
    // card that holds `document`.
    removeThenReload([id = document.quoProformaId, companyId = company_.companyId] {
        return QuoProformaRepo::deleteQuoProforma(id, companyId);
    });
}

}  // namespace qv
