#pragma once

#include "base/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// The e-document controls of a posted document's editor: the stored e-invoice and newest e-way
// bill rows, the busy flag of each action, and what the e-invoice button and the e-way bill area
// show for them. Each control has its own flags, so an IRN action and an e-way bill action may run
// together while a second press of a busy control starts nothing.
class EDocumentBarState {
public:
    struct Rows {
        std::optional<Json> einvoice;
        std::optional<Json> ewaybill;
    };

    enum class Look { Plain, Red, Grey };
    struct IrnButton {
        std::string label;
        bool enabled = false;
        bool busy = false;  // shows a small progress indicator
        Look look = Look::Plain;
    };

    enum class EwbArea { Busy, Menu, Empty, Generate };

    // The document's stored rows (a worker calls this).
    static Rows load(const std::string& docId, const std::string& companyId);
    void apply(const Rows& rows);
    const Rows& rows() const { return rows_; }

    bool irnGenerated() const { return einvoiceStatus() == "GENERATED"; }
    bool irnCancelled() const { return einvoiceStatus() == "CANCELLED"; }
    bool canCancelIRN() const;
    bool ewbGenerated() const { return ewaybillStatus() == "GENERATED"; }
    bool ewbCancelled() const { return ewaybillStatus() == "CANCELLED"; }
    bool ewbExpired() const { return ewaybillStatus() == "EXPIRED"; }

    IrnButton irnButton() const;
    EwbArea ewbArea() const;
    // "Generate Fresh E-Way Bill" after a cancellation, else "Generate E-Way Bill".
    std::string generateLabel() const;
    // The entries of "E-Way Bill Actions", in order.
    std::vector<std::string> menuEntries() const;
    // The newest e-way bill's number, empty without one.
    std::string ewaybillNo() const;

    // A cancellation cannot be undone, so it is asked first: the question names the document's
    // number and the answer that keeps everything is the one focused.
    struct Question {
        std::string title;
        std::string text;
        std::string confirm;
        std::string keep;
    };
    static Question cancelIrnQuestion(const std::string& docNumber);
    static Question cancelEwbQuestion(const std::string& docNumber);

    bool irnBusy = false;
    bool generatingEwb = false;
    bool cancellingEwb = false;  // also while the transport is updated
    bool extendingEwb = false;

    bool ewbBusy() const { return generatingEwb || cancellingEwb || extendingEwb; }

private:
    std::string einvoiceStatus() const;
    std::string ewaybillStatus() const;

    Rows rows_;
};

}  // namespace qv
