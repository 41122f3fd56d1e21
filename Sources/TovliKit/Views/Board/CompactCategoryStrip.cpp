/*
 * Lays out, draws and handles a row of list tabs followed by a "+", where only the selected tab
 * shows its title. Changes of lists, selection, drag target or font go through relayout(), which
 * rebuilds the tabs; painting, hit testing and reportFrames() then read their rectangles. The
 * strip floats over a slot: the slot takes its size hint from the strip's content, and
 * followSlot() moves the strip to wherever the slot ends up. User actions leave through onSelect,
 * onCreate and onDelete, and a clicked tab becomes the selected one only when setSelectedId() is
 * called.
 */
#include "CompactCategoryStrip.h"

#include "AnchoredPopover.h"
#include "BoardFrameCollector.h"
#include "CategoryCreatePopover.h"
#include "CategorySwatch.h"
#include "Color.h"
#include "MenuBuilder.h"
#include "PanelStyle.h"
#include "Radix.h"
#include "SymbolIcon.h"
#include "TaskCategory.h"
#include "TovliFont.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr double markSpacing = 5;
constexpr double selectedPadding = 10;
constexpr double unselectedPadding = 7;
constexpr double verticalPadding = 5;
constexpr double gridSymbolSize = 11;
constexpr double swatchSize = 10;
constexpr double plusSymbolSize = 11;
constexpr int focusFirstTryMs = 50;
constexpr int focusSecondTryMs = 300;

QFont titleFont()
{
    return TovliFont::system(14, QFont::Medium);
}

// Half the height as radius makes the ends full half circles. Both the drawing and the hit tests
// use this shape.
QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    const double radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Position and size move together, linearly in t: x from 0 to 100 is 25 at t = 0.25. t is not
// clamped, so a value above 1 goes past b.
QRectF lerp(const QRectF& a, const QRectF& b, double t)
{
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return { mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()),
        mix(a.height(), b.height()) };
}

} // namespace

// The 20-point slot the column header lays out; the strip itself is drawn over it.
class CompactCategoryStrip::Slot : public QWidget
{
public:
    explicit Slot(CompactCategoryStrip* strip)
        : m_strip(strip)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override
    {
        const QSize content = m_strip->contentSize();
        // The slot asks for less width than the content needs, by trailingOverhang, and the strip
        // draws past its end. The lower bound keeps a very narrow content from giving a negative
        // width.
        return { std::max(0, content.width() - int(trailingOverhang)), int(slotHeight) };
    }

private:
    CompactCategoryStrip* m_strip;
};

CompactCategoryStrip::CompactCategoryStrip(BoardDragState* dragState, QWidget* parent)
    : QWidget(parent)
    , m_dragState(dragState)
    , m_slot(new Slot(this))
    , m_plusAnchor(new QWidget(this))
{
    // The create popover hangs from the "+" and a click on it closes an open popover.
    m_plusAnchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without a host only the slot is watched. Its ParentChange event, when a layout adopts it, is
    // what first brings the strip along.
    watchSlotChain();
    setAttribute(Qt::WA_Hover);
    // The animation serves as a clock: its 0 to 1 value is not read, while pillRect() feeds its
    // elapsed time to the spring. The duration is the spring's settling time in whole
    // milliseconds, rounded up, so 0.4321 s becomes 433 ms.
    m_pillMotion.setStartValue(0.0);
    m_pillMotion.setEndValue(1.0);
    m_pillMotion.setDuration(int(std::ceil(selectionSpring().settlingDuration() * 1000)));
    connect(&m_pillMotion, &QVariantAnimation::valueChanged, this, [this] { update(); });
    if (m_dragState) {
        connect(
            m_dragState, &BoardDragState::draggingIdChanged, this, &CompactCategoryStrip::relayout);
        connect(m_dragState, &BoardDragState::targetChanged, this, &CompactCategoryStrip::relayout);
    }

    m_popover = new AnchoredPopover(this);
    // The board's popovers hang below their controls.
    m_popover->setPreferredEdge(Qt::BottomEdge);
    m_createContent = new CategoryCreatePopover;
    m_popover->setContent(m_createContent);
    connect(m_createContent, &CategoryCreatePopover::createRequested, this,
        &CompactCategoryStrip::create);
    relayout();
}

CompactCategoryStrip::~CompactCategoryStrip()
{
    // The slot lives in the column header; it goes with the strip.
    delete m_slot.data();
}

// Compares which objects are listed and in what order, not their names or colours; those changes
// arrive through the watches. The strip holds guarded pointers and does not own the lists, so a
// destroyed one turns null and is skipped.
void CompactCategoryStrip::setCategories(const std::vector<TaskCategory*>& categories)
{
    std::vector<QPointer<TaskCategory>> next(categories.begin(), categories.end());
    if (next == m_categories)
        return;
    m_categories = std::move(next);
    watchCategories();
    relayout();
}

void CompactCategoryStrip::watchCategories()
{
    // The old connections go first; otherwise a list that stays would be connected twice, and one
    // that left would still cause relayouts.
    for (const auto& watch : m_categoryWatches)
        disconnect(watch);
    m_categoryWatches.clear();
    // A list renamed or recoloured (here or on another device) redraws its tab.
    for (const auto& category : m_categories) {
        if (category) {
            m_categoryWatches.push_back(connect(
                category.data(), &TaskCategory::changed, this, &CompactCategoryStrip::relayout));
        }
    }
}

void CompactCategoryStrip::setSelectedId(const std::optional<QUuid>& id)
{
    if (id == m_selectedId)
        return;
    // Taken before the selection changes, because afterwards pillRect() looks for the new tab.
    m_pillFrom = pillRect();
    m_selectedId = id;
    relayout();
    // An empty rectangle means that the old or the new selection has no tab. There is nothing to
    // slide between then, so no motion is started.
    if (!m_pillFrom.isEmpty() && !pillRect().isEmpty())
        m_pillMotion.start();
}

void CompactCategoryStrip::finishAnimations()
{
    // Once the animation no longer runs, pillRect() returns the selected tab's rectangle itself.
    if (m_pillMotion.state() == QAbstractAnimation::Running) {
        m_pillMotion.setCurrentTime(m_pillMotion.duration());
        m_pillMotion.stop();
    }
    update();
}

QSize CompactCategoryStrip::contentSize() const
{
    // Rounded up, so that a fraction of a point at the edge is not clipped.
    return { int(std::ceil(m_content.width())), int(std::ceil(m_content.height())) };
}

// Places the tabs from left to right at the top, then centres them once the tallest height is
// known. It ends by moving the strip, repainting and emitting framesChanged(), even when no
// rectangle changed, since ids or the drop target may have.
void CompactCategoryStrip::relayout()
{
    const QFontMetricsF metrics(titleFont());
    // Two levels of optional: the outer one is empty when no drop on a tab is pending, the inner
    // one is empty when the drop is aimed at "全部", whose tab has no id.
    const auto dropCategory = [this]() -> std::optional<std::optional<QUuid>> {
        if (!m_dragState || !m_dragState->draggingId() || !m_dragState->target())
            return std::nullopt;
        // The local copy keeps the variant alive while std::get_if points into it.
        const auto target = *m_dragState->target();
        if (const auto* assign = std::get_if<BoardDragState::AssignCategory>(&target))
            return assign->categoryId;
        return std::nullopt;
    }();

    std::vector<Tab> tabs;
    // This tab has to stay at index 0: contextMenuEvent() takes each later index to have an id.
    // Having no colour, it is drawn with the grid symbol.
    tabs.push_back({ std::nullopt, QStringLiteral("全部"), std::nullopt, {}, false, false });
    for (const auto& category : m_categories) {
        if (category)
            tabs.push_back(
                { category->id(), category->name(), category->colorHex(), {}, false, false });
    }
    double x = 0;
    double height = 0;
    for (Tab& tab : tabs) {
        tab.selected = tab.id == m_selectedId;
        tab.dropTarget = dropCategory && *dropCategory == tab.id;
        const double mark = tab.colorHex ? swatchSize : gridSymbolSize;
        double width = mark;
        double contentHeight = mark;
        if (tab.selected) {
            width += markSpacing + std::ceil(metrics.horizontalAdvance(tab.title));
            contentHeight = std::max(contentHeight, metrics.height());
        }
        const double padding = tab.selected ? selectedPadding : unselectedPadding;
        // An unselected list is 10 + 2 * 7 = 24 wide and 10 + 2 * 5 = 20 high. Selected, with a
        // title 40 wide, it is 10 + 5 + 40 + 2 * 10 = 75 wide.
        tab.rect = QRectF(x, 0, width + 2 * padding, contentHeight + 2 * verticalPadding);
        x += tab.rect.width() + tabSpacing;
        height = std::max(height, tab.rect.height());
    }
    m_plusRect = QRectF(
        x, 0, plusSymbolSize + 2 * unselectedPadding, plusSymbolSize + 2 * verticalPadding);
    height = std::max(height, m_plusRect.height());
    // Children of the row are centred vertically.
    for (Tab& tab : tabs)
        tab.rect.moveTop((height - tab.rect.height()) / 2);
    m_plusRect.moveTop((height - m_plusRect.height()) / 2);
    m_plusAnchor->setGeometry(m_plusRect.toAlignedRect());

    const QSizeF content(m_plusRect.right(), height);
    // Compared before m_content is replaced. The slot's size hint is computed from m_content, so
    // the layout is told only after the new value is in place, and only if it differs.
    const bool sizeChanged = content != m_content;
    m_tabs = std::move(tabs);
    m_content = content;
    if (sizeChanged)
        m_slot->updateGeometry();
    followSlot();
    update();
    Q_EMIT framesChanged();
}

// The watched chain ends at the host, so a new host needs a new chain before the strip is placed.
void CompactCategoryStrip::setOverlayHost(QWidget* host)
{
    m_host = host;
    watchSlotChain();
    followSlot();
}

// Watches the slot and its ancestors below the host. When an ancestor moves, the slot moves within
// the host but gets no Move event of its own, so watching the slot alone would leave the strip
// behind.
void CompactCategoryStrip::watchSlotChain()
{
    for (const auto& widget : m_watched) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_watched.clear();
    if (!m_slot)
        return;
    for (QWidget* widget = m_slot; widget && widget != m_host; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_watched.emplace_back(widget);
        if (!m_host)
            break;
    }
}

void CompactCategoryStrip::followSlot()
{
    if (!m_slot)
        return;
    // A host that does not contain the slot cannot be mapped to, so the slot's parent stands in
    // for it. With neither, the strip only takes its size and waits for a parent.
    QWidget* host = m_host && m_host->isAncestorOf(m_slot) ? m_host.data() : m_slot->parentWidget();
    if (!host) {
        resize(contentSize());
        return;
    }
    // Skipped when the parent is right already, because setParent() hides the widget; setVisible()
    // below brings it back.
    if (parentWidget() != host)
        setParent(host);
    const QRect slot(m_slot->mapTo(host, QPoint(0, 0)), m_slot->size());
    // Content taller than the slot spills over evenly: 28 in a slot of 20 gives an offset of (20 -
    // 28) / 2 = -4, so it starts 4 points above.
    const QSize content = contentSize();
    // Leading edges meet; the content overhangs the slot at the trailing end.
    setGeometry(slot.x(), slot.y() + (slot.height() - content.height()) / 2, content.width(),
        content.height());
    // Visibility is judged relative to the host, so the strip follows a hidden column but is also
    // ready while the host itself is not yet shown.
    setVisible(m_slot->isVisibleTo(host));
    raise();
}

bool CompactCategoryStrip::eventFilter(QObject* watched, QEvent* event)
{
    // Decided before the switch, since a ParentChange rebuilds m_watched. The event is never
    // swallowed; the watched widget still handles it.
    const bool chain = std::any_of(m_watched.begin(), m_watched.end(),
        [watched](const QPointer<QWidget>& widget) { return widget == watched; });
    if (chain) {
        switch (event->type()) {
        case QEvent::ParentChange:
            watchSlotChain();
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            followSlot();
            Q_EMIT framesChanged();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CompactCategoryStrip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout();
}

// An empty id finds "全部"; an id without a tab gives an empty rectangle.
QRectF CompactCategoryStrip::tabRect(const std::optional<QUuid>& id) const
{
    for (const Tab& tab : m_tabs) {
        if (tab.id == id)
            return tab.rect;
    }
    return {};
}

// Where the pill is now: the selected tab at rest, or a point between m_pillFrom and that tab
// while the motion runs. The target is looked up on each call, so a relayout in mid-motion bends
// the path to the new place.
QRectF CompactCategoryStrip::pillRect() const
{
    QRectF target;
    for (const Tab& tab : m_tabs) {
        if (tab.selected)
            target = tab.rect;
    }
    if (target.isEmpty() || m_pillMotion.state() != QAbstractAnimation::Running)
        return target;
    const double t = selectionSpring().progress(m_pillMotion.currentTime() / 1000.0);
    return lerp(m_pillFrom, target, t);
}

// Frames are given in the board's coordinates. The board must be an ancestor of the strip, as
// mapTo() requires, and a hidden strip reports nothing.
void CompactCategoryStrip::reportFrames(BoardFrameCollector& collector, const QWidget* board) const
{
    if (!isVisible() || !board)
        return;
    const QPointF origin = mapTo(board, QPoint(0, 0));
    collector.reportCategoryStrip(QRectF(origin, m_content));
    for (const Tab& tab : m_tabs)
        collector.reportTab({ tab.id, tab.rect.translated(origin) });
}

// Tests the capsule, not its rectangle, so the corners outside the round ends belong to no tab.
int CompactCategoryStrip::tabAt(QPointF point) const
{
    for (size_t index = 0; index < m_tabs.size(); ++index) {
        if (capsule(m_tabs[index].rect).contains(point))
            return int(index);
    }
    return -1;
}

bool CompactCategoryStrip::isPlusAt(QPointF point) const
{
    return capsule(m_plusRect).contains(point);
}

// Paints from back to front: the drop capsule, the sliding pill, then marks and titles. The pill
// is separate from the tabs, so it can be between two of them while the new tab already shows its
// title.
void CompactCategoryStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPalette pal = palette();

    // A drop target that is not selected gets the fainter capsule; the selected tab keeps
    // its own look whatever is dragged over it.
    for (const Tab& tab : m_tabs) {
        if (tab.dropTarget && !tab.selected)
            painter.fillPath(capsule(tab.rect), Radix::sandA3().resolved(pal));
    }
    if (const QRectF pill = pillRect(); !pill.isEmpty())
        painter.fillPath(capsule(pill), Radix::sandA4().resolved(pal));

    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    for (const Tab& tab : m_tabs) {
        const double padding = tab.selected ? selectedPadding : unselectedPadding;
        const double mark = tab.colorHex ? swatchSize : gridSymbolSize;
        const QRectF markRect(
            tab.rect.left() + padding, tab.rect.center().y() - mark / 2, mark, mark);
        if (tab.colorHex) {
            CategorySwatch::paint(
                painter, markRect, Color::fromHex(*tab.colorHex), tab.selected || tab.dropTarget);
        } else {
            const QColor ink = (tab.selected ? Radix::sand12() : Radix::sand11()).resolved(pal);
            SymbolIcon::paint(painter, markRect, QStringLiteral("square.grid.2x2"), ink);
        }
        if (tab.selected) {
            painter.setFont(font);
            painter.setPen(Radix::sand12().resolved(pal));
            // Centres the line of text on the tab: with centre 14, height 17 and ascent 13 the
            // baseline is at 14 - 8.5 + 13 = 18.5.
            const double baseline = tab.rect.center().y() - metrics.height() / 2 + metrics.ascent();
            // Drawn as given: a list name is user text, never markup.
            painter.drawText(QPointF(markRect.right() + markSpacing, baseline), tab.title);
        }
    }
    const QRectF plus(m_plusRect.center().x() - plusSymbolSize / 2,
        m_plusRect.center().y() - plusSymbolSize / 2, plusSymbolSize, plusSymbolSize);
    SymbolIcon::paint(painter, plus, QStringLiteral("plus"), PanelStyle::secondary(pal));
}

void CompactCategoryStrip::mousePressEvent(QMouseEvent* event)
{
    m_pressedTab = -1;
    m_pressedPlus = false;
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressedTab = tabAt(event->position());
    m_pressedPlus = m_pressedTab < 0 && isPlusAt(event->position());
    if (m_pressedTab < 0 && !m_pressedPlus) {
        // Between the tabs: the click is nobody's, so the board may take it.
        event->ignore();
        return;
    }
    event->accept();
}

void CompactCategoryStrip::mouseReleaseEvent(QMouseEvent* event)
{
    // Both press marks are cleared whatever the outcome, so an old press cannot pair with a later
    // release.
    const int pressedTab = std::exchange(m_pressedTab, -1);
    const bool pressedPlus = std::exchange(m_pressedPlus, false);
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The release has to land on the tab that was pressed. tabAt() searches the current tabs, so
    // an equal index is in range even if a relayout came in between.
    if (pressedTab >= 0 && tabAt(event->position()) == pressedTab) {
        select(m_tabs[size_t(pressedTab)].id);
    } else if (pressedPlus && isPlusAt(event->position())) {
        openCreate();
    } else {
        event->ignore();
    }
}

void CompactCategoryStrip::select(const std::optional<QUuid>& id)
{
    // The board stores the id and hands it back through setSelectedId(), which moves the pill.
    if (onSelect)
        onSelect(id);
}

void CompactCategoryStrip::contextMenuEvent(QContextMenuEvent* event)
{
    const int index = tabAt(event->pos());
    // "全部" has no menu.
    if (index <= 0) {
        event->ignore();
        return;
    }
    const QUuid id = *m_tabs[size_t(index)].id;
    MenuEntry remove;
    remove.title = QStringLiteral("删除清单");
    remove.symbol = QStringLiteral("trash");
    remove.destructive = true;
    // The action keeps the id and looks the list up when it is chosen; if the list has gone while
    // the menu was open, nothing happens.
    remove.action = [this, id] {
        for (const auto& category : m_categories) {
            if (category && category->id() == id && onDelete) {
                onDelete(category);
                return;
            }
        }
    };
    if (m_menu)
        m_menu->deleteLater();
    m_menu = MenuBuilder::build({ remove }, this);
    // popup() returns at once, so the menu has to outlive this method and is deleted when it
    // closes.
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->popup(event->globalPos());
    event->accept();
}

bool CompactCategoryStrip::isCreating() const
{
    return m_popover->isVisible();
}

void CompactCategoryStrip::openCreate()
{
    // Every opening starts with an empty name and the first palette colour.
    m_createContent->reset();
    m_popover->popUp(m_plusAnchor);
    // The name field takes the focus without a click, with a second try should the window
    // not be active yet the first time.
    QPointer<CategoryCreatePopover> content = m_createContent;
    // With the strip as context, the timer is dropped if the strip is destroyed first; the guarded
    // pointer covers the content going away on its own.
    QTimer::singleShot(focusFirstTryMs, this, [content] {
        if (content)
            content->focusName();
    });
    QTimer::singleShot(focusSecondTryMs, this, [content] {
        if (content && !content->nameFocused())
            content->focusName();
    });
}

// Return can ask with a blank name, and then the popover stays open for more typing. Otherwise the
// trimmed name and the colour go to onCreate and the popover closes; the draft is left as it is,
// since openCreate() resets it.
void CompactCategoryStrip::create()
{
    const QString name = m_createContent->draftName().trimmed();
    if (name.isEmpty())
        return;
    if (onCreate)
        onCreate(name, m_createContent->draftColor());
    m_popover->hide();
}
