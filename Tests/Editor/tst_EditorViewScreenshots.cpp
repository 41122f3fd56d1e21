/*
 * Builds the schedule popover in four states and the task drawer with a short and a long note, and
 * saves each as a PNG, once in light and once in dark colours. A full run therefore writes twelve
 * pictures. Apart from the saves succeeding, nothing about the pictures is asserted. The popovers
 * are grabbed on their own, while a drawer is grabbed together with the board it lies on.
 */
#include "AnchoredPopover.h"
#include "ManualClock.h"
#include "ModelContext.h"
#include "PicturePalette.h"
#include "RecordingReminderSink.h"
#include "SchedulePopover.h"
#include "TaskDrawer.h"
#include "TaskItem.h"
#include "TestRegistry.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

QDateTime shanghai(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone("Asia/Shanghai"));
}

Calendar userCalendar()
{
    return Calendar(QTimeZone("Asia/Shanghai"), Qt::Monday, 4);
}

} // namespace

// Renders the schedule popover and the task drawer for a person to look at; only when
// TOVLI_SCREENSHOT_DIR names a folder.
class TestEditorViewScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void render_data();
    void render();
};

void TestEditorViewScreenshots::render_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestEditorViewScreenshots::render()
{
    const QString folder = qEnvironmentVariable("TOVLI_SCREENSHOT_DIR");
    // The check comes before any widget is made, so an ordinary run skips both rows at once. The
    // folder must already exist: saving a pixmap creates no directories, and the save would fail
    // the test.
    if (folder.isEmpty())
        QSKIP("set TOVLI_SCREENSHOT_DIR to render the editor views");
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png");
    const QPalette palette = picturePalette(dark);
    // The states below are chosen around this moment: at 14:10 on the 10th a reminder for 9:00
    // that day has passed, while one for 9:00 on the 11th is still ahead.
    ManualClock clock(shanghai(10, 14, 10));

    QWidget board;
    board.setPalette(palette);
    board.setAutoFillBackground(true);
    board.resize(640, 720);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));

    struct State {
        QString name;
        std::optional<QDateTime> due;
        std::optional<QDateTime> reminder;
    };
    const QList<State> states {
        { QStringLiteral("popover-empty"), std::nullopt, std::nullopt },
        { QStringLiteral("popover-day"), shanghai(11, 0, 0), std::nullopt },
        { QStringLiteral("popover-reminder"), shanghai(11, 0, 0), shanghai(11, 9, 0) },
        { QStringLiteral("popover-warning"), shanghai(10, 0, 0), shanghai(10, 9, 0) },
    };
    for (const State& state : states) {
        auto* popover = new AnchoredPopover(&board);
        // The palette is set on the popover and on its content, not left to be inherited from the
        // board, since Qt does not by default pass a palette on to a child that is a window.
        popover->setPalette(palette);
        auto* content = new SchedulePopover(
            state.due, state.reminder, [](auto&&...) {}, nullptr, userCalendar());
        content->setPalette(palette);
        popover->setContent(content);
        popover->popUp(&board);
        QVERIFY(QTest::qWaitForWindowExposed(popover));
        // Lets pending layout and paint events run before the picture is taken.
        QApplication::processEvents();
        QVERIFY(popover->grab().save(QDir(folder).filePath(state.name + suffix)));
        popover->hide();
        popover->deleteLater();
    }

    ModelContext context;
    RecordingReminderSink reminders;
    // The context takes over the unique_ptr; the plain pointer is kept to edit the task and to
    // hand it to the drawers.
    TaskItem* task = context.insert(std::make_unique<TaskItem>(QStringLiteral("写周报"), 1));
    task->setDueDate(shanghai(11, 0, 0));
    task->setReminderAt(shanghai(11, 9, 0));
    RichText note;
    // The runs cover plain text, the first flag alone, the second and third together, a link, and
    // the fourth flag alone, so one picture shows how each looks beside plain text.
    note.append({ QStringLiteral("附上本周的"), false, false, false, false, std::nullopt });
    note.append({ QStringLiteral("数据"), true, false, false, false, std::nullopt });
    note.append({ QStringLiteral("和"), false, false, false, false, std::nullopt });
    note.append({ QStringLiteral("图表"), false, true, true, false, std::nullopt });
    note.append({ QStringLiteral("，见 "), false, false, false, false, std::nullopt });
    note.append({ QStringLiteral("共享文档"), false, false, false, false,
        QStringLiteral("https://example.org/report") });
    note.append({ QStringLiteral("；旧方案"), false, false, false, true, std::nullopt });
    task->setRichNote(note);

    const auto drawerShot = [&](const QString& name, qreal maxHeight) {
        auto* drawer = new TaskDrawer(task, maxHeight, [] {}, reminders, &board, userCalendar());
        // With its top at 30, a drawer that keeps to a maximum height of 660 ends at 690 or above,
        // inside the board's 720.
        drawer->move(60, 30);
        drawer->show();
        QApplication::processEvents();
        QVERIFY(board.grab().save(QDir(folder).filePath(name + suffix)));
        drawer->hide();
        delete drawer;
    };
    drawerShot(QStringLiteral("drawer-short"), 660);

    QStringList lines;
    // Forty lines make a note far longer than the one before, to show the drawer when its text
    // outgrows the height limit.
    for (int i = 1; i <= 40; ++i)
        lines.append(QStringLiteral("第 %1 条：把数据核对一遍，再发给组里的同事。").arg(i));
    task->setRichNote(RichText::plain(lines.join(QLatin1Char('\n'))));
    drawerShot(QStringLiteral("drawer-long"), 660);
}

TOVLI_TEST(TestEditorViewScreenshots)
#include "tst_EditorViewScreenshots.moc"
