#pragma once

#include <string>
#include <string_view>

namespace qv {

// The check character that ends a GSTIN: a weighted sum modulo 36 over its first fourteen
// characters (digits count 0-9, letters 10-35, every second one doubled with its 36s carried).
// The portal refuses a GSTIN whose last character disagrees, so a mistyped one is caught where it
// is entered rather than at the first return or e-invoice.
class GstinCheck {
public:
    // The check character of the first fourteen characters of `gstin` (upper case).
    static char of(std::string_view gstin);
    // Fourteen characters with their check character appended.
    static std::string complete(std::string_view first14);
    // Fifteen characters whose last one is the check character of the others.
    static bool holds(std::string_view gstin);
};

}  // namespace qv
