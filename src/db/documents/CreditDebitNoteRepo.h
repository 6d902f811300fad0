#pragma once

#include "db/PageKey.h"
#include "db/Txn.h"
#include "domain/CreditDebitNote.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Credit and debit note headers. Line items (for a return of goods) are the callers', written in
// the same transaction. Operations without a Txn run on the shared connection and must not be
// called inside an open transaction.
class CreditDebitNoteRepo {
public:
    // One page (5 rows, page 0 first) of the year's live notes of the type, newest first.
    static std::vector<CreditDebitNote> getAllByOffset(const std::string& docType, const std::string& fyId,
                                                       const std::string& companyId, std::int64_t page);
    // The same list paged by key: the page after the note `after` names (the first page when none),
    // at the same cost at any depth. The next key is the last note's date and id.
    static std::vector<CreditDebitNote> getPageAfter(const std::string& docType, const std::string& fyId,
                                                     const std::string& companyId,
                                                     const std::optional<PageKey>& after);
    // One page of the live notes of the type and year whose number or party name contains the
    // text, newest first, after the note `after` names (the first page when none).
    static std::vector<CreditDebitNote> searchReturns(const std::string& text, const std::string& docType,
                                                      const std::string& fyId, const std::string& companyId,
                                                      const std::optional<PageKey>& after);
    // Every live note (draft or posted) of the year `fyId` written against that reference (an
    // invoice number names one invoice only within its year); empty without one.
    static std::vector<CreditDebitNote> getNoteByRefNumber(const std::optional<std::string>& referenceNo,
                                                           const std::string& docType, const std::string& fyId,
                                                           const std::string& companyId);
    // Every live note (draft or posted) of the type, of any year, naming the invoice: by its
    // number from the invoice's own year, or by its id from another (`InvoiceReference`).
    static std::vector<CreditDebitNote> getNotesNaming(const std::string& invoiceId, const std::string& invoiceNumber,
                                                       const std::string& invoiceFyId, const std::string& docType,
                                                       const std::string& companyId);
    // Whether a note of the type carries the number, deleted notes included.
    static bool checkOrderExists(const std::string& docType, const std::string& docNumber,
                                 const std::string& companyId);

    // Inserts the note and marks its company; returns the new row's number.
    static std::int64_t addReturn(Txn& txn, const CreditDebitNote& note);
    // Rewrites a live draft's editable columns; a row that is no longer a draft, or is deleted,
    // stays as it is. The caller marks.
    static void updateReturn(Txn& txn, const CreditDebitNote& note, const std::string& companyId);
    // Turns the draft into "POSTED" under its final number and marks the company.
    static void updateNoteeStatusAndDoc(Txn& txn, const CreditDebitNote& note, const std::string& docNumber,
                                        const std::string& companyId);
    // Soft delete; marks the company. Returns the rows changed (0 or 1).
    static std::int64_t deleteNote(const std::string& docId, const std::string& companyId);
};

}  // namespace qv
