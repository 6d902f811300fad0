#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// A business of the tenant. Its map is also what the main window keeps as the current company.
struct Company {
    std::string companyId{};
    std::string tenantId{};
    std::string companyName{};
    std::optional<std::string> gstin{};
    std::optional<std::string> companyAddress{};
    std::optional<std::string> companyState{};  // a state label
    std::optional<std::string> pincode{};
    std::optional<std::string> companyDesc{};
    std::optional<std::string> mobile{};
    std::optional<std::string> email{};
    std::optional<std::string> logoPath{};
    std::optional<std::string> signaturePath{};
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    // The fields the company dialog edits.
    struct Changes {
        std::string companyName{};
        std::optional<std::string> gstin{};
        std::optional<std::string> companyAddress{};
        std::optional<std::string> companyState{};
        std::optional<std::string> pincode{};
        std::optional<std::string> companyDesc{};
        std::optional<std::string> mobile{};
        std::optional<std::string> email{};
        std::optional<std::string> logoPath{};       // absent keeps the stored image
        std::optional<std::string> signaturePath{};  // absent keeps the stored image
    };

    static Company fromJson(const Json& m);
    Json toJson() const;

    // The edited company: the ten fields replaced (an absent image path keeps the held one),
    // updated now and one version up.
    Company update(const Changes& changes) const;

    bool operator==(const Company&) const = default;
};

}  // namespace qv
