#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>

class QStackedWidget;

namespace qv {

class AppLifecycleObserver;

// The application's one top-level window. It shows a page at a time: at start the main window
// body when a remembered session is stored, else the login page; account pages (sign-up, password
// reset) are pushed over the login page. It syncs the current company at start and whenever the
// program comes back to the front, remembers its size, and on close keeps the session only when
// the user asked to be remembered.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window enclosing `w`; nullptr outside one.
    static MainWindow* of(QWidget* w);

    // Reads the stored session and shows the first page.
    void start();
    void showLogin();
    void showMain(const std::string& tenantId, const std::string& companyId);
    void pushPage(QWidget* page);
    // Closes the top page; answers the page now shown (nullptr when none was pushed).
    QWidget* popPage();
    QWidget* currentPage() const;

    // One sync of the company on a worker; its failures are logged by the sync itself.
    static void syncInBackground(const std::string& companyId);
    // Runs `task` on a worker; what it throws is logged.
    static void runOnWorker(std::function<void()> task);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QStackedWidget* pages_ = nullptr;
    std::unique_ptr<AppLifecycleObserver> lifecycle_;

    void replaceAll(QWidget* page);
    void registerSyncLifecycle();
    static void foregroundSync();
    void restoreSize();
    void addShortcuts();
};

}  // namespace qv
