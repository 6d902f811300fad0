#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qv {

// A return's figures as named values nested in groups and lists, each value already written as
// the screen shows it. A group's entries carry their keys; a list's items carry none.
struct ReturnTree {
    enum class Kind { Value, Group, List };

    std::string key;
    Kind kind = Kind::Value;
    std::string value;
    std::vector<ReturnTree> children;

    static ReturnTree leaf(std::string key, std::string value) { return {std::move(key), Kind::Value, std::move(value), {}}; }
    static ReturnTree group(std::string key, std::vector<ReturnTree> entries) {
        return {std::move(key), Kind::Group, {}, std::move(entries)};
    }
    static ReturnTree list(std::string key, std::vector<ReturnTree> items) {
        return {std::move(key), Kind::List, {}, std::move(items)};
    }
};

}  // namespace qv
