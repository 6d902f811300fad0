#pragma once

#include "app/documents/DocumentEditor.h"
#include "domain/Challan.h"
#include "domain/Company.h"
#include "domain/ScreenMode.h"
#include "services/challans/ChallanEditor.h"

#include <optional>

class QComboBox;

namespace qv {

class ChallanTransportBox;

// The editor of one delivery challan, outward or inward: number and date, supply type and
// purpose, the consignee, transport, the item row and lines, the totals, and Save / Update; a
// stored challan opened for viewing shows its e-way bill controls instead. What it decides is
// ChallanEditor's.
class AddChallanPanel : public DocumentEditor<ChallanEditor> {
    Q_OBJECT
public:
    AddChallanPanel(const Company& company, const std::optional<Challan>& challan, bool readOnly, ScreenMode mode,
                    QWidget* parent = nullptr);

    bool isBusy() const { return busy(); }
    QComboBox* supplyType() const { return supplyType_; }
    QComboBox* purpose() const { return purpose_; }
    ChallanTransportBox* transport() const { return transport_; }
    PartyBlock* consignee() const { return shipping_; }

    // The challan's one party is its consignee, so F2 picks it.
    void pickBillParty() override { pickShipParty(); }
    void addItem() override;
    void save() override;
    void post() override {}

protected:
    void refresh() override;
    std::optional<std::string> partyFilter() const override { return std::string("Customer"); }
    void goBackToList() override;
    void opened() override;
    void showOutcome(const EditorOutcome& outcome) override;

private:
    void fillCard(QWidget* card, QVBoxLayout* column);
    QWidget* buildKindRow(QWidget* parent);
    void refreshTotals();

    QComboBox* supplyType_ = nullptr;
    QComboBox* purpose_ = nullptr;
    ChallanTransportBox* transport_ = nullptr;
};

}  // namespace qv
