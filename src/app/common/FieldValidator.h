#pragma once

#include <QString>

#include <functional>

namespace qv {

// Checks a form field's text; the answer is the message to show under the field, empty when valid.
using FieldCheck = std::function<QString(const QString& value)>;

// The check a labelled field gets when its caller gives none: the label says what is optional
// ("GSTIN", "Description") and what must be well-formed (a GSTIN).
class FieldValidator {
public:
    static QString defaultCheck(const QString& label, const QString& value);
    static FieldCheck forLabel(const QString& label);
};

}  // namespace qv
