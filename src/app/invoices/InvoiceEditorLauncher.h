#pragma once

#include "domain/Company.h"
#include "domain/CreditDebitNote.h"
#include "domain/Invoice.h"
#include "domain/ScreenMode.h"

#include <optional>
#include <string>

class QWidget;

namespace qv {

// Shows the invoice and note screens in the main window that holds `from`, in place of the screen
// there (nothing happens outside a main window): the lists hand over to the editors through it,
// and the editors back to their lists.
class InvoiceEditorLauncher {
public:
    static void openInvoice(QWidget* from, const Company& company, const std::optional<Invoice>& invoice,
                            const std::string& docType, ScreenMode mode);
    // `refInvoiceNo`: the posted invoice a new return is made against (empty for none).
    static void openNote(QWidget* from, const Company& company, const std::optional<CreditDebitNote>& note,
                         const std::string& docType, ScreenMode mode, const std::string& refInvoiceNo = {});
    static void openInvoiceList(QWidget* from, const Company& company, const std::string& docType);
    static void openNoteList(QWidget* from, const Company& company, const std::string& docType);
};

}  // namespace qv
