#include "base/JsonReader.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>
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
            for (auto& [name, value] : closing.members) place(members, std::move(name), std::move(value), nullptr);
        } else {
            // The object's own lookup walks every member placed: an object of 100,000 names took
            // seconds to read. Reserved whole, the members never move, so their names can be
            // looked up by view.
            std::unordered_map<std::string_view, std::size_t> placed;
            placed.reserve(closing.members.size());
            for (auto& [name, value] : closing.members) place(members, std::move(name), std::move(value), &placed);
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

    // A member named twice keeps its first place and takes its last value. `placed`, when given,
    // names the place of each member placed.
    static void place(Json::object_t& members, std::string name, Json value,
                      std::unordered_map<std::string_view, std::size_t>* placed) {
        if (placed) {
            const auto same = placed->find(name);
            if (same != placed->end()) {
                (members.begin() + static_cast<std::ptrdiff_t>(same->second))->second = std::move(value);
                return;
            }
        } else if (const auto same = members.find(name); same != members.end()) {
            same->second = std::move(value);
            return;
        }
        members.emplace_back(std::move(name), std::move(value));
        if (placed) placed->emplace(members.back().first, members.size() - 1);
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
