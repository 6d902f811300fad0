#pragma once

#include <QFrame>
#include <QMap>

class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

// The main window's menu: a search box that filters it, the entries and groups, and a toggle
// that collapses it to icons. Choosing an entry emits its label.
class Sidebar : public QFrame {
    Q_OBJECT
public:
    explicit Sidebar(QWidget* parent = nullptr);

    void setSelectedLabel(const QString& label);
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return collapsed_; }
    void setNarrow(bool narrow);
    void setColour(const QColor& colour);
    QLineEdit* searchBox() const { return search_; }
    QTreeWidget* menu() const { return tree_; }
    // The labels shown now, groups first-level, children indented by two blanks (tests).
    QStringList visibleLabels() const;

signals:
    void chosen(const QString& label);
    void collapsedChanged(bool collapsed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* search_ = nullptr;
    QToolButton* toggle_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QString selected_;
    QMap<QString, bool> expanded_;
    bool collapsed_ = false;
    bool narrow_ = false;
    bool rebuilding_ = false;

    void rebuild();
    void applyWidth();
    void itemChosen(QTreeWidgetItem* item);
};

}  // namespace qv
