#pragma once

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QLabel;
class QScrollArea;
class TaskCheckbox;
class TaskItem;

// The done list in the completed button's popover: a header with the count, then every
// completed task in the order the board gives, each with a ticked checkbox that reopens it
// and a menu that deletes it. Rows are built for what is in sight. It changes nothing itself.
class DoneListView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listWidth = 300;
    static constexpr int maxListHeight = 340;

    explicit DoneListView(QWidget* parent = nullptr);
    ~DoneListView() override;

    // Not owned; rows follow their tasks' changes until the board hands a new list.
    void setTasks(const std::vector<TaskItem*>& tasks);

    std::function<void(TaskItem*)> onToggle;
    std::function<void(TaskItem*)> onDelete;

    // What is shown, for the board's tests and pictures.
    QString countText() const;
    bool emptyTextShown() const;
    QScrollArea* scrollArea() const { return m_scroll; }
    int rowCount() const;
    // The row and its checkbox, while built (in sight or near it).
    QWidget* row(int index) const;
    TaskCheckbox* checkbox(int index) const;
    // The row menu while it is open.
    QMenu* rowMenu() const { return m_menu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Row;
    void openMenu(TaskItem* task, const QPoint& globalPos);
    void ensureRows();

    QLabel* m_count;
    QLabel* m_empty;
    QScrollArea* m_scroll;
    QWidget* m_rows;
    std::vector<QPointer<TaskItem>> m_tasks;
    std::map<int, Row*> m_built;
    QPointer<QMenu> m_menu;
};
