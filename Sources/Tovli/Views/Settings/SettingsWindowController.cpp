/*
 * Builds the settings window once and then switches between two pages stacked in one layout, with
 * one of them hidden at a time. A tool-bar click or open() leads to select(), which checks the
 * tab's action, swaps the pages and fixes the window to its new size hint. Colours and icons are
 * set apart from the building, in refreshLook(), which runs at the end of construction and again
 * whenever the window's palette changes. The pane builders store the widgets it repaints in
 * members, so both must have run before it.
 */
#include "SettingsWindowController.h"

#include "CloudSyncStatusSection.h"
#include "PanelStyle.h"
#include "Radix.h"
#include "SymbolIcon.h"
#include "TrayIconArt.h"

#include <QAction>
#include <QActionGroup>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int appIconSize = 56;
constexpr int toolBarIconSize = 20;

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

// The window has no parent widget, so m_window alone owns it and, through it, the tool bar and
// pages. The flags ask for a title and a close button but no minimise or maximise button.
SettingsWindowController::SettingsWindowController(
    CloudSyncMonitor* monitor, About about, QObject* parent)
    : QObject(parent)
    , m_about(std::move(about))
    , m_window(std::make_unique<QMainWindow>(nullptr,
          Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint))
{
    m_window->setObjectName(QStringLiteral("TovliSettings"));
    m_window->setWindowTitle(QStringLiteral("Tovli 设置"));

    auto* toolBar = new QToolBar(m_window.get());
    toolBar->setObjectName(QStringLiteral("TovliSettingsToolbar"));
    // Nobody rearranges or hides it.
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    // QMainWindow's built-in context menu lists each tool bar's toggle action. Disabling that
    // action and blocking the menu on both the bar and the window leaves no way to hide the tabs.
    toolBar->toggleViewAction()->setEnabled(false);
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(toolBarIconSize, toolBarIconSize));
    m_window->addToolBar(Qt::TopToolBarArea, toolBar);
    m_window->setContextMenuPolicy(Qt::PreventContextMenu);
    m_window->setUnifiedTitleAndToolBarOnMac(true);

    auto* group = new QActionGroup(toolBar);
    // Checking one tab unchecks the other, which is why select() only ever checks.
    group->setExclusive(true);
    m_generalAction = addTab(Tab::general, QStringLiteral("通用"), QStringLiteral("gearshape"));
    m_aboutAction = addTab(Tab::about, QStringLiteral("关于"), QStringLiteral("info.circle"));
    for (QAction* action : { m_generalAction, m_aboutAction }) {
        group->addAction(action);
        toolBar->addAction(action);
    }

    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    // Holds the content at the layout's size hint, which counts visible pages only.
    stack->setSizeConstraint(QLayout::SetFixedSize);
    m_general = makeGeneralPane(monitor);
    m_aboutPane = makeAboutPane();
    // Hidden pages take no room, so the window fits the one shown.
    stack->addWidget(m_general);
    stack->addWidget(m_aboutPane);
    // Matches m_selected, which starts as the general tab.
    m_aboutPane->hide();
    m_window->setCentralWidget(content);

    m_window->installEventFilter(this);
    // Comes last because it dereferences both actions and the labels, separator and button made by
    // makeAboutPane().
    refreshLook();
}

SettingsWindowController::~SettingsWindowController() = default;

QAction* SettingsWindowController::addTab(Tab tab, const QString& text, const QString& symbol)
{
    auto* action = new QAction(text, m_window.get());
    action->setObjectName(
        tab == Tab::general ? QStringLiteral("general") : QStringLiteral("about"));
    // The symbol name stays with the action so that refreshLook() can draw the icon again in
    // another ink.
    action->setData(symbol);
    action->setCheckable(true);
    action->setToolTip(text);
    // triggered is emitted for user clicks and not by setChecked(), so select() can check the
    // action without calling itself again.
    connect(action, &QAction::triggered, this, [this, tab] { select(tab); });
    return action;
}

QWidget* SettingsWindowController::makeGeneralPane(CloudSyncMonitor* monitor)
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("generalPane"));
    pane->setFixedSize(width, generalHeight);
    auto* form = new QVBoxLayout(pane);
    form->setContentsMargins(24, 18, 24, 18);
    if (monitor)
        form->addWidget(new CloudSyncStatusSection(*monitor, pane));
    // Takes up the spare height, which keeps the sync section at the top of the fixed-size pane.
    form->addStretch(1);
    return pane;
}

QWidget* SettingsWindowController::makeAboutPane()
{
    auto* container = new QWidget;
    container->setObjectName(QStringLiteral("aboutPane"));
    // Only the width is fixed. The height follows from the contents, so the window's height
    // differs between the tabs.
    container->setFixedWidth(width);
    auto* pane = new QVBoxLayout(container);
    pane->setContentsMargins(24, 22, 24, 24);
    pane->setSpacing(14);

    m_appIcon = new QLabel;
    // Stays blank until refreshLook() renders the art at the window's pixel ratio.
    m_appIcon->setFixedSize(appIconSize, appIconSize);
    auto* name = PanelStyle::plainLabel(QStringLiteral("Tovli"), 15, nullptr, QFont::DemiBold);
    name->setObjectName(QStringLiteral("name"));
    m_tagline = PanelStyle::plainLabel(QStringLiteral("轻盈的三栏任务看板"), 12, nullptr);
    m_version
        = PanelStyle::plainLabel(versionLabel(m_about.version, m_about.buildNumber), 11, nullptr);
    m_version->setObjectName(QStringLiteral("version"));
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(name);
    texts->addWidget(m_tagline);
    texts->addWidget(m_version);

    auto* update = new QPushButton(QStringLiteral("检查更新"));
    update->setObjectName(QStringLiteral("checkForUpdates"));
    connect(update, &QPushButton::clicked, this, &SettingsWindowController::checkForUpdatesPressed);

    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(m_appIcon, 0, Qt::AlignVCenter);
    top->addLayout(texts);
    top->addStretch(1);
    top->addWidget(update, 0, Qt::AlignVCenter);
    pane->addLayout(top);

    m_separator = new QWidget;
    m_separator->setFixedHeight(1);
    // A plain QWidget paints no background of its own, so without this the line's Window colour
    // would not be drawn.
    m_separator->setAutoFillBackground(true);
    pane->addWidget(m_separator);
    pane->addSpacing(2);

    m_follow = new QPushButton(QStringLiteral("关注作者"));
    m_follow->setObjectName(QStringLiteral("follow"));
    m_follow->setFlat(true);
    m_follow->setCursor(Qt::PointingHandCursor);
    m_follow->setFont(PanelStyle::font(13));
    // Without an address of its own the link has nowhere to go.
    m_follow->setEnabled(isOpenable(m_about.authorPage));
    connect(m_follow, &QPushButton::clicked, this, &SettingsWindowController::openFollow);
    auto* linkRow = new QHBoxLayout;
    linkRow->setSpacing(8);
    linkRow->addWidget(m_follow, 0, Qt::AlignVCenter);
    linkRow->addStretch(1);
    pane->addLayout(linkRow);
    return container;
}

// Redraws what does not follow the palette by itself: icons rendered in a fixed ink, and colours
// written into child palettes and a style sheet.
void SettingsWindowController::refreshLook()
{
    const QColor ink = m_window->palette().color(QPalette::WindowText);
    for (QAction* action : { m_generalAction, m_aboutAction })
        action->setIcon(SymbolIcon::icon(action->data().toString(), ink, toolBarIconSize));
    const qreal ratio = m_window->devicePixelRatioF();
    // The art is rendered in device pixels and then tagged with the ratio. At 1.5, 56 becomes an
    // 84-pixel image that still takes up 56 logical pixels and stays sharp.
    QPixmap art = QPixmap::fromImage(TrayIconArt::render(0, qRound(appIconSize * ratio)));
    art.setDevicePixelRatio(ratio);
    m_appIcon->setPixmap(art);
    m_window->setWindowIcon(TrayIconArt::icon(0));

    const QPalette& own = m_window->palette();
    const QColor secondary = PanelStyle::secondary(own);
    PanelStyle::setInk(m_tagline, QPalette::WindowText, secondary);
    PanelStyle::setInk(m_version, QPalette::WindowText, secondary);
    PanelStyle::setInk(m_separator, QPalette::Window, Radix::sandA6().resolved(own));
    const QColor link = m_follow->isEnabled() ? PanelStyle::accent(own) : secondary;
    m_follow->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }").arg(link.name()));
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the window alone, so the palette and style changes refreshLook() makes to
    // child widgets do not come back here.
    if (watched == m_window.get() && event->type() == QEvent::PaletteChange)
        refreshLook();
    return QObject::eventFilter(watched, event);
}

QWidget* SettingsWindowController::page(Tab tab) const
{
    return tab == Tab::general ? m_general : m_aboutPane;
}

// The check mark and title are set even when the tab is already showing; the page swap and resize
// are then skipped.
void SettingsWindowController::select(Tab tab)
{
    (tab == Tab::general ? m_generalAction : m_aboutAction)->setChecked(true);
    m_window->setWindowTitle(QStringLiteral("Tovli ")
        + (tab == Tab::about ? QStringLiteral("关于") : QStringLiteral("通用")));
    // m_selected already says general before the first call, so m_selectedOnce makes that call go
    // through and give the window its first fixed size.
    if (m_selectedOnce && tab == m_selected)
        return;
    m_selected = tab;
    m_selectedOnce = true;

    const QPoint topLeft = m_window->pos();
    // Hiding comes before showing, so the two pages are never visible together and the layout
    // never has to fit both.
    page(tab == Tab::general ? Tab::about : Tab::general)->hide();
    page(tab)->show();
    // The order matters: the content settles on its new size first, then the window's layout drops
    // its cached hint, and only then is sizeHint() read. Otherwise the window could be fixed at
    // the previous tab's height.
    m_window->centralWidget()->layout()->activate();
    m_window->layout()->invalidate();
    m_window->layout()->activate();
    m_window->setFixedSize(m_window->sizeHint());
    // Left and top edges stay; the bottom moves. Where the window system places windows
    // itself (Wayland) the move is a wish it may ignore.
    if (m_window->isVisible())
        m_window->move(topLeft);
}

void SettingsWindowController::open()
{
    // Selecting first gives the window its final size, which the centring below relies on.
    select(Tab::general);
    if (QScreen* screen = m_window->screen()) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void SettingsWindowController::checkForUpdatesPressed()
{
    // Calling an empty std::function would throw, so without a handler the button does nothing.
    if (m_about.checkForUpdates)
        m_about.checkForUpdates();
}

void SettingsWindowController::openFollow()
{
    // Checked again because this method is public and can be called without the button, whose
    // disabled state guards only clicks.
    if (isOpenable(m_about.authorPage))
        QDesktopServices::openUrl(m_about.authorPage);
}

// For example, "1.0" with an empty build number gives "版本 1.0（—）".
QString SettingsWindowController::versionLabel(const QString& version, const QString& buildNumber)
{
    return QStringLiteral("版本 ") + orDash(version) + QStringLiteral("（") + orDash(buildNumber)
        + QStringLiteral("）");
}

bool SettingsWindowController::isOpenable(const QUrl& page)
{
    return page.isValid() && page.scheme() == QLatin1String("https") && !page.host().isEmpty();
}
