#pragma once

#include "app/navigation/GuardedDialog.h"
#include "domain/Company.h"
#include "domain/Party.h"
#include "services/parties/PartyForm.h"

#include <map>
#include <optional>

class QCheckBox;
class QFrame;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

namespace qv {

class BusyButton;
class LabeledTextField;
class StatePicker;
struct TaskError;

// The party popup: a new customer or supplier (create mode) or the given stored party (edit mode).
// A save checks the form, looks for a party it would duplicate (create mode), offers to bring back
// a deleted match, and stores the party on a worker. It closes itself after a save or a restore;
// a refused or failed save keeps it open with the input and says why.
class PartyFormDialog : public GuardedDialog {
    Q_OBJECT
public:
    enum class Outcome { None, Created, Updated, Restored };

    PartyFormDialog(const Company& company, std::optional<Party> stored, QWidget* parent = nullptr);

    Outcome outcome() const { return outcome_; }
    bool isEditing() const { return stored_.has_value(); }
    bool isSaving() const { return saving_; }

    // The widgets, for tests and the tab order.
    LabeledTextField* field(PartyForm::Field which) const;
    StatePicker* billingState() const { return billingState_; }
    StatePicker* shippingState() const { return shippingState_; }
    QCheckBox* sameAsBilling() const { return sameAsBilling_; }
    QRadioButton* supplierChoice() const { return supplier_; }
    QRadioButton* customerChoice() const { return customer_; }
    // The message shown under a field, empty when none.
    QString messageOf(PartyForm::Field which) const;

    PartyForm::Input input() const;
    // Starts a save as the save button does.
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeading();
    QWidget* buildPartySection();
    QWidget* buildAddressSection();
    QWidget* buildFinancialSection();
    QWidget* buildAdditionalFields();
    LabeledTextField* addField(PartyForm::Field which, const QString& label, int maxLength, int maxLines = 1);
    QWidget* section(const QString& title);
    void fill(const PartyForm::Input& input);
    void connectShippingFollowsBilling();
    void onSameAsBillingToggled(bool same);

    void addAdditionalField();
    void showAdditionalFields();

    void checkForDuplicate(const PartyForm::Input& input);
    void onExisting(const PartyForm::Input& input, const std::optional<Party>& match);
    void askToRestore(const Party& match);
    bool showMessages(const PartyForm::Messages& messages);
    void store(const PartyForm::Input& input);
    void setSaving(bool saving);
    void finish(Outcome outcome);
    void failed(const TaskError& error);

    Company company_;
    std::optional<Party> stored_;
    PartyForm::Duplicates duplicates_;
    PartyForm::Messages messages_;
    std::vector<PartyForm::AdditionalField> additional_;
    Outcome outcome_ = Outcome::None;
    bool saving_ = false;

    std::map<PartyForm::Field, LabeledTextField*> fields_;
    QRadioButton* customer_ = nullptr;
    QRadioButton* supplier_ = nullptr;
    StatePicker* billingState_ = nullptr;
    StatePicker* shippingState_ = nullptr;
    QCheckBox* sameAsBilling_ = nullptr;
    LabeledTextField* extraName_ = nullptr;
    LabeledTextField* extraValue_ = nullptr;
    QFrame* extraPanel_ = nullptr;
    QVBoxLayout* extraList_ = nullptr;
    QToolButton* extraToggle_ = nullptr;
    BusyButton* saveButton_ = nullptr;
};

}  // namespace qv
