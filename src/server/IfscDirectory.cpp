/*
 * Finds a bank branch by its code in a fixed table that is built on the first call and shared by
 * later ones.
 */
#include "server/IfscDirectory.h"

#include "domain/TextUtil.h"

#include <map>

namespace qv {

std::optional<Json> IfscDirectory::find(const std::string& ifsc) {
    static const std::map<std::string, Json> branches{
        {"QVBK0000001", Json{{"BANK", "Quorvane Demo Bank"},
                             {"IFSC", "QVBK0000001"},
                             {"BRANCH", "Connaught Place"},
                             {"CITY", "New Delhi"},
                             {"STATE", "Delhi"}}},
        {"QVBK0000002", Json{{"BANK", "Quorvane Demo Bank"},
                             {"IFSC", "QVBK0000002"},
                             {"BRANCH", "Andheri East"},
                             {"CITY", "Mumbai"},
                             {"STATE", "Maharashtra"}}},
        {"SMPL0123456", Json{{"BANK", "Sample Co-operative Bank"}, {"IFSC", "SMPL0123456"}, {"STATE", "Kerala"}}},
    };
    // The keys are in capitals and the map compares them exactly, so "qvbk0000001" matches only
    // once raised.
    const auto it = branches.find(TextUtil::toUpper(ifsc));
    if (it == branches.end()) return std::nullopt;
    // The caller gets a copy, so changing it leaves the shared table as it was.
    return it->second;
}

}  // namespace qv
