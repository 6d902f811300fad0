#pragma once

#include "server/JsonBody.h"

#include <algorithm>
#include <cstddef>

namespace qv {

// What the server holds for a request body beside the bytes it received: the body's text as it
// is read (inflated or not) and the parsed form of that text. Parsed, a value costs tens of bytes
// however short its text: measured, a list of empty strings took 23 bytes per byte of text, and
// any value at most some 150 bytes beside the text it copies, so the values a request may decode
// bound what a large one adds: its body and the payloads it carries as text draw on one allowance
// of them (JsonBody::parseWithin), each payload taking the place of its text. Three pages near the push limit in flight once held 640 MB while only
// their text was counted.
struct BodyCost {
    static constexpr std::size_t kParsedPerTextByte = 24;
    static constexpr std::size_t kParsedPerValue = 160;

    // The parsed form of `textBytes` of JSON text, at most.
    static constexpr std::size_t parsed(std::size_t textBytes) {
        const std::size_t dense = textBytes > SIZE_MAX / kParsedPerTextByte ? SIZE_MAX : textBytes * kParsedPerTextByte;
        return std::min(dense, textBytes + JsonBody::kMaxValues * kParsedPerValue);
    }
    // The text read and its parsed form.
    static constexpr std::size_t ofText(std::size_t textBytes) { return textBytes + parsed(textBytes); }
    // A request whose body is waited for: the `wholeSize` bytes the gate receives, headers
    // included, and the text of its `declaredLength` bytes of body read and parsed.
    static constexpr std::size_t ofAwaited(std::size_t wholeSize, std::size_t declaredLength) {
        return wholeSize + ofText(declaredLength);
    }
};

}  // namespace qv
