/*
 * Turns the monitor's state into a row of icon, texts and spinner between a header and a footer.
 * The constructor, the monitor's changed signal, the refresh timer and the show event all lead to
 * refresh(), which computes the status, fills the labels and ends in applyColours(). A palette
 * change runs applyColours() alone, on the status already held. The box around the row is painted
 * by the section itself, behind its child widgets.
 */
#include "CloudSyncStatusSection.h"

#include "BusySpinner.h"
#include "Clock.h"
#include "CloudSyncMonitor.h"
#include "Color.h"
#include "PanelStyle.h"
#include "Radix.h"
#include "SymbolIcon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int iconSize = 18;
constexpr int rowRadius = 8;

} // namespace

CloudSyncStatusSection::CloudSyncStatusSection(CloudSyncMonitor& monitor, QWidget* parent)
    : CloudSyncStatusSection(monitor, defaultRefreshIntervalMs, parent)
{ }

CloudSyncStatusSection::CloudSyncStatusSection(
    CloudSyncMonitor& monitor, int refreshIntervalMs, QWidget* parent)
    : QWidget(parent)
    , m_monitor(&monitor)
{
    m_header = PanelStyle::plainLabel(CloudSyncStatus::header, 12, this, QFont::DemiBold);
    m_header->setObjectName(QStringLiteral("header"));

    m_row = new QWidget(this);
    m_icon = new QLabel(m_row);
    m_icon->setObjectName(QStringLiteral("icon"));
    // The fixed 22 by 22 box keeps the texts at the same left edge, whatever icon the status
    // names.
    m_icon->setFixedSize(iconSize + 4, iconSize + 4);
    m_icon->setAlignment(Qt::AlignCenter);
    m_title = PanelStyle::plainLabel(QString(), 14, m_row);
    m_title->setObjectName(QStringLiteral("title"));
    m_detail = PanelStyle::plainLabel(QString(), 14, m_row);
    m_detail->setObjectName(QStringLiteral("detail"));
    m_detail->setWordWrap(true);
    m_spinner = new BusySpinner(m_row);
    m_spinner->setObjectName(QStringLiteral("spinner"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(12, 2 + 8, 12, 2 + 8);
    row->setSpacing(10);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);

    m_footer = PanelStyle::plainLabel(QString(), 12, this);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setWordWrap(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_header);
    column->addWidget(m_row);
    column->addWidget(m_footer);
    column->setContentsMargins(4, 0, 4, 0);

    // The timer only gets its interval here; the show event starts it, so a section that was never
    // shown does no periodic work.
    m_refreshTimer.setInterval(refreshIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CloudSyncStatusSection::refresh);
    connect(&monitor, &CloudSyncMonitor::changed, this, &CloudSyncStatusSection::refresh);
    // Comes last because refresh() writes to the labels, the icon and the spinner, which must
    // exist by then.
    refresh();
}

void CloudSyncStatusSection::refresh()
{
    // The pointer is null once the monitor is gone; m_status then keeps its last value and the
    // lines below show it again.
    if (m_monitor) {
        m_status = CloudSyncStatus::of(
            m_monitor->state(), m_monitor->lastSyncedAt(), m_monitor->lowPowerMode(), Clock::now());
    }
    m_title->setText(m_status.title);
    m_detail->setText(m_status.detail.value_or(QString()));
    // A hidden label drops out of the layout, so a status without detail leaves neither an empty
    // line nor its spacing.
    m_detail->setVisible(m_status.detail.has_value());
    // Visibility is also the spinner's switch: its show and hide events start and stop its timer.
    m_spinner->setVisible(m_status.spinning);
    m_footer->setText(m_status.footer);
    applyColours();
}

// Reads m_status, so refresh() sets that first. The icon's ink is part of its pixmap, which is why
// a new palette means rendering it again as well as recolouring the labels.
void CloudSyncStatusSection::applyColours()
{
    const QPalette& own = palette();
    QColor iconInk = PanelStyle::secondary(own);
    if (m_status.iconTone == CloudSyncStatus::Tone::error)
        iconInk = Radix::red11().resolved(own);
    else if (m_status.iconTone == CloudSyncStatus::Tone::success)
        iconInk = Color::fromHex(QStringLiteral("46A758"));
    m_icon->setPixmap(
        SymbolIcon::pixmap(m_status.iconName, iconInk, iconSize, devicePixelRatioF()));
    PanelStyle::setInk(m_title, QPalette::WindowText, PanelStyle::primary(own));
    PanelStyle::setInk(m_detail, QPalette::WindowText, PanelStyle::secondary(own));
    PanelStyle::setInk(m_header, QPalette::WindowText, PanelStyle::secondary(own));
    PanelStyle::setInk(m_footer, QPalette::WindowText, PanelStyle::secondary(own));
}

// m_row is a direct child of the section, so its geometry is already in the coordinates
// paintEvent() draws in.
QRect CloudSyncStatusSection::rowBox() const
{
    return m_row->geometry();
}

void CloudSyncStatusSection::paintEvent(QPaintEvent*)
{
    // The grouped form's box around the status row.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Radix::sandA6().resolved(palette()), 1));
    painter.setBrush(PanelStyle::primaryAt(palette(), 0.04));
    // The half-pixel inset keeps the 1-wide outline inside the row: with a left edge at 4 the line
    // is centred on 4.5 and covers 4 to 5.
    painter.drawRoundedRect(QRectF(rowBox()).adjusted(0.5, 0.5, -0.5, -0.5), rowRadius, rowRadius);
}

void CloudSyncStatusSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The relative time has aged while the section was away.
    refresh();
    m_refreshTimer.start();
}

void CloudSyncStatusSection::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_refreshTimer.stop();
}

void CloudSyncStatusSection::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
