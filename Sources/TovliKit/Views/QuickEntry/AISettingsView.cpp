/*
 * Keeps a fixed-width form and AIConfig in step: what the user clicks or types is written to the
 * config, and the config's change signals run refresh(), which copies its values back into the
 * controls. Those write-backs do not raise the user signals, so the loop ends there. The
 * connection test runs beside this: runTest() obtains a reply and holds it in m_testReply,
 * testFinished() turns it into a state and a text, and setTestState() passes both to refresh().
 * cancelTest() drops a running reply when a new test starts, when the pane hides or when the view
 * is destroyed.
 */
#include "AISettingsView.h"

#include "AIConfig.h"
#include "BusySpinner.h"
#include "CloudSyncStatusSection.h"
#include "Color.h"
#include "GeminiClient.h"
#include "GenerativeClient.h"
#include "GenerativeReply.h"
#include "PanelStyle.h"
#include "PlainText.h"
#include "Radix.h"
#include "SymbolIcon.h"
#include "ToggleSwitch.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBoxRadius = 8;
const QString kKeyPageUrl = QStringLiteral("https://aistudio.google.com/apikey");

// The grouped form's box around a section's rows.
class FormBox : public QWidget
{
public:
    explicit FormBox(QWidget* parent)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Radix::sandA6().resolved(palette()), 1));
        painter.setBrush(PanelStyle::primaryAt(palette(), 0.04));
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBoxRadius, kBoxRadius);
    }
};

// A hairline between two rows of a box; it shows only while the row below it does.
class RowDivider : public QWidget
{
public:
    explicit RowDivider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }
    // Only remembers the row. The divider must also be installed as the row's event filter, as
    // section() does, or it hears nothing.
    void watch(QWidget* row) { m_row = row; }

protected:
    // ShowToParent and HideToParent report the row's own show or hide, not the window's. The
    // divider is therefore right before the form first appears and stays as it is when the whole
    // window hides. Returning false lets the event go on to the row.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_row
            && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
            setVisible(event->type() == QEvent::ShowToParent);
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The 12 left out at each end equals the side margins of row(), so the line starts and
        // ends with the row's content.
        painter.fillRect(rect().adjusted(12, 0, -12, 0), Radix::sandA6().resolved(palette()));
    }

private:
    QWidget* m_row = nullptr;
};

// The show/hide button of the key: "eye" while hidden, "eye.slash" while shown.
class EyeButton : public QAbstractButton
{
public:
    explicit EyeButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
        // A click leaves the keyboard where it is, so the key can be shown or hidden in the middle
        // of typing it.
        setFocusPolicy(Qt::NoFocus);
        // The checked state only picks the icon; refresh() sets it from m_showKey, which is what
        // decides the field's echo mode.
        setCheckable(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcon::paint(painter, QRectF(3, 3, 16, 16),
            isChecked() ? QStringLiteral("eye.slash") : QStringLiteral("eye"),
            PanelStyle::secondary(palette()));
    }
};

// No frame and no focus ring, because the surrounding box is the visible border. The colours come
// later, from restyle().
QLineEdit* plainField(const QString& placeholder, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setFont(PanelStyle::font(14));
    field->setPlaceholderText(placeholder);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    return field;
}

// Places the items from left to right; a null item becomes a stretchable gap. `stretches` runs
// parallel to `items`, and a missing entry counts as 0 for a widget and 1 for a gap. Label, null,
// switch with 0, 1, 0 gives the gap all the spare width, so the label sits at the left edge and
// the switch at the right. The layout makes the new row the parent of its items.
QWidget* row(QWidget* parent, const QList<QWidget*>& items, const QList<int>& stretches)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i))
            layout->addWidget(items.at(i), stretches.value(i), Qt::AlignVCenter);
        else
            layout->addStretch(stretches.value(i, 1));
    }
    return widget;
}

} // namespace

AISettingsView::AISettingsView(
    AIConfig& config, GenerativeClient& client, CloudSyncMonitor* syncMonitor, QWidget* parent)
    : QWidget(parent)
    , m_config(config)
    , m_client(client)
    , m_enabled(new ToggleSwitch(this))
    , m_key(plainField(QStringLiteral("API Key"), this))
    , m_eye(new EyeButton(this))
    , m_model(plainField(AIConfig::defaultModel, this))
    , m_endpoint(PanelStyle::plainLabel(endpointHost(), 14, this))
    , m_keyringWarning(PanelStyle::plainLabel(
          QStringLiteral(
              "系统钥匙串不可用：API Key 只保存在本次运行的内存中，退出后需要重新填写。"),
          12, this))
    , m_test(new QPushButton(QStringLiteral("测试连接"), this))
    , m_spinner(new BusySpinner(this))
    , m_statusIcon(new QLabel(this))
    , m_status(PanelStyle::plainLabel(QString(), 14, this))
{
    setFixedWidth(fixedWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);

    // Without a monitor there is no sync section at all and m_syncSection stays null.
    if (syncMonitor) {
        m_syncSection = new CloudSyncStatusSection(*syncMonitor, this);
        column->addWidget(m_syncSection);
    }

    auto* enabledLabel = PanelStyle::plainLabel(QStringLiteral("启用 AI 整理"), 14, this);
    // Labels in m_primary and m_secondary get their ink from restyle(); a label left out of both
    // keeps its colour when the palette changes unless restyle() names it.
    m_primary.append(enabledLabel);
    column->addWidget(
        section(QString(), { row(this, { enabledLabel, nullptr, m_enabled }, { 0, 1, 0 }) },
            QStringLiteral(
                "在输入框输入任务后，Tovli 会用 Gemini 自动整理出更简洁的标题，并拆分备注、时间和"
                "分类，在输入框上方给出可一键采纳的建议。")));

    m_key->setEchoMode(QLineEdit::Password);
    m_eye->setToolTip(QStringLiteral("显示"));
    auto* modelLabel = PanelStyle::plainLabel(QStringLiteral("模型"), 14, this);
    auto* endpointTitle = PanelStyle::plainLabel(QStringLiteral("接口"), 14, this);
    m_primary.append({ modelLabel, endpointTitle });
    m_secondary.append(m_endpoint);
    m_model->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_keyringWarning->setWordWrap(true);
    // The warning has a row of its own so that refresh() can hide it together with its margins and
    // its divider.
    QWidget* keyringRow = row(this, { m_keyringWarning }, { 1 });
    m_keyringWarning->setParent(keyringRow);
    column->addWidget(section(QStringLiteral("Gemini"),
        { row(this, { m_key, m_eye }, { 1, 0 }), row(this, { modelLabel, m_model }, { 0, 1 }),
            row(this, { endpointTitle, nullptr, m_endpoint }, { 0, 1, 0 }), keyringRow },
        QString(), true));
    // section() appends the footer last, so the last entry is now the Gemini footer. This must be
    // read before the next section() call adds its own. The text was passed empty because
    // restyle() writes it.
    m_keyFooter = m_secondary.last();

    m_spinner->hide();
    m_status->setWordWrap(true);
    m_status->hide();
    m_test->setCursor(Qt::PointingHandCursor);
    // The gap has stretch 1 and the status text 3, so of the spare width the text gets three
    // quarters and wraps late.
    column->addWidget(section(QString(),
        { row(this, { m_test, m_spinner, nullptr, m_statusIcon, m_status }, { 0, 0, 1, 0, 3 }) },
        QStringLiteral("任务文本会发送到 Google Gemini 进行整理，请勿在任务中输入敏感信息。")));
    // Takes up the height left over, so that the sections stay together at the top.
    column->addStretch(1);

    // Controls → settings: only what the user does. A key arriving from the keyring is shown,
    // never written back.
    connect(m_enabled, &QAbstractButton::clicked, this,
        [this](bool checked) { m_config.setEnabled(checked); });
    connect(m_key, &QLineEdit::textEdited, this,
        [this](const QString& text) { m_config.setApiKey(text); });
    connect(m_model, &QLineEdit::textEdited, this,
        [this](const QString& text) { m_config.setModel(text); });
    connect(m_eye, &QAbstractButton::clicked, this, [this] {
        m_showKey = !m_showKey;
        refresh();
    });
    connect(m_test, &QPushButton::clicked, this, &AISettingsView::runTest);

    // Settings → controls.
    connect(&m_config, &AIConfig::enabledChanged, this, &AISettingsView::refresh);
    connect(&m_config, &AIConfig::apiKeyChanged, this, &AISettingsView::refresh);
    connect(&m_config, &AIConfig::modelChanged, this, &AISettingsView::refresh);
    connect(&m_config, &AIConfig::keyLoaded, this, &AISettingsView::refresh);
    connect(&m_config, &AIConfig::keyringAvailabilityChanged, this, &AISettingsView::refresh);

    restyle();
    refresh();
}

// Both arguments are shared objects, so every view built this way edits the same settings.
AISettingsView::AISettingsView(CloudSyncMonitor* syncMonitor, QWidget* parent)
    : AISettingsView(AIConfig::shared(), GeminiClient::shared(), syncMonitor, parent)
{ }

AISettingsView::~AISettingsView()
{
    // The QPointer would merely forget a running reply; it has to be cancelled and released here.
    cancelTest();
}

// Read from default-built client options, not from m_client. Being static, it can already be
// called in the constructor's initializer list.
QString AISettingsView::endpointHost()
{
    return GeminiClient::Options().baseUrl.host();
}

// Stacks an optional header, a box with the rows and a footer, and returns the whole for the
// caller to place. Each row but the first gets a divider above it, so four rows have three. Rows
// become children of the box. Header and footer join m_secondary in that order, which the
// constructor relies on to find the key footer.
QWidget* AISettingsView::section(
    const QString& header, const QList<QWidget*>& rows, const QString& footer, bool footerIsRich)
{
    auto* widget = new QWidget(this);
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(6);
    if (!header.isEmpty()) {
        auto* title = PanelStyle::plainLabel(header, 12, widget, QFont::DemiBold);
        m_secondary.append(title);
        column->addWidget(title);
    }
    auto* box = new FormBox(widget);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 2, 0, 2);
    boxColumn->setSpacing(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto* divider = new RowDivider(box);
            boxColumn->addWidget(divider);
            // A row that hides takes its divider with it.
            rows.at(i)->installEventFilter(divider);
            divider->watch(rows.at(i));
        }
        rows.at(i)->setParent(box);
        boxColumn->addWidget(rows.at(i));
    }
    column->addWidget(box);
    // Made even when the text is empty: the Gemini section's footer is filled in later through
    // m_keyFooter.
    auto* foot = PanelStyle::plainLabel(QString(), 12, widget);
    foot->setWordWrap(true);
    if (footerIsRich) {
        // Our own fixed text with one link; nothing in it comes from outside.
        foot->setTextFormat(Qt::RichText);
        foot->setOpenExternalLinks(true);
        foot->setTextInteractionFlags(Qt::TextBrowserInteraction);
    }
    foot->setText(footer);
    m_secondary.append(foot);
    column->addWidget(foot);
    return widget;
}

// Sets the controls from the config and the test state as a whole, whatever changed. Repeating it
// is harmless, which is why five different config signals can share it.
void AISettingsView::refresh()
{
    if (m_enabled->isChecked() != m_config.isEnabled()) {
        // setChecked() emits toggled(); blocked, since this change comes from the settings and not
        // from the user.
        const QSignalBlocker block(m_enabled);
        m_enabled->setChecked(m_config.isEnabled());
    }
    // Compared first, because setText() moves the caret to the end and clears the undo history. A
    // key typed by the user comes back here through apiKeyChanged, and editing in the middle of
    // the text would otherwise jump after each character.
    if (m_key->text() != m_config.apiKey())
        m_key->setText(m_config.apiKey());
    if (m_model->text() != m_config.model())
        m_model->setText(m_config.model());
    m_key->setEchoMode(m_showKey ? QLineEdit::Normal : QLineEdit::Password);
    m_eye->setChecked(m_showKey);
    m_eye->setToolTip(m_showKey ? QStringLiteral("隐藏") : QStringLiteral("显示"));
    // The label's parent is its row; hiding the label alone would leave an empty row and its
    // divider.
    m_keyringWarning->parentWidget()->setVisible(!m_config.isKeyringAvailable());

    // A key of blanks counts as none, matching runTest(), which trims it. Disabled while testing,
    // so the button cannot start a second test over the first.
    m_test->setEnabled(!m_config.apiKey().trimmed().isEmpty() && m_testState != TestState::testing);
    m_spinner->setVisible(m_testState == TestState::testing);
    const bool outcome = m_testState == TestState::success || m_testState == TestState::failure;
    m_status->setVisible(outcome);
    m_statusIcon->setVisible(outcome);
    PlainText::setLabelText(m_status, m_testMessage);
    m_status->setToolTip(
        m_testState == TestState::failure ? PlainText::toolTip(m_testMessage) : QString());
    const QFontMetrics metrics(m_status->font());
    // Success on one line, failure on at most two; the tool tip holds the whole text.
    m_status->setWordWrap(m_testState == TestState::failure);
    // With a line spacing of 20 this allows 42 for a failure and 22 for a success.
    m_status->setMaximumHeight(
        (m_testState == TestState::failure ? 2 : 1) * metrics.lineSpacing() + 2);
    // The status ink and icon depend on the test state, not just on the palette, so they are
    // renewed here as well.
    restyle();
}

// Takes the colours from the view's own palette and writes them into its children only. The view's
// palette is never set here, so the call from changeEvent() does not set itself off again.
void AISettingsView::restyle()
{
    const QPalette& own = palette();
    for (QLabel* label : std::as_const(m_primary))
        PanelStyle::setInk(label, QPalette::WindowText, PanelStyle::primary(own));
    for (QLabel* label : std::as_const(m_secondary))
        PanelStyle::setInk(label, QPalette::WindowText, PanelStyle::secondary(own));
    // The link's colour is fixed when the text is read, from the application's palette, not
    // the label's: it is written into the text so that it reads in dark as well.
    m_keyFooter->setText(QStringLiteral("在 <a href=\"%1\" style=\"color:%3\">Google AI Studio</a> "
                                        "获取 API Key。模型留空则使用默认 %2。")
                             .arg(kKeyPageUrl, AIConfig::defaultModel.toHtmlEscaped(),
                                 PanelStyle::accent(own).name()));
    // This label is in neither list, so the loops above do not touch it.
    PanelStyle::setInk(m_keyringWarning, QPalette::WindowText, Radix::red11().resolved(own));
    // Every state but success takes the red ink and the warning sign. For idle and testing this
    // has no visible effect, since refresh() hides both labels then.
    const QColor outcomeInk = m_testState == TestState::success
        ? Color::fromHex(QStringLiteral("46A758"))
        : Radix::red11().resolved(own);
    PanelStyle::setInk(m_status, QPalette::WindowText, outcomeInk);
    // Drawn for the screen's pixel ratio, so that the 15 logical pixels stay sharp on a scaled
    // display.
    m_statusIcon->setPixmap(SymbolIcon::pixmap(m_testState == TestState::success
            ? QStringLiteral("checkmark.circle.fill")
            : QStringLiteral("exclamationmark.triangle.fill"),
        outcomeInk, 15, devicePixelRatioF()));
    for (QLineEdit* field : { m_key, m_model }) {
        // Starts from the field's own palette, so roles not named here keep their colours. The
        // transparent base lets the tint of the box show through.
        QPalette pal = field->palette();
        pal.setColor(QPalette::Base, Qt::transparent);
        pal.setColor(QPalette::Text, PanelStyle::primary(own));
        pal.setColor(QPalette::PlaceholderText, PanelStyle::tertiary(own));
        field->setPalette(pal);
    }
}

// The message is empty by default, so going to testing or idle also clears the text of the last
// outcome.
void AISettingsView::setTestState(TestState state, const QString& message)
{
    m_testState = state;
    m_testMessage = message;
    refresh();
}

// Drops a reply still under way before starting over. The state becomes testing before the request
// is made, because a reply that is already finished is handled at the end of this method and its
// outcome must be set last.
void AISettingsView::runTest()
{
    cancelTest();
    setTestState(TestState::testing);
    // Read now: edits made during the test do not reach it.
    const QString key = m_config.apiKey().trimmed();
    const QString model = m_config.effectiveModel();
    GenerativeReply* reply = m_client.validate(key, model);
    // Stored before the signal is connected: testFinished() accepts no reply but the one held
    // here.
    m_testReply = reply;
    connect(reply, &GenerativeReply::finished, this, [this, reply] { testFinished(reply); });
    // A reply that finished before the connection was made has already sent its signal. Should the
    // signal still follow, the second call returns at once, because m_testReply is null by then.
    if (reply->isFinished())
        testFinished(reply);
}

void AISettingsView::testFinished(GenerativeReply* reply)
{
    if (reply != m_testReply)
        return;
    m_testReply = nullptr;
    // Deferred deletion: the reply may be the sender of the signal being handled, and its result
    // is still read below.
    reply->deleteLater();
    if (reply->message())
        setTestState(TestState::success, *reply->message());
    else if (reply->error())
        setTestState(TestState::failure, reply->error()->errorDescription());
    else if (reply->decodeError())
        setTestState(TestState::failure, reply->decodeError()->description);
}

// Does nothing without a running reply. It leaves m_testState alone, so a caller that keeps the
// view in use must set the next state itself.
void AISettingsView::cancelTest()
{
    if (!m_testReply)
        return;
    GenerativeReply* reply = m_testReply;
    m_testReply = nullptr;
    // Disconnected before cancel(), so that a finished signal sent from inside cancel() cannot
    // reach testFinished().
    disconnect(reply, nullptr, this, nullptr);
    reply->cancel();
    reply->deleteLater();
}

// The outcome of a completed test survives hiding and is still there when the pane returns.
void AISettingsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A test cut off by leaving the pane must not leave it "testing" for good.
    if (m_testState == TestState::testing) {
        cancelTest();
        setTestState(TestState::idle);
    }
}

void AISettingsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void AISettingsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
