/*
 * Computes the last character of a GSTIN from the fourteen before it. Completing and checking a
 * GSTIN both go through that one computation, which throws on a short text or an unknown
 * character.
 */
#include "domain/GstinCheck.h"

#include "base/AppError.h"

namespace qv {

namespace {

constexpr std::string_view kGstinAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::size_t kGstinBody = 14;
constexpr int kGstinBase = 36;

}  // namespace

char GstinCheck::of(std::string_view gstin) {
    if (gstin.size() < kGstinBody) throw AppError("A GSTIN has fourteen characters before its check character");
    int sum = 0;
    for (std::size_t i = 0; i < kGstinBody; ++i) {
        const std::size_t value = kGstinAlphabet.find(gstin[i]);
        if (value == std::string_view::npos) throw AppError("A GSTIN holds only digits and capital letters");
        const int product = static_cast<int>(value) * (i % 2 == 0 ? 1 : 2);
        // Adds the two base-36 digits of the product: Z counts 35, doubled 70, which adds 1 + 34 =
        // 35.
        sum += product / kGstinBase + product % kGstinBase;
    }
    // The outer modulo serves a sum that is a multiple of 36: 36 - 0 would index past the
    // alphabet, and becomes 0.
    return kGstinAlphabet[static_cast<std::size_t>((kGstinBase - sum % kGstinBase) % kGstinBase)];
}

std::string GstinCheck::complete(std::string_view first14) {
    std::string gstin(first14.substr(0, kGstinBody));
    gstin.push_back(of(gstin));
    return gstin;
}

bool GstinCheck::holds(std::string_view gstin) {
    if (gstin.size() != kGstinBody + 1) return false;
    // A small letter or other foreign character makes of throw, which here just means a wrong
    // GSTIN.
    try {
        return of(gstin) == gstin.back();
    } catch (const AppError&) {
        return false;
    }
}

}  // namespace qv
