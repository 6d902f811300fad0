#pragma once

#include "app/edocuments/EDocumentSubject.h"
#include "services/edocuments/EDocumentBarState.h"
#include "services/edocuments/EDocumentOutcome.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qv {

// The e-document controls of a posted document opened for viewing: the e-invoice button (generate,
// cancel, or why it cannot) beside the e-way bill area (generate, or the "E-Way Bill Actions"
// menu: cancel, extend validity, update transport, view). Each action disables its own control
// while it runs, tells the outcome in a snack bar and, when it succeeded, reloads the stored rows.
// Without an e-invoice type (a challan) only the e-way bill area shows.
class EDocumentBar : public QWidget {
    Q_OBJECT
public:
    EDocumentBar(EDocumentSubject subject, QWidget* parent);

    const EDocumentBarState& state() const { return state_; }
    QPushButton* irnButton() const { return irn_; }
    QPushButton* generateEwbButton() const { return generateEwb_; }
    QToolButton* ewbMenuButton() const { return ewbMenu_; }

    // Reads the stored rows again and shows them.
    void reload();

    void generateIrn();
    void cancelIrn();
    void generateEwayBill();
    void cancelEwayBill();
    void extendValidity();
    void updateTransport();

private:
    using Job = std::function<EDocumentOutcome()>;

    QWidget* buildEwbArea();
    void refresh();
    // Runs `job` on a worker with `flag` set; tells its outcome; on success reloads the rows and
    // then runs `then`; `flag` clears at the end either way.
    void run(bool EDocumentBarState::*flag, Job job, std::function<void()> then = {});
    void reloadThen(std::function<void()> then);
    void tell(const EDocumentOutcome& outcome);
    std::string docId() const;
    std::string docNumber() const;

    EDocumentSubject subject_;
    EDocumentBarState state_;
    QPushButton* irn_ = nullptr;
    QStackedWidget* ewbArea_ = nullptr;
    QPushButton* generateEwb_ = nullptr;
    QToolButton* ewbMenu_ = nullptr;
    QPushButton* ewbBusy_ = nullptr;
    QWidget* ewbEmpty_ = nullptr;
};

}  // namespace qv
