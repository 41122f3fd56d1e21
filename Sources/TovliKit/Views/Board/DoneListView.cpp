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

} // namespace

// One completed task: its ticked checkbox and its struck-through title on one line. The
// whole row opens the menu.
class DoneListView::Row : public QWidget
{
public:
    Row(TaskItem* task, DoneListView* list)
        : m_task(task)
        , m_list(list)
        , m_checkbox(new TaskCheckbox(this))
    {
        m_checkbox->setCompleted(true);
        m_checkbox->setToolTip(QStringLiteral("标记为未完成"));
        m_checkbox->action = [this] {
            if (m_task && m_list->onToggle)
                m_list->onToggle(m_task);
        };
        const int text = int(std::ceil(QFontMetricsF(strikeFont()).height()));
        setFixedHeight(std::max(text, int(TaskCheckbox::side)) + 2 * rowVerticalPadding);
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
    m_rows = new QWidget;
    m_rows->setAutoFillBackground(false);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(m_rows);
    // The popover's glass shows through the list (setWidget() turns the fill on).
    m_rows->setAutoFillBackground(false);
    column->addWidget(m_scroll);

    setTasks({});
}

DoneListView::~DoneListView() = default;

void DoneListView::setTasks(const std::vector<TaskItem*>& tasks)
{
    for (Row* row : m_rowWidgets) {
        m_rowsLayout->removeWidget(row);
        row->hide();
        // A checkbox of this row may be the one whose click brought us here.
        row->deleteLater();
    }
    m_rowWidgets.clear();
    int height = 0;
    for (TaskItem* task : tasks) {
        auto* row = new Row(task, this);
        m_rowsLayout->insertWidget(int(m_rowWidgets.size()), row);
        m_rowWidgets.push_back(row);
        height += row->height();
    }
    m_count->setText(QString::number(tasks.size()));
    m_empty->setVisible(tasks.empty());
    m_scroll->setVisible(!tasks.empty());
    // Shrinks to its rows when they are fewer, scrolls past 340 points.
    m_scroll->setFixedHeight(std::min(height, maxListHeight));
    if (QLayout* own = layout())
        own->activate();
    adjustSize();
    if (QWidget* window = this->window(); window != this && window->isVisible())
        window->adjustSize();
}

QString DoneListView::countText() const
{
    return m_count->text();
}

bool DoneListView::emptyTextShown() const
{
    return !m_empty->isHidden();
}

int DoneListView::rowCount() const
{
    return int(m_rowWidgets.size());
}

QWidget* DoneListView::row(int index) const
{
    return index >= 0 && index < rowCount() ? m_rowWidgets[size_t(index)] : nullptr;
}

TaskCheckbox* DoneListView::checkbox(int index) const
{
    return index >= 0 && index < rowCount() ? m_rowWidgets[size_t(index)]->checkbox() : nullptr;
}

void DoneListView::openMenu(TaskItem* task, const QPoint& globalPos)
{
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
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->popup(globalPos);
}
