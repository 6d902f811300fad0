#pragma once

#include "app/documents/DocumentListScreen.h"
#include "domain/Challan.h"
#include "domain/Company.h"
#include "domain/ScreenMode.h"
#include "services/challans/ChallanListState.h"

#include <optional>

namespace qv {

// The company's delivery challans of every year, newest first and paged while the user scrolls,
// with search; a challan is opened, edited, deleted (its stock given back), printed or saved as
// PDF from here, and a new one started.
class ChallanScreen : public DocumentListScreen {
    Q_OBJECT
public:
    explicit ChallanScreen(const Company& company, QWidget* parent = nullptr);

protected:
    PagedLoader::Fetch pages() const override { return state_.pages(); }
    std::optional<DocumentListPane::Search> search(const QString& text) const override;
    QWidget* makeCard(const Json& row, QWidget* parent) override;
    void openNew() override { openEditor(std::nullopt, ScreenMode::create); }

private:
    void openEditor(const std::optional<Challan>& challan, ScreenMode mode);
    void confirmDelete(const Challan& challan);

    ChallanListState state_;
};

}  // namespace qv
