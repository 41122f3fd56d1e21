#pragma once

#include "BoardDragState.h"
#include "Spring.h"

#include <QMenu>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AnchoredPopover;
class BoardFrameCollector;
class CategoryCreatePopover;
class TaskCategory;

// The row of list tabs at the trailing end of the later column's header: "全部" and one tab
// per list choose what the later column shows, a dragged task lights up the tab it would be
// dropped on, "+" creates a list in a popover and a tab's menu deletes its list. It keeps no
// data of its own: lists, selection and drag come from the board, actions go back to it.
//
// The column gives its accessory a 20-point-high slot, but the tabs are taller and the "+"
// reaches 6 points past the slot's trailing edge. So the board hands the column
// headerSlot(), and the strip draws itself over that slot, centred on it, from a host
// further up that does not clip it.
class CompactCategoryStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr double tabSpacing = 2;
    static constexpr double trailingOverhang = 6;
    static constexpr double slotHeight = 20;
    static Spring selectionSpring() { return { 0.28, 0.86 }; }

    // One tab as laid out: no id and no colour for "全部".
    struct Tab {
        std::optional<QUuid> id;
        QString title;
        std::optional<QString> colorHex;
        QRectF rect;
        bool selected = false;
        bool dropTarget = false;
    };

    // Reads the shared drag state (not owned) and follows its changes.
    explicit CompactCategoryStrip(BoardDragState* dragState, QWidget* parent = nullptr);
    ~CompactCategoryStrip() override;

    // The lists in tab order. Not owned; a list's own changes redraw its tab.
    void setCategories(const std::vector<TaskCategory*>& categories);
    // None selects "全部"; an id of no list selects no tab.
    void setSelectedId(const std::optional<QUuid>& id);
    std::optional<QUuid> selectedId() const { return m_selectedId; }

    // A tab was clicked (none for "全部").
    std::function<void(const std::optional<QUuid>&)> onSelect;
    // A list is to be created: the trimmed name and six hex digits without "#".
    std::function<void(const QString& name, const QString& colorHex)> onCreate;
    std::function<void(TaskCategory*)> onDelete;

    // What the column places in its header; the strip follows its geometry.
    QWidget* headerSlot() const { return m_slot; }
    // The widget the strip is drawn in, an ancestor of the slot tall enough for the tabs
    // (the board's column row); without one, the slot's own parent.
    void setOverlayHost(QWidget* host);

    // The strip and each tab, "全部" included, in the board's coordinates.
    void reportFrames(BoardFrameCollector& collector, const QWidget* board) const;

    // As laid out now, in the strip's own coordinates; for the board's tests and pictures.
    const std::vector<Tab>& tabs() const { return m_tabs; }
    QRectF tabRect(const std::optional<QUuid>& id) const;
    QRectF plusRect() const { return m_plusRect; }
    // Where the selection pill is drawn (moving while it springs to a new tab); empty when
    // no tab is selected.
    QRectF pillRect() const;
    QSize contentSize() const;

    bool isCreating() const;
    AnchoredPopover* createPopover() const { return m_popover; }
    CategoryCreatePopover* createContent() const { return m_createContent; }
    // The tab menu while it is open.
    QMenu* tabMenu() const { return m_menu; }
    // Jumps to the end of a running pill move.
    void finishAnimations();

Q_SIGNALS:
    // The strip or a tab moved or changed size.
    void framesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Slot;

    void relayout();
    void followSlot();
    void watchSlotChain();
    void watchCategories();
    int tabAt(QPointF point) const;
    bool isPlusAt(QPointF point) const;
    void select(const std::optional<QUuid>& id);
    void openCreate();
    void create();

    QPointer<BoardDragState> m_dragState;
    std::vector<QPointer<TaskCategory>> m_categories;
    std::vector<QMetaObject::Connection> m_categoryWatches;
    std::optional<QUuid> m_selectedId;

    std::vector<Tab> m_tabs;
    QRectF m_plusRect;
    QSizeF m_content;

    QPointer<QWidget> m_slot;
    QPointer<QWidget> m_host;
    // The slot and its ancestors below the host: any of them moving moves the slot.
    std::vector<QPointer<QWidget>> m_watched;
    QWidget* m_plusAnchor;
    int m_pressedTab = -1;
    bool m_pressedPlus = false;

    // The pill springs from where it was to the newly selected tab.
    QRectF m_pillFrom;
    QVariantAnimation m_pillMotion;

    AnchoredPopover* m_popover = nullptr;
    CategoryCreatePopover* m_createContent = nullptr;
    QPointer<QMenu> m_menu;
};
