/*
 * Lists the invoices of one document type as cards and wires up what each card can do. The
 * constructor passes the texts and paging values from state_ to build and then starts the first
 * load; makeCard turns a JSON row into an Invoice and gives the card's callbacks their own copies
 * of it. Opening and returning leave through ScreenRoutes, while deleting and showing activity run
 * repository calls and come back to this screen.
 */
#include "app/invoices/InvoiceScreen.h"

#include "app/common/AsyncTask.h"
#include "app/common/Common.h"
#include "app/invoices/InvoiceActivityDialog.h"
#include "app/navigation/ScreenRoutes.h"
#include "app/preview/DocumentPdfSources.h"
#include "db/documents/InvoiceRepo.h"
#include "db/ledger/TransactionRepo.h"
#include "domain/TransactionType.h"

namespace qv {

InvoiceScreen::InvoiceScreen(const Company& company, const QString& docType, QWidget* parent)
    : DocumentListScreen(company, parent), state_(docType.toStdString(), company.companyId) {
    setObjectName(QStringLiteral("InvoiceScreen"));
    // build and reload run in this constructor's body because state_ exists only from here on, and
    // because virtual calls such as pages and makeCard would not reach this class from the base
    // constructor.
    build({QString::fromStdString(state_.title()),
           {QString::fromStdString(state_.searchHint()), QString::fromStdString(state_.addLabel()),
            QString::fromStdString(state_.emptyText()), QString::fromStdString(state_.endText())},
           InvoiceListState::kPageSize,
           InvoiceListState::kSearchDebounceMs,
           QStringLiteral("Error loading invoices: ")});
    reload();
}

std::optional<DocumentListPane::Search> InvoiceScreen::search(const QString& text) const {
    return state_.search(text.toStdString());
}

QWidget* InvoiceScreen::makeCard(const Json& row, QWidget* parent) {
    const Invoice invoice = Invoice::fromJson(row);
    DocumentCard::Content content = cardContent(InvoiceListState::cardTitle(invoice), invoice.docDate, invoice.status,
                                                invoice.payableAmountPaise);
    // A status other than POSTED gets neither the payment chip nor the PDF buttons. A posted row
    // without the payment key shows "UNKNOWN".
    if (invoice.status == "POSTED") {
        const std::string payment = row.value(InvoiceListState::kPaymentStatusKey, "UNKNOWN");
        content.payment = DocumentCard::Chip{QString::fromStdString(payment), QStringLiteral("Payment Status"),
                                             QColor(QRgb(InvoiceListState::chipColour(payment)))};
        content.pdfButtons = true;
    }
    auto* card = new DocumentCard(content, parent);
    connectPdf(card, [this, invoice] { return DocumentPdfSources::invoiceList(company_, invoice); });

    // Edit, Delete and Convert to Return follow the flags menuOf derives from the invoice; View
    // and View Activity are passed true for every invoice.
    const InvoiceListState::Menu menu = InvoiceListState::menuOf(invoice);
    card->setActivation([this, invoice] { openEditor(invoice, ScreenMode::view); });
    card->addMenuEntry(QStringLiteral("View"), true, [this, invoice] { openEditor(invoice, ScreenMode::view); });
    card->addMenuEntry(QStringLiteral("Edit"), menu.edit, [this, invoice] { openEditor(invoice, ScreenMode::edit); });
    card->addMenuEntry(QStringLiteral("Delete"), menu.remove, [this, invoice] { confirmDelete(invoice); });
    card->addMenuEntry(QStringLiteral("Convert to Return"), menu.convertToReturn,
                       [this, invoice] { openReturn(invoice); });
    card->addMenuEntry(QStringLiteral("View Activity"), true, [this, invoice] { showActivity(invoice); });
    return card;
}

void InvoiceScreen::openEditor(const std::optional<Invoice>& invoice, ScreenMode mode) {
    ScreenRoutes::openInvoice(this, company_, invoice, state_.docType(), mode);
}

void InvoiceScreen::openReturn(const Invoice& invoice) {
    // By id: numbers restart each year, so the number could name another year's invoice.
    ScreenRoutes::openNote(this, company_, std::nullopt, state_.noteType(), ScreenMode::create, invoice.docId);
}

void InvoiceScreen::confirmDelete(const Invoice& invoice) {
    if (!Common::showConfirmDialog(this, QStringLiteral("Delete Invoice"),
                                   QString::fromStdString(InvoiceListState::deleteQuestion(invoice))))
        return;
    // The deletion captures only copies of the two ids, so it does not depend on the screen or the
    // card while it runs.
    removeThenReload([docId = invoice.docId, companyId = company_.companyId] {
        return InvoiceRepo::deleteInvoice(docId, companyId);
    });
}

void InvoiceScreen::showActivity(const Invoice& invoice) {
    // An invoice without a number is looked up as "DRAFT"; the year and document id go along with
    // it.
    const std::string number = invoice.docNumber.value_or("DRAFT");
    const std::string companyId = company_.companyId;
    const bool purchase = state_.docType() == TransactionType::purchase;
    // The query works on copied values only, whereas both callbacks use the screen. The dialog can
    // live on the stack because exec returns only once it is closed.
    AsyncTask::run(
        this,
        [number, fyId = invoice.fyId, docId = invoice.docId, companyId] {
            return TransactionRepo::getTransactionByRefId(number, fyId, docId, companyId);
        },
        [this, purchase](std::vector<Json> vouchers) {
            InvoiceActivityDialog dialog(vouchers, purchase, this);
            dialog.exec();
        },
        [this](const QString& error) { showFailure(QStringLiteral("Activity History Error: "), error); });
}

}  // namespace qv
