#pragma once

#include "PopoverPlacement.h"

#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

// A popover window anchored to a control and centred on it: above the control, or below it
// for the board's own controls, on the other side only when the screen has no room on the
// preferred one, and moved inward so that the whole window lies inside the area it may use
// (availableArea()). Content that changes its size while open (a month with another number
// of weeks, a list that gains rows) has it placed again by the same rule. Closed by a click
// outside or Escape. Only one is open at a time, except
// that a popover opened from inside another (a palette from its editor) stacks on it.
class AnchoredPopover : public QWidget
{
    Q_OBJECT

public:
    explicit AnchoredPopover(QWidget* parent = nullptr);
    ~AnchoredPopover() override;

    // Takes ownership of the content; a previous content is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    void popUp(QWidget* anchor);
    QWidget* anchor() const { return m_anchor; }
    // The side of the anchor the popover opens on when there is room: Qt::TopEdge (the
    // default) or Qt::BottomEdge.
    void setPreferredEdge(Qt::Edge edge) { m_preferredEdge = edge; }
    Qt::Edge preferredEdge() const { return m_preferredEdge; }
    // True when the last placement found no room on the preferred side and used the other.
    bool isFlipped() const { return m_flipped; }
    // True once the window of the last popUp() has been exposed: a popover closed before that
    // was closed by the window system, not by the user, who never saw it.
    bool reachedScreen() const { return m_reachedScreen; }

    // Where a popover window of `size` goes for an anchor at `anchor` (global pixels) in an
    // area of `available` pixels: its card `gap` from the anchor on the `preferred` side, the
    // whole window, shadow margin included, inside the area (PopoverPlacement).
    static PopoverPlacement place(const QRect& anchor, const QSize& size, const QRect& available,
        int gap, Qt::Edge preferred = Qt::TopEdge);
    // The area a popover hung from `anchor` may cover, in global pixels. On X11 and most
    // platforms the available geometry of the screen the anchor is on (panels and docks left
    // out). On Wayland a client never learns where its windows are on the output: Qt hands the
    // compositor the popup's offset from its parent window and asks it to slide or flip a popup
    // that would leave the output, but not every compositor does (weston does not). There the
    // area is the anchor's own window, the one rectangle known to be on the output.
    static QRect availableArea(const QWidget* anchor);

    static AnchoredPopover* current();

    // Asked at every popUp(): whether a compositing manager runs (DesktopCompositor by
    // default). Without one the popover is drawn opaque and its window masked to the card, so
    // its transparent shadow margin does not show black. An empty probe restores the default.
    using CompositingProbe = std::function<bool()>;
    static void setCompositingProbe(CompositingProbe probe);
    // True while the popover is masked to its card.
    bool isMaskedToCard() const { return m_masked; }

Q_SIGNALS:
    // Hidden, for whatever reason.
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPainterPath cardShape() const;
    void updateMask();
    void placeBesideAnchor();

    QWidget* m_content = nullptr;
    QPointer<QWidget> m_anchor;
    // The open popover this one was opened from, current again once this one hides.
    QPointer<AnchoredPopover> m_outer;
    Qt::Edge m_preferredEdge = Qt::TopEdge;
    bool m_flipped = false;
    bool m_masked = false;
    bool m_reachedScreen = false;
};
