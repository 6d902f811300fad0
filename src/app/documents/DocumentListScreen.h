#pragma once

#include "app/common/PagedLoader.h"
#include "app/documents/DocumentCard.h"
#include "app/documents/DocumentListPane.h"
#include "app/preview/PdfDocumentSource.h"
#include "base/Json.h"
#include "domain/Company.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qv {

// What the invoice and note lists share around their pane: the title bar, the add and find
// shortcuts, the card's common lines and PDF buttons, deleting on a worker and the failure snack
// bar. A list says what its pages, its search and its cards are.
class DocumentListScreen : public QWidget {
    Q_OBJECT
public:
    DocumentListPane* pane() const { return pane_; }
    // Reads the list again from its first page.
    void reload() { pane_->reload(pages()); }

protected:
    struct Setup {
        QString title;
        DocumentListPane::Texts texts;
        int pageSize = 0;
        int debounceMs = 0;
        QString loadFailure;  // the snack bar's prefix when a page cannot be read
    };

    DocumentListScreen(const Company& company, QWidget* parent);
    // Lays the screen out; a list calls it from its constructor once its state exists.
    void build(const Setup& setup);

    virtual PagedLoader::Fetch pages() const = 0;
    virtual std::optional<DocumentListPane::Search> search(const QString& text) const = 0;
    virtual QWidget* makeCard(const Json& row, QWidget* parent) = 0;
    virtual void openNew() = 0;

    // The lines every card shows: title, "Date: ", the document status chip and "Total Amount: ".
    static DocumentCard::Content cardContent(const std::string& title, std::int64_t date, const std::string& status,
                                             std::int64_t payablePaise);
    // Connects the card's print and download buttons to the document's PDF.
    void connectPdf(DocumentCard* card, std::function<PdfDocumentSource()> source);
    // Deletes on a worker, then reads the list again or says why it failed.
    void removeThenReload(std::function<std::int64_t()> remove);
    void showFailure(const QString& prefix, const QString& error);

    const Company company_;

private:
    DocumentListPane* pane_ = nullptr;
};

}  // namespace qv
