#pragma once

#include <QString>

#include <vector>

namespace qv {

// One entry of the main window's menu; a group has children and no screen of its own.
struct MenuNode {
    QString label;
    QString icon;  // a theme icon name
    std::vector<MenuNode> children;
    bool group = false;  // a group filtered down to its title alone has no children left
    bool isGroup() const { return group; }
};

// The fixed menu of the sidebar and its search filter.
class SidebarMenu {
public:
    static const std::vector<MenuNode>& tree();

    // Trimmed, lower-cased substring test; an empty search matches everything. A line break in a
    // label is part of its text.
    static bool matches(const QString& label, const QString& search);

    // The menu as the search leaves it: entries that match; groups whose title or a child matches,
    // each with only its matching children.
    static std::vector<MenuNode> filtered(const QString& search);
};

}  // namespace qv
