/*
 * Walks the views through their states and saves a PNG of each, once per palette. The bar's states
 * build on one another: each step starts from the text, focus or reply left by the one before, so
 * reordering them changes the pictures. Replies come from the fixture, which lets a picture be
 * taken while a request is still pending. The settings pane then gets a fixture of its own.
 */
#include "AIError.h"
#include "AISettingsView.h"
#include "BarHost.h"
#include "CloudSyncEvents.h"
#include "CloudSyncMonitor.h"
#include "PicturePalette.h"
#include "TestRegistry.h"

#include <QDir>
#include <QTest>

// Renders the bar, the card, the pill and the settings pane for a person to look at; only
// when TOVLI_SCREENSHOT_DIR names a folder.
class TestQuickEntryScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void render_data();
    void render();
};

void TestQuickEntryScreenshots::render_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestQuickEntryScreenshots::render()
{
    const QString folder = qEnvironmentVariable("TOVLI_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("set TOVLI_SCREENSHOT_DIR to render the quick-entry views");
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png");
    // Pending events are handled first, so that layout and repaints reach the picture, and then
    // any bar inside the widget must finish its accessory animation. The settings view holds no
    // bar, so the loop does nothing there. A failed check returns from this lambda, not from
    // render.
    const auto save = [&](QWidget* widget, const QString& name) {
        QApplication::processEvents();
        for (auto* bar : widget->findChildren<CreateTaskBar*>())
            QTRY_VERIFY(!bar->isAccessoryAnimating());
        QVERIFY(widget->grab().save(QDir(folder).filePath(name + suffix)));
    };

    {
        BarHost h(dark);
        h.bar->setDefaultListId(h.work->id());
        QVERIFY(h.show());
        QTRY_VERIFY(h.field()->hasFocus());
        // The bar takes focus when shown; the hint picture needs it without focus.
        h.key(Qt::Key_Escape);
        QTRY_VERIFY(!h.field()->hasFocus());
        save(&h.window, QStringLiteral("bar-hint"));

        h.field()->setFocus();
        QTRY_VERIFY(h.model().focused());
        h.insert(QStringLiteral("明天下午三点和设计组开会"));
        h.model().scheduleChanged(
            QuickEntryFixture::at(2026, 3, 11, 0, 0), QuickEntryFixture::at(2026, 3, 11, 15, 0));
        save(&h.window, QStringLiteral("bar-one-line"));

        // Added to the text already there, which makes the field too tall for one line. The switch
        // is awaited before the picture is taken.
        h.insert(QStringLiteral("，讨论第三季度的预算和人员安排，并准备好会议纪要"));
        QTRY_VERIFY(h.bar->isMultiline());
        save(&h.window, QStringLiteral("bar-stacked"));

        h.field()->selectAll();
        h.key(Qt::Key_Backspace);
        h.type(QStringLiteral("write the weekly report tomorrow for work"));
        // Ends the typing pause at once. The reply stays unanswered until the draft below, which
        // is what keeps the pill on screen for its picture.
        QVERIFY(h.f.elapse());
        save(&h.window, QStringLiteral("pill"));
        TaskDraft d = QuickEntryFixture::draft(QStringLiteral("写周报"));
        d.note = QStringLiteral("· 附上本周数据\n· 发给组长");
        d.dueDate = QStringLiteral("2026-03-11");
        d.reminder = QStringLiteral("2026-03-11T15:00");
        d.category = QStringLiteral("工作");
        d.summary = QStringLiteral("整理标题·识别时间");
        h.f.lastReply()->finishWithDraft(d);
        QTRY_VERIFY(h.bar->suggestionPanel());
        save(&h.window, QStringLiteral("card"));

        // One more key begins a new request while the card is up, so lastReply() now means that
        // request and not the answered one.
        h.type(QStringLiteral("!"));
        QVERIFY(h.f.elapse());
        h.f.lastReply()->finishWithError(AIError::apiError(QStringLiteral("HTTP 401")));
        save(&h.window, QStringLiteral("key-check"));
    }

    QuickEntryFixture f;
    // Declared before the monitor, which is handed a reference to it.
    CloudSyncEvents events;
    CloudSyncMonitor monitor(
        nullptr, TovliContainer::SyncAvailability::localOnly(), events, nullptr, {});
    AISettingsView view(*f.config, f.client, &monitor);
    view.setPalette(picturePalette(dark));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.adjustSize();
    save(&view, QStringLiteral("settings-idle"));
    view.runTest();
    // Taken between starting the test and answering it, the one moment when the pane shows a test
    // in progress.
    save(&view, QStringLiteral("settings-testing"));
    f.lastReply()->finishWithMessage(QStringLiteral("已连接到 gemini-3.1-flash-lite。"));
    save(&view, QStringLiteral("settings-success"));
    // A second run makes a fresh reply; the first one has already been finished with a message.
    view.runTest();
    f.lastReply()->finishWithError(AIError::networkError(
        QStringLiteral("Connection refused while contacting generativelanguage.googleapis.com; "
                       "check the network and try again")));
    save(&view, QStringLiteral("settings-failure"));
}

TOVLI_TEST(TestQuickEntryScreenshots)
#include "tst_QuickEntryScreenshots.moc"
