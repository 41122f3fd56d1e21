#include "AnchoredPopover.h"

#include "DesktopCompositor.h"
#include "PanelStyle.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

namespace {

constexpr int kRadius = 12;
constexpr int kGap = 6;

// A QPointer, so it turns null by itself if the open popover is destroyed.
QPointer<AnchoredPopover>& currentPopover()
{
    static QPointer<AnchoredPopover> popover;
    return popover;
}

AnchoredPopover::CompositingProbe& compositingProbe()
{
    static AnchoredPopover::CompositingProbe probe;
    return probe;
}

} // namespace

AnchoredPopover::AnchoredPopover(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Drawn in the board's light or dark palette, though it is a window of its own.
    setAttribute(Qt::WA_WindowPropagation);
    auto* layout = new QHBoxLayout(this);
    const int m = PanelStyle::shadowMargin;
    // The window is larger than the card by this margin on each side. The painting, the mask and
    // the placement all count on it.
    layout->setContentsMargins(m, m, m, m);
    layout->setSpacing(0);
    // Ties the window to its content's size hint, so a content that changes height while open
    // resizes the popover, and resizeEvent() then renews the mask.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

AnchoredPopover::~AnchoredPopover() = default;

void AnchoredPopover::setContent(QWidget* content)
{
    if (m_content) {
        layout()->removeWidget(m_content);
        // Deferred deletion lets a content be replaced from inside one of its own signal handlers.
        // It leaves the layout at once, so it no longer counts toward the size.
        m_content->deleteLater();
    }
    m_content = content;
    if (content)
        layout()->addWidget(content);
}

PopoverPlacement AnchoredPopover::place(
    const QRect& anchor, const QSize& size, const QRect& available, int gap, Qt::Edge preferred)
{
    const QRect wanted
        = PopoverPlacement::wanted(anchor, size, gap, PanelStyle::shadowMargin, preferred);
    return PopoverPlacement::fit(wanted, anchor, preferred, available);
}

QRect AnchoredPopover::availableArea(const QWidget* anchor)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // A popover opened from another popover still belongs inside the window below both.
        const QWidget* window = anchor->window();
        // Climbs from popup to popup through their parents and stops at the first window that is
        // not a popup.
        while (window->windowType() == Qt::Popup && window->parentWidget())
            window = window->parentWidget()->window();
        return { window->mapToGlobal(QPoint(0, 0)), window->size() };
    }
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    // No screen is found when the anchor's centre lies outside all of them; the anchor's own
    // screen is used then, and failing that a 65536 pixel square that in effect sets no limit.
    QScreen* screen = QGuiApplication::screenAt(anchorRect.center());
    if (!screen)
        screen = anchor->screen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
}

AnchoredPopover* AnchoredPopover::current()
{
    return currentPopover();
}

// Takes effect at the next popUp(); a popover already open keeps the mode it was shown with.
void AnchoredPopover::setCompositingProbe(CompositingProbe probe)
{
    compositingProbe() = std::move(probe);
}

// The outline the mask is cut to. It uses the same margin and radius as paintEvent(), and the two
// have to stay equal.
QPainterPath AnchoredPopover::cardShape() const
{
    const int m = PanelStyle::shadowMargin;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(m, m, -m, -m), kRadius, kRadius);
    return shape;
}

void AnchoredPopover::updateMask()
{
    if (!m_masked) {
        clearMask();
        // The popup's native window is made afresh at each show from its QWindow, which
        // clearMask() leaves alone while the popover is hidden: that would keep the old shape.
        if (QWindow* window = windowHandle())
            window->setMask(QRegion());
        return;
    }
    // In the mask bitmap color1 marks the pixels to keep and color0 those cut away.
    QBitmap bitmap(size());
    bitmap.fill(Qt::color0);
    QPainter painter(&bitmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawPath(cardShape());
    // The painter has to let go of the bitmap before it is used as the mask.
    painter.end();
    setMask(bitmap);
}

void AnchoredPopover::popUp(QWidget* anchor)
{
    m_outer = nullptr;
    if (AnchoredPopover* other = currentPopover(); other && other != this && other->isVisible()) {
        if (other->isAncestorOf(anchor))
            m_outer = other;
        else
            other->hide();
    }
    m_anchor = anchor;
    const CompositingProbe& probe = compositingProbe();
    m_masked = !(probe ? probe() : DesktopCompositor::isRunning());
    adjustSize();
    updateMask();
    placeBesideAnchor();
    currentPopover() = this;
    m_reachedScreen = false;
    show();
    if (QWindow* window = windowHandle()) {
        window->installEventFilter(this);
        m_reachedScreen = window->isExposed();
    }
}

void AnchoredPopover::placeBesideAnchor()
{
    const QRect anchorRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    const PopoverPlacement placement
        = place(anchorRect, size(), availableArea(m_anchor), kGap, m_preferredEdge);
    m_flipped = placement.flipped;
    move(placement.frame.topLeft());
}

bool AnchoredPopover::eventFilter(QObject* watched, QEvent* event)
{
    // Expose events are also sent when a window stops being visible, hence the isExposed() test.
    // The event is only observed and goes on to the base class.
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed())
        m_reachedScreen = true;
    return QWidget::eventFilter(watched, event);
}

void AnchoredPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int m = PanelStyle::shadowMargin;
    // Masked, every pixel left must be opaque: the card's antialiased edge blends into its
    // own fill rather than into transparency, which would show dark without a compositor.
    if (m_masked)
        painter.fillRect(rect(), PanelStyle::glassFill(palette()));
    PanelStyle::paintGlass(painter, QRectF(rect()).adjusted(m, m, -m, -m), kRadius, palette());
}

void AnchoredPopover::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
    // Resized while open, the window would keep its top-left corner: grown above its control
    // it would cover it, grown at a screen edge it would pass it.
    if (isVisible() && m_anchor && event->size() != event->oldSize())
        placeBesideAnchor();
}

void AnchoredPopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only the current popover gives the pointer up, so hiding an outer one leaves an inner one
    // registered. An outer popover that has closed meanwhile is not restored.
    if (currentPopover() == this)
        currentPopover() = m_outer && m_outer->isVisible() ? m_outer.data() : nullptr;
    // Emitted last, so that handlers calling current() already see the new state.
    Q_EMIT dismissed();
}
