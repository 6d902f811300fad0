#pragma once

#include "services/notes/NoteDraft.h"

namespace qv {

// Posts a credit/debit note: a new number from the server at every posting, the open year, the
// party's account, a return's quantities, then in one transaction the note as "POSTED" (a stored
// draft updated, a new note inserted) with a return's lines, and its vouchers and stock movements.
// Runs on any thread and never throws; a failure rolls everything back (a number already issued
// is lost) and comes back as "<label> save failed: ...". A note posted meanwhile is
// refused inside the transaction, so nothing is booked twice.
class NotePosting {
public:
    static EditorOutcome run(const NoteDraft& draft);
};

}  // namespace qv
