/*
 * Decides whether a widget may be left, asking the user when it reports unsaved input.
 */
#include "app/navigation/UnsavedInput.h"

#include "app/common/Common.h"

#include <QWidget>

namespace qv {

bool UnsavedInput::mayLeave(QWidget* screen) {
    // The cast finds the interface on a widget of any class; it gives null for other widgets and
    // for a null `screen`, which may then be left without a question.
    const auto* input = dynamic_cast<const UnsavedInput*>(screen);
    if (input == nullptr || !input->hasUnsavedInput()) return true;
    return Common::showConfirmDialog(screen, QStringLiteral("Discard unsaved changes?"),
                                     QStringLiteral("What you entered here has not been saved."),
                                     QStringLiteral("Discard"), QStringLiteral("Cancel"));
}

}  // namespace qv
