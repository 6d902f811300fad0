/*
 * Forwards requests to open a screen to functions held in one shared table. The table starts
 * empty, so each route is tested before its call: calling an empty std::function would throw
 * std::bad_function_call. Parameters pass through unchanged, and `from` tells the route which
 * screen asked.
 */
#include "app/navigation/ScreenRoutes.h"

#include <QWidget>

namespace qv {

namespace {

// Created on first use and shared by the whole process, so no route depends on the order in which
// static objects are built.
ScreenRoutes::Table& routesTable() {
    static ScreenRoutes::Table table;
    return table;
}

}  // namespace

// Replaces the whole table: a route left unset in the new one is empty afterwards, even if an
// earlier table had it.
void ScreenRoutes::install(Table table) { routesTable() = std::move(table); }

// Takes over `screen`: the caller must not use or delete it afterwards, since without a route it
// is deleted here.
void ScreenRoutes::show(QWidget* from, QWidget* screen) {
    if (routesTable().show) {
        routesTable().show(from, screen);
        return;
    }
    delete screen;
}

// Without a route the call returns silently, and so do the other open methods below; the caller
// gets no sign of it.
void ScreenRoutes::openInvoice(QWidget* from, const Company& company, const std::optional<Invoice>& invoice,
                               const std::string& docType, ScreenMode mode) {
    if (routesTable().openInvoice) routesTable().openInvoice(from, company, invoice, docType, mode);
}

void ScreenRoutes::openNote(QWidget* from, const Company& company, const std::optional<CreditDebitNote>& note,
                            const std::string& docType, ScreenMode mode, const std::string& refInvoiceId) {
    if (routesTable().openNote) routesTable().openNote(from, company, note, docType, mode, refInvoiceId);
}

void ScreenRoutes::openInvoiceList(QWidget* from, const Company& company, const std::string& docType) {
    if (routesTable().openInvoiceList) routesTable().openInvoiceList(from, company, docType);
}

void ScreenRoutes::openNoteList(QWidget* from, const Company& company, const std::string& docType) {
    if (routesTable().openNoteList) routesTable().openNoteList(from, company, docType);
}

void ScreenRoutes::openDashboard(QWidget* from, const Company& company) {
    if (routesTable().openDashboard) routesTable().openDashboard(from, company);
}

void ScreenRoutes::openReports(QWidget* from, const Company& company) {
    if (routesTable().openReports) routesTable().openReports(from, company);
}

void ScreenRoutes::openBackup(QWidget* from, const Company& company) {
    if (routesTable().openBackup) routesTable().openBackup(from, company);
}

void ScreenRoutes::openAccountsLedger(QWidget* from, const Company& company, bool receivable, const std::string& fyId) {
    if (routesTable().openAccountsLedger) routesTable().openAccountsLedger(from, company, receivable, fyId);
}

void ScreenRoutes::openOrder(QWidget* from, const Company& company, const std::optional<Order>& order,
                             const std::string& orderType, ScreenMode mode) {
    if (routesTable().openOrder) routesTable().openOrder(from, company, order, orderType, mode);
}

void ScreenRoutes::openOrderList(QWidget* from, const Company& company, const std::string& orderType) {
    if (routesTable().openOrderList) routesTable().openOrderList(from, company, orderType);
}

// A null result has two sources, an uninstalled route or the route's own answer for the key, so
// callers must check it.
QWidget* ScreenRoutes::makeReturnScreen(const std::string& key, const Company& company) {
    return routesTable().returnScreen ? routesTable().returnScreen(key, company) : nullptr;
}

}  // namespace qv
