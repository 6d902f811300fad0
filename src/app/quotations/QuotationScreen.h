#pragma once

#include "app/documents/DocumentListScreen.h"
#include "domain/Company.h"
#include "domain/QuoProforma.h"
#include "domain/ScreenMode.h"
#include "services/quotations/QuotationListState.h"

#include <QString>

#include <optional>

namespace qv {

// The company's quotations or proforma invoices of every year, newest first and paged while the
// user scrolls, with search; a document is opened, edited, deleted, printed or saved as PDF from
// here, and a new one started.
class QuotationScreen : public DocumentListScreen {
    Q_OBJECT
public:
    QuotationScreen(const Company& company, const QString& docType, QWidget* parent = nullptr);

protected:
    PagedLoader::Fetch pages() const override { return state_.pages(); }
    std::optional<DocumentListPane::Search> search(const QString& text) const override;
    QWidget* makeCard(const Json& row, QWidget* parent) override;
    void openNew() override { openEditor(std::nullopt, ScreenMode::create); }

private:
    void openEditor(const std::optional<QuoProforma>& document, ScreenMode mode);
    void confirmDelete(const QuoProforma& document);

    QuotationListState state_;
};

}  // namespace qv
