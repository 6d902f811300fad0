#pragma once

#include "base/Json.h"
#include "domain/CreditDebitNote.h"
#include "domain/TransactionType.h"
#include "services/lists/PageFetch.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// What the credit/debit note list decides apart from its widgets: its texts, the pages (by key,
// newest first) and searches of the selected year, the menu entries and the delete rules.
class NoteListState {
public:
    static constexpr int kPageSize = 5;
    static constexpr int kSearchDebounceMs = 500;
    static constexpr const char* kPostedNotDeletable = "POSTED Invoice Cannot be Deleted";

    NoteListState(std::string docType, std::string companyId);

    const std::string& docType() const { return docType_; }
    std::string label() const { return docType_ == TransactionType::debitNote ? "Debit Note" : "Credit Note"; }
    std::string searchHint() const { return "Search " + label() + "..."; }
    std::string addLabel() const { return "+ Add " + label(); }
    std::string emptyText() const { return "No " + label() + " found"; }
    std::string endText() const { return "No more " + label() + "s"; }

    PageFetch pages() const;
    // The pages (by key, newest first) of the notes holding the text, searched as typed (a lone
    // blank is a search); nothing for an empty field.
    std::optional<PageFetch> search(const std::string& text) const;

    static bool canEdit(const CreditDebitNote& note) { return note.status == "DRAFT"; }
    static bool canDelete(const CreditDebitNote& note) { return note.status != "POSTED"; }
    static std::string deleteQuestion(const CreditDebitNote& note);
    static std::string cardTitle(const CreditDebitNote& note);

private:
    std::string docType_;
    std::string companyId_;
};

}  // namespace qv
