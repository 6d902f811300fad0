#pragma once

#include "app/notes/NoteListState.h"
#include "domain/Company.h"
#include "domain/CreditDebitNote.h"
#include "domain/ScreenMode.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace qv {

class DocumentListPane;

// The credit notes (sale returns) or debit notes (purchase returns) of the selected year, newest
// first and paged while the user scrolls, with search; a note is opened, edited or deleted (not
// once posted), printed or saved as PDF from here, and a new one started.
class CreditDebitNoteScreen : public QWidget {
    Q_OBJECT
public:
    CreditDebitNoteScreen(const Company& company, const QString& docType, QWidget* parent = nullptr);

    DocumentListPane* pane() const { return pane_; }
    const NoteListState& state() const { return state_; }
    void reload();

private:
    QWidget* makeCard(const Json& row, QWidget* parent);
    void openEditor(const std::optional<CreditDebitNote>& note, ScreenMode mode);
    void confirmDelete(const CreditDebitNote& note);
    void showFailure(const QString& prefix, const QString& error);

    Company company_;
    NoteListState state_;
    DocumentListPane* pane_ = nullptr;
};

}  // namespace qv
