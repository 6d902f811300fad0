/*
 * Builds the list of credit or debit notes as cards and routes what the user picks on a card to
 * the editor, the PDF sources or the deletion. NoteListState supplies the wording, the search and
 * the rules, so the code here mainly connects them to the widgets. A deletion reloads the list
 * afterwards.
 */
#include "app/notes/CreditDebitNoteScreen.h"

#include "app/common/Common.h"
#include "app/common/SnackBar.h"
#include "app/navigation/ScreenRoutes.h"
#include "app/preview/DocumentPdfSources.h"
#include "db/documents/CreditDebitNoteRepo.h"

namespace qv {

CreditDebitNoteScreen::CreditDebitNoteScreen(const Company& company, const QString& docType, QWidget* parent)
    : DocumentListScreen(company, parent), state_(docType.toStdString(), company.companyId) {
    setObjectName(QStringLiteral("CreditDebitNoteScreen"));
    build({QString::fromStdString(state_.label()),
           {QString::fromStdString(state_.searchHint()), QString::fromStdString(state_.addLabel()),
            QString::fromStdString(state_.emptyText()), QString::fromStdString(state_.endText())},
           NoteListState::kPageSize,
           NoteListState::kSearchDebounceMs,
           QStringLiteral("Error loading notes: ")});
    // The first load starts here and not in the base constructor, because state_ and this class's
    // overrides of pages() and makeCard() do not exist while the base is being built.
    reload();
}

std::optional<DocumentListPane::Search> CreditDebitNoteScreen::search(const QString& text) const {
    return state_.search(text.toStdString());
}

QWidget* CreditDebitNoteScreen::makeCard(const Json& row, QWidget* parent) {
    const CreditDebitNote note = CreditDebitNote::fromJson(row);
    DocumentCard::Content content =
        cardContent(NoteListState::cardTitle(note), note.docDate, note.status, note.payableAmountPaise);
    content.pdfButtons = note.status == "POSTED";
    auto* card = new DocumentCard(content, parent);
    // The handlers hold copies of the note, since the local one is gone once this method returns.
    connectPdf(card, [this, note] { return DocumentPdfSources::noteList(company_, note); });
    card->setActivation([this, note] { openEditor(note, ScreenMode::view); });
    card->addMenuEntry(QStringLiteral("View"), true, [this, note] { openEditor(note, ScreenMode::view); });
    card->addMenuEntry(QStringLiteral("Edit"), NoteListState::canEdit(note),
                       [this, note] { openEditor(note, ScreenMode::edit); });
    // Offered even for a posted note: confirmDelete() then explains why it cannot go.
    card->addMenuEntry(QStringLiteral("Delete"), true, [this, note] { confirmDelete(note); });
    return card;
}

void CreditDebitNoteScreen::openEditor(const std::optional<CreditDebitNote>& note, ScreenMode mode) {
    ScreenRoutes::openNote(this, company_, note, state_.docType(), mode);
}

void CreditDebitNoteScreen::confirmDelete(const CreditDebitNote& note) {
    if (!NoteListState::canDelete(note)) {
        SnackBar::show(this, QString::fromUtf8(NoteListState::kPostedNotDeletable), SnackBar::failure(), 4000);
        return;
    }
    if (!Common::showConfirmDialog(this, QStringLiteral("Delete Return"),
                                   QString::fromStdString(NoteListState::deleteQuestion(note))))
        return;
    // Only the two ids are captured, by value, so the deletion reads nothing from the screen or
    // the note.
    removeThenReload([docId = note.docId, companyId = company_.companyId] {
        return CreditDebitNoteRepo::deleteNote(docId, companyId);
    });
}

}  // namespace qv
