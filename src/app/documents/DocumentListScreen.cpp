/*
 * Wires a list's pane to the hooks its subclass supplies. build creates the pane and gives it
 * callbacks that reach makeCard, search and openNew, so new cards, searches and the add button all
 * end in the subclass. Failures of the pane and of a delete meet in showFailure, which logs them
 * and shows them to the user. pane_ is null until build has run, so reload and any use of the pane
 * must come after it.
 */
#include "app/documents/DocumentListScreen.h"

#include "app/common/AsyncTask.h"
#include "app/common/SnackBar.h"
#include "app/common/TitleBar.h"
#include "app/preview/PdfDocumentActions.h"
#include "base/AppLogger.h"
#include "services/settings/ConfigService.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace qv {

DocumentListScreen::DocumentListScreen(const Company& company, QWidget* parent) : QWidget(parent), company_(company) {}

// The virtual hooks are called only inside lambdas that run later, so build can be called while
// the subclass is still being constructed. build itself does not call reload.
void DocumentListScreen::build(const Setup& setup) {
    // Qt style sheets write the namespace separator as "--", and the type selector also matches
    // subclasses. A QWidget subclass without its own painting needs WA_StyledBackground, or this
    // background is not drawn.
    setStyleSheet(QStringLiteral("qv--DocumentListScreen { background: palette(base); }"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TitleBar(setup.title, false, this));

    pane_ = new DocumentListPane(setup.texts, setup.pageSize, setup.debounceMs, this);
    pane_->setCardMaker([this](const Json& row, QWidget* parent) { return makeCard(row, parent); });
    pane_->setSearcher([this](const QString& text) { return search(text); });
    connect(pane_, &DocumentListPane::addClicked, this, [this] { openNew(); });
    // loadFailure is copied into the lambda because setup is only a reference and a failure can
    // arrive long after build returns. Whatever is not "search" gets that prefix.
    connect(pane_, &DocumentListPane::failed, this, [this, loadFailure = setup.loadFailure](const QString& what,
                                                                                            const QString& error) {
        showFailure(what == QStringLiteral("search") ? QStringLiteral("Search error: ") : loadFailure, error);
    });
    layout->addWidget(pane_, 1);

    auto* add = new QShortcut(QKeySequence::New, this);
    connect(add, &QShortcut::activated, this, [this] { openNew(); });
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] { pane_->searchField()->setFocus(); });
}

DocumentCard::Content DocumentListScreen::cardContent(const std::string& title, std::int64_t date,
                                                      const std::string& status, std::int64_t payablePaise) {
    const ConfigService& config = ConfigService::instance();
    DocumentCard::Content content;
    content.title = QString::fromStdString(title);
    // The milliseconds are turned into local time, so the day shown follows the machine's time
    // zone: 0 is 1 January 1970 at 05:30 where the offset is +5:30.
    content.date = QStringLiteral("Date: ") +
                   QDateTime::fromMSecsSinceEpoch(date).toString(QString::fromStdString(config.formatter()));
    content.status = {QString::fromStdString(status), QStringLiteral("Document Status"), QColor(0x1976D2)};
    content.total = QStringLiteral("Total Amount: ") + QString::fromStdString(config.addCurrency(payablePaise));
    return content;
}

// source is called at each click, not when the card is made, so the document is put together only
// when it is wanted.
void DocumentListScreen::connectPdf(DocumentCard* card, std::function<PdfDocumentSource()> source) {
    // A double click on a card's button prints or saves once.
    const auto once = [this, card, source](const char* buttonName, auto action) {
        return [this, card, source, buttonName, action] {
            // The button is looked up by object name at the click, so the names passed below must
            // match those the card gives its buttons.
            PdfDocumentActions::withButtonDisabled(card->findChild<QAbstractButton*>(buttonName),
                                                   [this, source, action](std::function<void()> done) {
                                                       action(this, source(), ConfigService::instance().uiColor(),
                                                              std::move(done));
                                                   });
        };
    };
    connect(card, &DocumentCard::downloadClicked, this, once("downloadButton", &PdfDocumentActions::download));
    connect(card, &DocumentCard::printClicked, this, once("printButton", &PdfDocumentActions::print));
}

// remove runs off the interface thread and must not touch widgets. Its number is ignored: a result
// of 0 reloads the list just as 1 does.
void DocumentListScreen::removeThenReload(std::function<std::int64_t()> remove) {
    AsyncTask::run(
        this, std::move(remove), [this](std::int64_t) { reload(); },
        [this](const QString& error) { showFailure(QStringLiteral("Delete failed: "), error); });
}

// The prefix brings its own colon and space, so "Search error: " and "timeout" read "Search error:
// timeout".
void DocumentListScreen::showFailure(const QString& prefix, const QString& error) {
    AppLogger::e(prefix.toStdString(), objectName().toStdString(), error.toStdString());
    SnackBar::show(this, prefix + error, SnackBar::failure(), 4000);
}

}  // namespace qv
