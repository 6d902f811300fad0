#include "base/JsonReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

namespace {

// Builds the value from the parser's events. An open array grows in place (its elements move);
// an open object's members wait in a vector of their own until it closes.
class TreeBuilder {
public:
    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value)); }
    bool string(Json::string_t& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) {
        open_.emplace_back();
        open_.back().isObject = true;
        return true;
    }
    bool key(Json::string_t& name) {
        open_.back().key = std::move(name);
        return true;
    }
    bool end_object() {
        Open closing = std::move(open_.back());
        open_.pop_back();
        Json object(Json::value_t::object);
        auto& members = object.get_ref<Json::object_t&>();
        members.reserve(closing.members.size());
        if (closing.members.size() <= kScannedMembers) {
            for (auto& [name, value] : closing.members) place(members, std::move(name), std::move(value));
        } else {
            placeMany(members, closing.members);
        }
        return add(std::move(object));
    }
    bool start_array(std::size_t) {
        open_.emplace_back();
        open_.back().array = Json(Json::value_t::array);
        return true;
    }
    bool end_array() {
        Json array = std::move(open_.back().array);
        open_.pop_back();
        return add(std::move(array));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        error_ = error.what();
        return false;
    }

    Json take() { return std::move(root_); }
    const std::string& error() const { return error_; }

private:
    struct Open {
        bool isObject = false;
        Json array;
        std::string key;
        std::vector<std::pair<std::string, Json>> members;
    };

    // Walking the few members of a row costs less than a table of their names.
    static constexpr std::size_t kScannedMembers = 32;

    // A member's name as sorted, with its first bytes held as a number (in their order) so that
    // most comparisons never reach the name's own bytes, which lie elsewhere in memory.
    struct Sorted {
        std::uint64_t head;
        std::string_view name;
        std::size_t place;

        static Sorted of(const std::string& name, std::size_t place) {
            std::uint64_t head = 0;
            for (std::size_t i = 0; i < sizeof head; ++i) {
                head = head << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
            }
            return {head, name, place};
        }
        bool sameName(const Sorted& other) const { return head == other.head && name == other.name; }
        bool operator<(const Sorted& other) const {
            if (head != other.head) return head < other.head;
            const int order = name.compare(other.name);
            return order < 0 || (order == 0 && place < other.place);
        }
    };

    // A member named twice keeps its first place and takes its last value.
    static void place(Json::object_t& members, std::string name, Json value) {
        if (const auto same = members.find(name); same != members.end()) {
            same->second = std::move(value);
            return;
        }
        members.emplace_back(std::move(name), std::move(value));
    }

    // The same for many members. The object's own lookup walks every member placed: an object of
    // 100,000 names took seconds to read. A table hashed by the library's string hash fares no
    // better, for that hash is fixed and names can be chosen to share one value of it. Sorted by
    // name (and by place among equal names), every name meets its repeats side by side, in time
    // that grows as n log n whatever the names are.
    static void placeMany(Json::object_t& members, std::vector<std::pair<std::string, Json>>& gathered) {
        std::vector<Sorted> byName;
        byName.reserve(gathered.size());
        for (std::size_t place = 0; place < gathered.size(); ++place) {
            byName.push_back(Sorted::of(gathered[place].first, place));
        }
        std::sort(byName.begin(), byName.end());
        // Each name's first member takes the value of its last; the members after its first go.
        std::vector<bool> repeated(gathered.size(), false);
        for (std::size_t run = 0; run < byName.size();) {
            std::size_t end = run + 1;
            while (end < byName.size() && byName[end].sameName(byName[run])) repeated[byName[end++].place] = true;
            if (end - run > 1) gathered[byName[run].place].second = std::move(gathered[byName[end - 1].place].second);
            run = end;
        }
        for (std::size_t i = 0; i < gathered.size(); ++i) {
            if (!repeated[i]) members.emplace_back(std::move(gathered[i].first), std::move(gathered[i].second));
        }
    }

    bool add(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
        } else if (open_.back().isObject) {
            open_.back().members.emplace_back(std::move(open_.back().key), std::move(value));
        } else {
            open_.back().array.get_ref<Json::array_t&>().push_back(std::move(value));
        }
        return true;
    }

    std::vector<Open> open_;
    Json root_;
    std::string error_;
};

}  // namespace

Json JsonReader::parse(const std::string& text) {
    std::string whyNot;
    return parse(text, whyNot);
}

Json JsonReader::parse(const std::string& text, std::string& whyNot) {
    TreeBuilder builder;
    if (!Json::sax_parse(text, &builder)) {
        whyNot = builder.error();
        return Json(Json::value_t::discarded);
    }
    return builder.take();
}

}  // namespace qv
