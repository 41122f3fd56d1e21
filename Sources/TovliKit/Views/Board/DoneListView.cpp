/*
 * Shows tasks in a scroll area whose inner widget is as tall as all rows together, while Row
 * widgets exist only near the visible part. setTasks() drops the built rows, sizes the list and
 * calls ensureRows(), which runs again on scrolling and when the inner widget is resized. A row
 * sits at its index times rowHeight(), so the rows must all keep that one height. Toggling and
 * deleting go out through onToggle and onDelete, and the list itself stays as it was until
 * setTasks() is called again.
 */
#include "DoneListView.h"

#include "MenuBuilder.h"
#include "PanelStyle.h"
#include "Radix.h"
#include "TaskCheckbox.h"
#include "TaskItem.h"
#include "TovliFont.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int sidePadding = 16;
constexpr int rowVerticalPadding = 7;
constexpr int rowSpacing = 10;

QFont strikeFont()
{
    QFont font = TovliFont::system(14);
    font.setStrikeOut(true);
    return font;
}

// Every row is one line high.
int rowHeight()
{
    // Rounded up so that the text fits. If the text needs 16.4 points and the checkbox is smaller,
    // the row is 17 + 2 * 7 = 31 high.
    const int text = int(std::ceil(QFontMetricsF(strikeFont()).height()));
    return std::max(text, int(TaskCheckbox::side)) + 2 * rowVerticalPadding;
}

// Rows are built for what the list shows and this many rows above and below it.
constexpr int builtBeyondView = 8;

} // namespace

// One completed task: its ticked checkbox and its struck-through title on one line. The
// whole row opens the menu.
class DoneListView::Row : public QWidget
{
public:
    Row(TaskItem* task, DoneListView* list, QWidget* parent)
        : QWidget(parent)
        , m_task(task)
        , m_list(list)
        , m_checkbox(new TaskCheckbox(this))
    {
        m_checkbox->setCompleted(true);
        m_checkbox->setToolTip(QStringLiteral("标记为未完成"));
        // Both are checked at the click: the task may be gone by then, and the callback is
        // optional.
        m_checkbox->action = [this] {
            if (m_task && m_list->onToggle)
                m_list->onToggle(m_task);
        };
        setFixedHeight(rowHeight());
        // A repaint is enough, because paintEvent() reads the title afresh and the row height does
        // not depend on it.
        connect(task, &TaskItem::changed, this, qOverload<>(&QWidget::update));
    }

    TaskItem* task() const { return m_task; }
    TaskCheckbox* checkbox() const { return m_checkbox; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int side = int(TaskCheckbox::side);
        m_checkbox->setGeometry(sidePadding, (height() - side) / 2, side, side);
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!m_task)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QFont font = strikeFont();
        painter.setFont(font);
        painter.setPen(PanelStyle::secondary(palette()));
        const int left = sidePadding + int(TaskCheckbox::side) + rowSpacing;
        // The width is held at zero or more, so a row narrower than its margins gets no negative
        // text box.
        const QRect text(left, 0, std::max(0, width() - left - sidePadding), height());
        const QString elided
            = QFontMetrics(font).elidedText(m_task->title(), Qt::ElideRight, text.width());
        // A title is user text: drawn as it is, never as markup.
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, elided);
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (m_task)
            m_list->openMenu(m_task, event->globalPos());
    }

private:
    // Turns null when the task is destroyed; the row then stays in place but paints nothing of its
    // own, and its checkbox and menu do nothing.
    QPointer<TaskItem> m_task;
    DoneListView* m_list;
    TaskCheckbox* m_checkbox;
};

DoneListView::DoneListView(QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(listWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(sidePadding, 10, sidePadding, 10);
    auto* title = new QLabel(QStringLiteral("已完成"), header);
    title->setFont(TovliFont::system(14, QFont::DemiBold));
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    m_count = new QLabel(header);
    m_count->setFont(TovliFont::system(14));
    QPalette secondary = m_count->palette();
    secondary.setColor(QPalette::WindowText, PanelStyle::secondary(palette()));
    m_count->setPalette(secondary);
    headerRow->addWidget(m_count);
    column->addWidget(header);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, Radix::sandA6().resolved(palette()));
    divider->setPalette(line);
    column->addWidget(divider);

    m_empty = new QLabel(QStringLiteral("还没有已完成的任务"), this);
    m_empty->setFont(TovliFont::system(14));
    m_empty->setPalette(secondary);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 30, 0, 30);
    column->addWidget(m_empty);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget() below takes ownership.
    m_rows = new QWidget;
    m_rows->setAutoFillBackground(false);
    m_scroll->setWidget(m_rows);
    // The scroll area resizes this widget to its viewport, and eventFilter() passes the new width
    // on to the rows.
    m_rows->installEventFilter(this);
    connect(
        m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &DoneListView::ensureRows);
    // The popover's glass shows through the list (setWidget() turns the fill on).
    m_rows->setAutoFillBackground(false);
    column->addWidget(m_scroll);

    // Starts in the empty state. This has to come last, as it uses the labels and the scroll area
    // made above.
    setTasks({});
}

DoneListView::~DoneListView() = default;

void DoneListView::setTasks(const std::vector<TaskItem*>& tasks)
{
    for (const auto& [index, row] : m_built) {
        row->hide();
        // A checkbox of this row may be the one whose click brought us here.
        row->deleteLater();
    }
    // Without this, ensureRows() would take the old indexes as built and leave the new tasks
    // without rows.
    m_built.clear();
    m_tasks.assign(tasks.begin(), tasks.end());
    // A list of thousands builds only the rows in sight; the rest is height to scroll.
    const int height = int(tasks.size()) * rowHeight();
    // This height gives the scroll bar its range: 100 tasks at 31 points make 3100 points to
    // scroll, however few rows are built.
    m_rows->setMinimumHeight(height);
    m_count->setText(QString::number(tasks.size()));
    m_empty->setVisible(tasks.empty());
    m_scroll->setVisible(!tasks.empty());
    // Shrinks to its rows when they are fewer, scrolls past 340 points.
    m_scroll->setFixedHeight(std::min(height, maxListHeight));
    // Applies the new visibility and heights now, so that adjustSize() and ensureRows() work with
    // current sizes.
    if (QLayout* own = layout())
        own->activate();
    adjustSize();
    ensureRows();
    // An open window around the list is fitted to its new height too.
    if (QWidget* window = this->window(); window != this && window->isVisible())
        window->adjustSize();
}

void DoneListView::ensureRows()
{
    // With 30-point rows, a scroll position of 600 and a view 340 high, first is 20 - 8 = 12 and
    // last is 940 / 30 + 8 = 39, cut to the last task. With no tasks last is -1 and nothing is
    // built.
    const int step = rowHeight();
    const int top = m_scroll->verticalScrollBar()->value();
    const int first = std::max(0, top / step - builtBeyondView);
    const int last
        = std::min(int(m_tasks.size()) - 1, (top + m_scroll->height()) / step + builtBeyondView);
    for (auto it = m_built.begin(); it != m_built.end();) {
        if (it->first < first || it->first > last) {
            // Hidden at once, since deleteLater() leaves the widget alive until control returns to
            // the event loop.
            it->second->hide();
            it->second->deleteLater();
            it = m_built.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = first; index <= last; ++index) {
        // A destroyed task leaves a gap at its index, so the other rows keep their positions.
        if (m_built.count(index) || !m_tasks[size_t(index)])
            continue;
        auto* row = new Row(m_tasks[size_t(index)], this, m_rows);
        row->setGeometry(0, index * step, m_rows->width(), step);
        // A child added to a parent that is already visible stays hidden until it is shown.
        row->show();
        m_built.emplace(index, row);
    }
}

bool DoneListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_rows && event->type() == QEvent::Resize) {
        // The rows are in no layout, so their width is set by hand.
        for (const auto& [index, row] : m_built)
            row->resize(m_rows->width(), row->height());
        ensureRows();
    }
    return QWidget::eventFilter(watched, event);
}

QString DoneListView::countText() const
{
    return m_count->text();
}

bool DoneListView::emptyTextShown() const
{
    // Asks for the label's own hidden flag; isVisible() would also be false while the popover
    // around it is closed.
    return !m_empty->isHidden();
}

int DoneListView::rowCount() const
{
    // Counts the tasks last handed over, not the rows built.
    return int(m_tasks.size());
}

QWidget* DoneListView::row(int index) const
{
    const auto found = m_built.find(index);
    return found != m_built.end() ? found->second : nullptr;
}

TaskCheckbox* DoneListView::checkbox(int index) const
{
    const auto found = m_built.find(index);
    return found != m_built.end() ? found->second->checkbox() : nullptr;
}

void DoneListView::openMenu(TaskItem* task, const QPoint& globalPos)
{
    // The menu stays open after this method returns, so the task may be destroyed before an entry
    // is chosen.
    QPointer<TaskItem> target = task;
    MenuEntry remove;
    remove.title = QStringLiteral("删除");
    remove.symbol = QStringLiteral("trash");
    remove.destructive = true;
    remove.action = [this, target] {
        if (target && onDelete)
            onDelete(target);
    };
    if (m_menu)
        m_menu->deleteLater();
    m_menu = MenuBuilder::build({ remove }, this);
    // The menu deletes itself on closing, which also resets m_menu to null.
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->popup(globalPos);
}
