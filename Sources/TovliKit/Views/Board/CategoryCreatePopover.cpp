/*
 * Builds a small form for the name and colour of a new list and keeps the draft until it is asked
 * for. The name lives in the line edit; the colour lives in m_draftColor, which the colour button
 * reads through a pointer whenever it paints. A click on that button opens a nested palette, whose
 * pick writes the colour back and closes it. Return and the create button both end in
 * createRequested(), and the receiver then reads draftName() and draftColor(). Hover and focus
 * events of the name row pass through eventFilter(), which steers one animation whose value
 * paintEvent() draws behind the row.
 */
#include "CategoryCreatePopover.h"

#include "AnchoredPopover.h"
#include "CategoryPalette.h"
#include "CategoryPaletteRow.h"
#include "CategorySwatch.h"
#include "Color.h"
#include "HoverFade.h"
#include "PanelStyle.h"
#include "Radix.h"
#include "TovliFont.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The 20-point colour button: the draft colour as an outlined swatch, a faint square on hover.
class ColorButton : public QAbstractButton
{
public:
    // Keeps the address of the owner's colour string, not a copy, so the string must exist
    // whenever the button paints. After a change of colour an update() is enough.
    ColorButton(const QString* color, QWidget* parent)
        : QAbstractButton(parent)
        , m_color(color)
        , m_hover(new HoverFade(this))
    {
        setFixedSize(20, 20);
        setCursor(Qt::PointingHandCursor);
        // A click on the button does not itself take the focus from the name field.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The hover amount scales the tint's own alpha: at 0.5 the square shows with half the
        // alpha of sandA3.
        if (m_hover->amount() > 0) {
            QColor fill = Radix::sandA3().resolved(palette());
            fill.setAlphaF(fill.alphaF() * float(m_hover->amount()));
            QPainterPath square;
            square.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(square, fill);
        }
        CategorySwatch::paint(painter, QRectF(4, 4, 12, 12), Color::fromHex(*m_color), false);
    }
    // The full 20-point square takes the click, not just the 12-point swatch in it.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    const QString* m_color;
    HoverFade* m_hover;
};

// "创建清单" on the glass, dimmed to half while there is nothing to create.
class CreateButton : public QAbstractButton
{
public:
    explicit CreateButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(QStringLiteral("创建清单"));
        setFixedHeight(CategoryCreatePopover::rowHeight);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.5);
        // Half a point in on each side, so that the 1-point rim, which is centred on the path,
        // stays inside the widget.
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(shape, 12, 12);
        painter.fillPath(path, PanelStyle::primaryAt(palette(), isDown() ? 0.12 : 0.07));
        QColor rim = PanelStyle::primaryAt(palette(), 0.1);
        painter.setPen(QPen(rim, 1));
        painter.drawPath(path);
        painter.setFont(TovliFont::system(14, QFont::Medium));
        painter.setPen(PanelStyle::primary(palette()));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    // The cut-off corners do not take clicks: (0, 0) lies in the rectangle but outside its
    // 12-point rounding.
    bool hitButton(const QPoint& pos) const override
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        return path.contains(pos);
    }
};

} // namespace

CategoryCreatePopover::CategoryCreatePopover(QWidget* parent)
    : QWidget(parent)
    , m_draftColor(CategoryPalette::first())
{
    setFixedWidth(contentWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);

    m_nameRow = new QWidget(this);
    m_nameRow->setFixedHeight(rowHeight);
    // Without this attribute the row gets no HoverEnter or HoverLeave, and eventFilter() could not
    // follow the pointer.
    m_nameRow->setAttribute(Qt::WA_Hover);
    m_nameRow->installEventFilter(this);
    auto* row = new QHBoxLayout(m_nameRow);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    m_colorButton = new ColorButton(&m_draftColor, m_nameRow);
    row->addWidget(m_colorButton);
    m_name = new QLineEdit(m_nameRow);
    m_name->setFrame(false);
    m_name->setFont(TovliFont::system(14));
    m_name->setAttribute(Qt::WA_MacShowFocusRect, false);
    // An opaque field would cover the fill that paintEvent() draws beneath the row.
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_name->installEventFilter(this);
    row->addWidget(m_name, 1);
    column->addWidget(m_nameRow);

    m_createButton = new CreateButton(this);
    column->addWidget(m_createButton);

    m_palettePopover = new AnchoredPopover(this);
    // The board's popovers hang below their controls.
    m_palettePopover->setPreferredEdge(Qt::BottomEdge);
    m_palette = new CategoryPaletteRow;
    m_palettePopover->setContent(m_palette);

    connect(m_name, &QLineEdit::textChanged, this, &CategoryCreatePopover::updateCreateButton);
    // Return asks even while the create button is disabled, so the receiver has to check for a
    // blank name itself.
    connect(m_name, &QLineEdit::returnPressed, this, &CategoryCreatePopover::createRequested);
    connect(
        m_createButton, &QAbstractButton::clicked, this, &CategoryCreatePopover::createRequested);
    // The palette opens on a click; a click while it is shown leaves it shown.
    connect(m_colorButton, &QAbstractButton::clicked, this, [this] {
        if (m_palettePopover->isVisible())
            return;
        m_palette->setChosen(m_draftColor);
        m_palettePopover->popUp(m_colorButton);
    });
    connect(m_palette, &CategoryPaletteRow::picked, this, [this](const QString& hex) {
        m_draftColor = hex;
        m_palette->setChosen(hex);
        // The button looks at m_draftColor only while painting, so the pick shows after this
        // repaint.
        m_colorButton->update();
        m_palettePopover->hide();
    });

    m_rowFill.setDuration(HoverFade::durationMs);
    m_rowFill.setEasingCurve(QEasingCurve::OutCubic);
    // Both ends at 0 give updateRowFill() an end value to compare with before the first hover or
    // focus.
    m_rowFill.setStartValue(0.0);
    m_rowFill.setEndValue(0.0);
    // The fill is painted by this widget, not by the row, so this widget is the one to repaint.
    connect(&m_rowFill, &QVariantAnimation::valueChanged, this, [this] { update(); });
    updateCreateButton();
}

CategoryCreatePopover::~CategoryCreatePopover() = default;

void CategoryCreatePopover::reset()
{
    m_palettePopover->hide();
    m_name->clear();
    m_draftColor = CategoryPalette::first();
    m_palette->setChosen(m_draftColor);
    m_colorButton->update();
    // clear() emits textChanged only if there was text, so the button's state is also set
    // directly.
    updateCreateButton();
}

// The raw text with its outer spaces; canCreate() ignores them, and a receiver that stores the
// name has to trim it.
QString CategoryCreatePopover::draftName() const
{
    return m_name->text();
}

bool CategoryCreatePopover::canCreate() const
{
    return !m_name->text().trimmed().isEmpty();
}

void CategoryCreatePopover::updateCreateButton()
{
    m_createButton->setEnabled(canCreate());
    m_createButton->update();
}

void CategoryCreatePopover::focusName()
{
    m_name->setFocus(Qt::PopupFocusReason);
}

bool CategoryCreatePopover::nameFocused() const
{
    return m_name->hasFocus();
}

double CategoryCreatePopover::rowFillOpacity() const
{
    return m_rowFill.currentValue().toDouble();
}

void CategoryCreatePopover::updateRowFill()
{
    const double target = nameFocused() ? 0.06 : m_rowHovered ? 0.04 : 0.0;
    // qFuzzyCompare() does not work against zero, so both sides are moved up by 1: 1.0 against
    // 1.04 rather than 0 against 0.04. An unchanged target leaves a running fade alone.
    if (qFuzzyCompare(m_rowFill.endValue().toDouble() + 1, target + 1))
        return;
    // Read before the ends are replaced, because the animation computes its current value from
    // them.
    const double from = rowFillOpacity();
    m_rowFill.stop();
    m_rowFill.setStartValue(from);
    m_rowFill.setEndValue(target);
    m_rowFill.start();
}

// Only watches: the base class returns false, so the row and the field still handle their events.
// Hover is kept in a flag, while focus is asked from the field each time.
bool CategoryCreatePopover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_nameRow) {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
            m_rowHovered = event->type() == QEvent::HoverEnter;
            updateRowFill();
        }
    } else if (watched == m_name) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            updateRowFill();
    }
    return QWidget::eventFilter(watched, event);
}

void CategoryCreatePopover::paintEvent(QPaintEvent*)
{
    const double opacity = rowFillOpacity();
    if (opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath row;
    // The row is a direct child, so its geometry is already in this widget's coordinates.
    row.addRoundedRect(QRectF(m_nameRow->geometry()), 8, 8);
    // Only the hue of the ink is used; its alpha is replaced by the animated opacity, not
    // multiplied with it.
    QColor fill = PanelStyle::primary(palette());
    fill.setAlpha(255);
    fill.setAlphaF(float(opacity));
    painter.fillPath(row, fill);
}
