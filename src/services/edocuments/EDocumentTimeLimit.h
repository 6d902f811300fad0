#pragma once

#include <chrono>

namespace qv {

// How long a person waits on an e-document request before it is given up (30 s). Tests shorten
// it to see a slow registry's answer dropped without waiting half a minute.
class EDocumentTimeLimit {
public:
    static std::chrono::milliseconds current();
    static void set(std::chrono::milliseconds limit);
    static constexpr std::chrono::milliseconds kDefault{30000};
};

}  // namespace qv
