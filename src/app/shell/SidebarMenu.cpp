/*
 * Holds the menu as fixed data and cuts it down to what a search leaves. filtered() walks tree(),
 * asks matches() about each title, and returns copies, so the shared menu itself stays unchanged.
 */
#include "app/shell/SidebarMenu.h"

namespace qv {

const std::vector<MenuNode>& SidebarMenu::tree() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The closing true marks a group; without it filtered() would test only the title and
    // never look at the children.
    static const std::vector<MenuNode> menu{
        {QStringLiteral("Dashboard"), QStringLiteral("go-home"), {}},
        {QStringLiteral("Party"), QStringLiteral("system-users"), {}},
        {QStringLiteral("Items"), QStringLiteral("package-x-generic"), {}},
        {QStringLiteral("Sale"), QStringLiteral("emblem-shared"),
         {{QStringLiteral("Sale Invoice"), QStringLiteral("list-add"), {}},
          {QStringLiteral("Sale Order"), QStringLiteral("view-list"), {}},
          {QStringLiteral("Delivery Challan"), QStringLiteral("mail-send"), {}},
          {QStringLiteral("Proforma Invoice"), QStringLiteral("x-office-document"), {}},
          {QStringLiteral("Quotation/Estimate"), QStringLiteral("document-edit"), {}},
          {QStringLiteral("Sale Return\n(Credit Note)"), QStringLiteral("edit-undo"), {}}}, true},
        {QStringLiteral("Purchase"), QStringLiteral("package-x-generic"),
         {{QStringLiteral("Add Purchase"), QStringLiteral("list-add"), {}},
          {QStringLiteral("Purchase Order"), QStringLiteral("view-list"), {}},
          {QStringLiteral("Purchase Return\n(Debit Note)"), QStringLiteral("edit-redo"), {}}}, true},
        {QStringLiteral("Transaction"), QStringLiteral("accessories-calculator"), {}},
        {QStringLiteral("Reports"), QStringLiteral("x-office-spreadsheet"), {}},
        {QStringLiteral("Backup and Sync"), QStringLiteral("view-refresh"),
         {{QStringLiteral("Backup"), QStringLiteral("document-save"), {}},
          {QStringLiteral("Sync"), QStringLiteral("view-refresh"), {}}}, true},
        {QStringLiteral("Cash And Bank"), QStringLiteral("wallet-open"),
         {{QStringLiteral("Cash In Hand"), QStringLiteral("accessories-calculator"), {}},
          {QStringLiteral("Bank Account"), QStringLiteral("go-home"), {}}}, true},
    };
    return menu;
}

bool SidebarMenu::matches(const QString& label, const QString& search) {
    const QString wanted = search.trimmed().toLower();
    return wanted.isEmpty() || label.toLower().contains(wanted);
}

std::vector<MenuNode> SidebarMenu::filtered(const QString& search) {
    std::vector<MenuNode> shown;
    for (const MenuNode& node : tree()) {
        if (!node.isGroup()) {
            if (matches(node.label, search)) shown.push_back(node);
            continue;
        }
        // The group starts without children but keeps its flag. A search for "order" leaves Sale
        // with "Sale Order" and Purchase with "Purchase Order"; "backup and" leaves "Backup and
        // Sync" with no children, still a group.
        MenuNode group{node.label, node.icon, {}, true};
        for (const MenuNode& child : node.children) {
            if (matches(child.label, search)) group.children.push_back(child);
        }
        // Tested after the children, since one matching child is enough to keep a group whose
        // title does not match. The group is moved, so it must not be read after this.
        if (matches(node.label, search) || !group.children.empty()) shown.push_back(std::move(group));
    }
    return shown;
}

}  // namespace qv
