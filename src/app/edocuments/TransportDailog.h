#pragma once

#include "domain/ExtendedInput.h"
#include "domain/TransportInput.h"

#include <optional>

class QWidget;

namespace qv {

// The two modal transport dialogs of the e-way bill actions; each returns its record once the
// user confirms a valid entry, or nothing when the dialog is closed (its close button or Esc).
class TransportDailog {
public:
    // `update`: for a transport update ("Update Transport"), else for a generation.
    static std::optional<TransportInput> showGenerateEwbDialog(QWidget* parent, bool update);
    static std::optional<ExtendedInput> showEWBExtendedDialog(QWidget* parent);
};

}  // namespace qv
