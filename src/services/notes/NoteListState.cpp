/*
 * Feeds a paged list of credit or debit notes and words its card titles and delete prompt. The
 * full list and the search differ in the repo call their fetch lambda makes; both turn the notes
 * into Json rows and hand KeyedPages the same key function. The lambdas own copies of the document
 * type and company, so a PageFetch does not depend on the state object that made it.
 */
#include "services/notes/NoteListState.h"

#include "base/AppError.h"
#include "base/AppLogger.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "services/lists/KeyedPages.h"
#include "services/settings/StorageService.h"

namespace qv {

namespace {

// Called inside the fetch lambdas, so the year is read again at each fetch and a change of the
// selected year takes effect on the next page. A missing and an empty key both throw, so no query
// runs without a year.
std::string noteListYear() {
    const std::optional<std::string> fyId = StorageService::getKey("selectedFyId");
    if (!fyId || fyId->empty()) throw AppError("No financial year is selected");
    return *fyId;
}

// The id tells apart notes of the same date. A row lacking either field falls back to 0 or an
// empty string.
PageKey noteListKey(const Json& row) { return PageKey{row.value("doc_date", std::int64_t(0)), row.value("doc_id", "")}; }

std::vector<Json> noteListRows(const std::vector<CreditDebitNote>& notes) {
    std::vector<Json> rows;
    for (const CreditDebitNote& note : notes) rows.push_back(note.toJson());
    return rows;
}

// A missing and an empty number are treated alike: an unnumbered note of party P1 gets the card
// title "P1 (DRAFT)".
std::string noteListNumber(const CreditDebitNote& note) {
    return note.docNumber && !note.docNumber->empty() ? *note.docNumber : "DRAFT";
}

}  // namespace

NoteListState::NoteListState(std::string docType, std::string companyId)
    : docType_(std::move(docType)), companyId_(std::move(companyId)) {}

PageFetch NoteListState::pages() const {
    return KeyedPages::fetch(
        [docType = docType_, companyId = companyId_](const std::optional<PageKey>& after) {
            std::vector<Json> rows =
                noteListRows(CreditDebitNoteRepo::getPageAfter(docType, noteListYear(), companyId, after));
            AppLogger::i("fetched " + std::to_string(rows.size()), "CreditDebitNoteScreen");
            return rows;
        },
        noteListKey);
}

std::optional<PageFetch> NoteListState::search(const std::string& text) const {
    if (text.empty()) return std::nullopt;
    return KeyedPages::fetch(
        [docType = docType_, companyId = companyId_, text](const std::optional<PageKey>& after) {
            return noteListRows(CreditDebitNoteRepo::searchReturns(text, docType, noteListYear(), companyId, after));
        },
        noteListKey);
}

std::string NoteListState::deleteQuestion(const CreditDebitNote& note) {
    return "Are you sure you want to Delete Return " + noteListNumber(note) + " ?";
}

std::string NoteListState::cardTitle(const CreditDebitNote& note) {
    return note.partyName + " (" + noteListNumber(note) + ")";
}

}  // namespace qv
