#pragma once

#include "services/notes/NoteDraft.h"

namespace qv {

class Txn;

// Saves a credit/debit note as a draft: the number check, the open year of its date, the party's
// account, for a return the quantities still left to return, then the note (and a return's lines)
// in one transaction. Works offline. Runs on any thread and never throws: a failure comes back as
// "<label> save failed: ..." ("Note save failed ..." for a draft) and writes nothing.
class NoteSaving {
public:
    static constexpr const char* kYearClosed = "Financial year is not open for selected document date";

    static EditorOutcome run(const NoteDraft& draft);

    // Refuses a return line that asks for more of an item than the reference invoice holds less
    // what the company's other posted notes naming it, of any year, already took:
    // "Cannot return <q> as only  <left> item available for returned'". The invoice is the one the
    // editor found, else the one of that number in the note's year `fyId`.
    static void validateExistingItems(const NoteDraft& draft, const std::string& fyId);
    // What a note of `fyId` stores to name its invoice (`InvoiceReference`).
    static std::string storedReference(const NoteDraft& draft, const std::string& fyId);
    // The note and a return's lines in `txn`: a stored draft is updated (its old lines dropped),
    // a new note inserted with the record's status. Refuses a note that is no longer a draft.
    static void writeNote(Txn& txn, const NoteDraft& draft, const CreditDebitNote& record);
    // The duplicate-number message, or nothing.
    static std::optional<std::string> duplicateNumber(const NoteDraft& draft);
};

}  // namespace qv
