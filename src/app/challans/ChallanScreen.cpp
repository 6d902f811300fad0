/*
 * Supplies the challan side of a paged document list: its texts and limits, its search, its cards
 * and what their actions do. Each JSON row is parsed into a Challan in makeCard(), and the card's
 * callbacks carry copies of it into openEditor() or confirmDelete(). The constructor sets up the
 * list with build() and then asks for rows with reload().
 */
#include "app/challans/ChallanScreen.h"

#include "app/challans/AddChallanPanel.h"
#include "app/common/Common.h"
#include "app/navigation/ScreenRoutes.h"
#include "app/preview/ChallanPdfSources.h"
#include "db/documents/ChallanRepo.h"

namespace qv {

ChallanScreen::ChallanScreen(const Company& company, QWidget* parent)
    : DocumentListScreen(company, parent), state_(company.companyId) {
    setObjectName(QStringLiteral("ChallanScreen"));
    build({QString::fromLatin1(ChallanListState::kLabel),
           {QString::fromLatin1(ChallanListState::kSearchHint), QString::fromLatin1(ChallanListState::kAddLabel),
            QString::fromLatin1(ChallanListState::kEmptyText), QString::fromLatin1(ChallanListState::kEndText)},
           ChallanListState::kPageSize,
           ChallanListState::kSearchDebounceMs,
           QStringLiteral("Load challans failed: ")});
    // Loading starts here and not in the base constructor, because virtual calls made there would
    // not reach this class's pages(), search() and makeCard(), and state_ would not exist yet.
    reload();
}

std::optional<DocumentListPane::Search> ChallanScreen::search(const QString& text) const {
    return state_.search(text.toStdString());
}

QWidget* ChallanScreen::makeCard(const Json& row, QWidget* parent) {
    const Challan challan = Challan::fromJson(row);
    DocumentCard::Content content =
        cardContent(ChallanListState::cardTitle(challan), challan.docDate, "", challan.payableAmountPaise);
    content.pdfButtons = true;
    auto* card = new DocumentCard(content, parent);
    // The callbacks capture the challan by value, since they run long after the row reference
    // passed to makeCard() has gone.
    connectPdf(card, [this, challan] { return ChallanPdfSources::list(company_, challan); });
    card->setActivation([this, challan] { openEditor(challan, ScreenMode::view); });
    card->addMenuEntry(QStringLiteral("View"), true, [this, challan] { openEditor(challan, ScreenMode::view); });
    card->addMenuEntry(QStringLiteral("Edit"), true, [this, challan] { openEditor(challan, ScreenMode::edit); });
    card->addMenuEntry(QStringLiteral("Delete"), true, [this, challan] { confirmDelete(challan); });
    return card;
}

void ChallanScreen::openEditor(const std::optional<Challan>& challan, ScreenMode mode) {
    // Read-only follows from the mode: view gives true, while edit and create give false. For a
    // new challan the optional is empty.
    ScreenRoutes::show(this, new AddChallanPanel(company_, challan, mode == ScreenMode::view, mode));
}

// Nothing is deleted unless the user confirms. The job then captures copies of the two ids it
// needs and not the screen, and the company id goes along with the document id.
void ChallanScreen::confirmDelete(const Challan& challan) {
    if (!Common::showConfirmDialog(this, QStringLiteral("Delete Challan"),
                                   QString::fromStdString(ChallanListState::deleteQuestion(challan))))
        return;
    // The delete gives back the stock the challan moved, in the same transaction.
    removeThenReload([docId = challan.docId, companyId = company_.companyId] {
        return ChallanRepo::deleteChallan(docId, companyId);
    });
}

}  // namespace qv
