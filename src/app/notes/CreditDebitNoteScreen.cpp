#include "app/notes/CreditDebitNoteScreen.h"

#include "app/common/AsyncTask.h"
#include "app/common/Common.h"
#include "app/common/SnackBar.h"
#include "app/common/TitleBar.h"
#include "app/invoices/DocumentCard.h"
#include "app/invoices/DocumentListPane.h"
#include "app/invoices/InvoiceEditorLauncher.h"
#include "app/preview/DocumentPdfSources.h"
#include "app/preview/PdfDocumentActions.h"
#include "base/AppLogger.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "services/ConfigService.h"

#include <QDateTime>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kNoteScreenCaller = "CreditDebitNoteScreen";

QString noteScreenText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CreditDebitNoteScreen::CreditDebitNoteScreen(const Company& company, const QString& docType, QWidget* parent)
    : QWidget(parent), company_(company), state_(docType.toStdString(), company.companyId) {
    setObjectName(QStringLiteral("CreditDebitNoteScreen"));
    setStyleSheet(QStringLiteral("qv--CreditDebitNoteScreen { background: white; }"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TitleBar(noteScreenText(state_.label()), false, this));

    const DocumentListPane::Texts texts{noteScreenText(state_.searchHint()), noteScreenText(state_.addLabel()),
                                        noteScreenText(state_.emptyText()), noteScreenText(state_.endText())};
    pane_ = new DocumentListPane(texts, NoteListState::kPageSize, NoteListState::kSearchDebounceMs, this);
    pane_->setCardMaker([this](const Json& row, QWidget* parent) { return makeCard(row, parent); });
    pane_->setSearcher([this](const QString& text) { return state_.search(text.toStdString()); });
    connect(pane_, &DocumentListPane::addClicked, this, [this] { openEditor(std::nullopt, ScreenMode::create); });
    connect(pane_, &DocumentListPane::failed, this, [this](const QString& what, const QString& error) {
        showFailure(what == QStringLiteral("search") ? QStringLiteral("Search error: ")
                                                     : QStringLiteral("Error loading notes: "),
                    error);
    });
    layout->addWidget(pane_, 1);

    auto* add = new QShortcut(QKeySequence::New, this);
    connect(add, &QShortcut::activated, this, [this] { openEditor(std::nullopt, ScreenMode::create); });
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] { pane_->searchField()->setFocus(); });
    reload();
}

void CreditDebitNoteScreen::reload() { pane_->reload(state_.pages()); }

QWidget* CreditDebitNoteScreen::makeCard(const Json& row, QWidget* parent) {
    const CreditDebitNote note = CreditDebitNote::fromJson(row);
    const ConfigService& config = ConfigService::instance();
    DocumentCard::Content content;
    content.title = noteScreenText(NoteListState::cardTitle(note));
    content.date = QStringLiteral("Date: ") +
                   QDateTime::fromMSecsSinceEpoch(note.docDate).toString(noteScreenText(config.formatter()));
    content.status = {noteScreenText(note.status), QStringLiteral("Document Status"), QColor(0x1976D2)};
    content.total = QStringLiteral("Total Amount: ") + noteScreenText(config.addCurrency(note.payableAmountPaise));
    content.pdfButtons = note.status == "POSTED";
    auto* card = new DocumentCard(content, parent);
    connect(card, &DocumentCard::downloadClicked, this, [this, note] {
        PdfDocumentActions::download(this, DocumentPdfSources::noteList(company_, note),
                                     ConfigService::instance().uiColor());
    });
    connect(card, &DocumentCard::printClicked, this, [this, note] {
        PdfDocumentActions::print(this, DocumentPdfSources::noteList(company_, note), ConfigService::instance().uiColor());
    });
    card->setActivation([this, note] { openEditor(note, ScreenMode::view); });
    card->addMenuEntry(QStringLiteral("View"), true, [this, note] { openEditor(note, ScreenMode::view); });
    card->addMenuEntry(QStringLiteral("Edit"), NoteListState::canEdit(note),
                       [this, note] { openEditor(note, ScreenMode::edit); });
    card->addMenuEntry(QStringLiteral("Delete"), true, [this, note] { confirmDelete(note); });
    return card;
}

void CreditDebitNoteScreen::openEditor(const std::optional<CreditDebitNote>& note, ScreenMode mode) {
    InvoiceEditorLauncher::openNote(this, company_, note, state_.docType(), mode);
}

void CreditDebitNoteScreen::confirmDelete(const CreditDebitNote& note) {
    if (!NoteListState::canDelete(note)) {
        SnackBar::show(this, QString::fromUtf8(NoteListState::kPostedNotDeletable), SnackBar::failure(), 4000);
        return;
    }
    if (!Common::showConfirmDialog(this, QStringLiteral("Delete Return"),
                                   noteScreenText(NoteListState::deleteQuestion(note))))
        return;
    const std::string docId = note.docId;
    const std::string companyId = company_.companyId;
    AsyncTask::run(
        this, [docId, companyId] { return CreditDebitNoteRepo::deleteNote(docId, companyId); },
        [this](std::int64_t) { reload(); },
        [this](const QString& error) { showFailure(QStringLiteral("Delete failed: "), error); });
}

void CreditDebitNoteScreen::showFailure(const QString& prefix, const QString& error) {
    AppLogger::e(prefix.toStdString(), kNoteScreenCaller, error.toStdString());
    SnackBar::show(this, prefix + error, SnackBar::failure(), 4000);
}

}  // namespace qv
