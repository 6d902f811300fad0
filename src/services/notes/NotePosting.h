#pragma once

#include "services/documents/ConfirmQuestion.h"
#include "services/documents/ItemEntryFlow.h"
#include "services/notes/NoteDraft.h"

#include <string>

namespace qv {

// Posts a credit/debit note: a new number from the server at every posting, the open year, the
// party's account, a return's quantities, then in one transaction the note as "POSTED" (a stored
// draft updated, a new note inserted) with a return's lines, and its vouchers and stock movements.
// Runs on any thread and never throws; a failure rolls everything back (a number already issued
// is lost) and comes back as "<label> save failed: ...". A note posted meanwhile (on another
// machine, and pulled) is refused before anything else, spending no number, and again inside the
// transaction, so nothing is booked twice. Goods a return sends out are held
// to the stock found at posting as a challan's goods going out are (the minimum-stock question is
// asked through `confirm`), before the number is asked.
class NotePosting {
public:
    static constexpr const char* kAlreadyPosted = "Document already POSTED";

    // How a note of `docType` holds a return's lines to the stock: a debit note sends the goods
    // back to the supplier, out of the stock; a credit note brings them in and looks at no stock.
    static ItemEntryFlow::StockRules stockRules(const std::string& docType);

    static EditorOutcome run(const NoteDraft& draft, const ConfirmQuestion& confirm);
};

}  // namespace qv
