#pragma once

#include <string>
#include <vector>

namespace qv {

// The reports hub's fixed list: fourteen entries in their order, each with its key, the title
// the sidebar shows, the description of its tooltip and its icon's name, and which entry is
// selected ("sales" when the hub is made).
class ReportHub {
public:
    struct Entry {
        std::string key;
        std::string title;
        std::string desc;
        std::string icon;
    };

    static const std::vector<Entry>& entries();
    // Whether the key is one of the four GST returns.
    static bool isGstReturn(const std::string& key);

    const std::string& selected() const { return selected_; }
    // Selects a key of the list; returns whether the selection changed.
    bool select(const std::string& key);

private:
    std::string selected_ = "sales";
};

}  // namespace qv
