#include "app/invoices/InvoiceScreen.h"

#include "app/common/AsyncTask.h"
#include "app/common/Common.h"
#include "app/common/SnackBar.h"
#include "app/common/TitleBar.h"
#include "app/invoices/DocumentCard.h"
#include "app/invoices/DocumentListPane.h"
#include "app/invoices/InvoiceActivityDialog.h"
#include "app/invoices/InvoiceEditorLauncher.h"
#include "app/preview/DocumentPdfSources.h"
#include "app/preview/PdfDocumentActions.h"
#include "base/AppLogger.h"
#include "db/documents/InvoiceRepo.h"
#include "db/ledger/TransactionRepo.h"
#include "services/ConfigService.h"

#include <QDateTime>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kInvoiceScreenCaller = "InvoiceScreen";

QString invoiceScreenText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

InvoiceScreen::InvoiceScreen(const Company& company, const QString& docType, QWidget* parent)
    : QWidget(parent), company_(company), state_(docType.toStdString(), company.companyId) {
    setObjectName(QStringLiteral("InvoiceScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TitleBar(invoiceScreenText(state_.title()), false, this));

    const DocumentListPane::Texts texts{invoiceScreenText(state_.searchHint()), invoiceScreenText(state_.addLabel()),
                                        invoiceScreenText(state_.emptyText()), invoiceScreenText(state_.endText())};
    pane_ = new DocumentListPane(texts, InvoiceListState::kPageSize, InvoiceListState::kSearchDebounceMs, this);
    pane_->setCardMaker([this](const Json& row, QWidget* parent) { return makeCard(row, parent); });
    pane_->setSearcher([this](const QString& text) { return state_.search(text.toStdString()); });
    connect(pane_, &DocumentListPane::addClicked, this, [this] { openEditor(std::nullopt, ScreenMode::create); });
    connect(pane_, &DocumentListPane::failed, this, [this](const QString& what, const QString& error) {
        showFailure(what == QStringLiteral("search") ? QStringLiteral("Search error: ")
                                                     : QStringLiteral("Error loading invoices: "),
                    error);
    });
    layout->addWidget(pane_, 1);

    auto* add = new QShortcut(QKeySequence::New, this);
    connect(add, &QShortcut::activated, this, [this] { openEditor(std::nullopt, ScreenMode::create); });
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] { pane_->searchField()->setFocus(); });
    reload();
}

void InvoiceScreen::reload() { pane_->reload(state_.pages()); }

QWidget* InvoiceScreen::makeCard(const Json& row, QWidget* parent) {
    const Invoice invoice = Invoice::fromJson(row);
    const ConfigService& config = ConfigService::instance();
    DocumentCard::Content content;
    content.title = invoiceScreenText(InvoiceListState::cardTitle(invoice));
    content.date = QStringLiteral("Date: ") +
                   QDateTime::fromMSecsSinceEpoch(invoice.docDate).toString(invoiceScreenText(config.formatter()));
    content.status = {invoiceScreenText(invoice.status), QStringLiteral("Document Status"), QColor(0x1976D2)};
    if (invoice.status == "POSTED") {
        const std::string payment = row.value(InvoiceListState::kPaymentStatusKey, "UNKNOWN");
        content.payment = DocumentCard::Chip{invoiceScreenText(payment), QStringLiteral("Payment Status"),
                                             QColor(QRgb(InvoiceListState::chipColour(payment)))};
        content.pdfButtons = true;
    }
    content.total = QStringLiteral("Total Amount: ") + invoiceScreenText(config.addCurrency(invoice.payableAmountPaise));
    auto* card = new DocumentCard(content, parent);
    connect(card, &DocumentCard::downloadClicked, this, [this, invoice] {
        PdfDocumentActions::download(this, DocumentPdfSources::invoiceList(company_, invoice),
                                     ConfigService::instance().uiColor());
    });
    connect(card, &DocumentCard::printClicked, this, [this, invoice] {
        PdfDocumentActions::print(this, DocumentPdfSources::invoiceList(company_, invoice),
                                  ConfigService::instance().uiColor());
    });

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
    InvoiceEditorLauncher::openInvoice(this, company_, invoice, state_.docType(), mode);
}

void InvoiceScreen::openReturn(const Invoice& invoice) {
    InvoiceEditorLauncher::openNote(this, company_, std::nullopt, state_.noteType(), ScreenMode::create,
                                    invoice.docNumber.value_or(""));
}

void InvoiceScreen::confirmDelete(const Invoice& invoice) {
    if (!Common::showConfirmDialog(this, QStringLiteral("Delete Invoice"),
                                   invoiceScreenText(InvoiceListState::deleteQuestion(invoice))))
        return;
    const std::string docId = invoice.docId;
    const std::string companyId = company_.companyId;
    AsyncTask::run(
        this, [docId, companyId] { return InvoiceRepo::deleteInvoice(docId, companyId); },
        [this](std::int64_t) { reload(); },
        [this](const QString& error) { showFailure(QStringLiteral("Delete failed: "), error); });
}

void InvoiceScreen::showActivity(const Invoice& invoice) {
    const std::string number = invoice.docNumber.value_or("DRAFT");
    const std::string companyId = company_.companyId;
    const bool purchase = state_.docType() == "PURCHASE";
    AsyncTask::run(
        this, [number, companyId] { return TransactionRepo::getTransactionByRefId(number, companyId); },
        [this, purchase](std::vector<Json> vouchers) {
            InvoiceActivityDialog dialog(vouchers, purchase, this);
            dialog.exec();
        },
        [this](const QString& error) { showFailure(QStringLiteral("Activity History Error: "), error); });
}

void InvoiceScreen::showFailure(const QString& prefix, const QString& error) {
    AppLogger::e(prefix.toStdString(), kInvoiceScreenCaller, error.toStdString());
    SnackBar::show(this, prefix + error, SnackBar::failure(), 4000);
}

}  // namespace qv
