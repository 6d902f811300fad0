#pragma once

#include "app/documents/DocumentListScreen.h"
#include "domain/Company.h"
#include "domain/CreditDebitNote.h"
#include "domain/ScreenMode.h"
#include "services/notes/NoteListState.h"

#include <QString>

#include <optional>

namespace qv {

// The credit notes (sale returns) or debit notes (purchase returns) of the selected year, newest
// first and paged while the user scrolls, with search; a note is opened, edited or deleted (not
// once posted), printed or saved as PDF from here, and a new one started.
class CreditDebitNoteScreen : public DocumentListScreen {
    Q_OBJECT
public:
    CreditDebitNoteScreen(const Company& company, const QString& docType, QWidget* parent = nullptr);

    const NoteListState& state() const { return state_; }

protected:
    PagedLoader::Fetch pages() const override { return state_.pages(); }
    std::optional<DocumentListPane::Search> search(const QString& text) const override;
    QWidget* makeCard(const Json& row, QWidget* parent) override;
    void openNew() override { openEditor(std::nullopt, ScreenMode::create); }

private:
    void openEditor(const std::optional<CreditDebitNote>& note, ScreenMode mode);
    void confirmDelete(const CreditDebitNote& note);

    NoteListState state_;
};

}  // namespace qv
