#pragma once

#include "BoardFrameCollector.h"
#include "BoardModel.h"
#include "BoardView.h"
#include "Calendar.h"
#include "ManualClock.h"
#include "ModelContext.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "NotificationRecorder.h"
#include "PlacedTask.h"
#include "RecordingReminderSink.h"
#include "RecordingSoundSink.h"
#include "SqliteStore.h"
#include "SystemZonePin.h"
#include "TaskCategory.h"
#include "TaskItem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// A board window over an in-memory store (or a store file, for tests that read back what was
// written), its own preferences file and notification centre, with the clock pinned to
// Wednesday 11 March 2026, 10:00 in Berlin. The machine's zone is Berlin too while the fixture
// lives: the board, its panel and its rows all count days in one zone. Pointer input goes
// through the window, as a user's does.
struct BoardViewFixture {
    enum class Store { inMemory, onDisk };

    explicit BoardViewFixture(Store store = Store::inMemory)
        : ownedContext(store == Store::onDisk
                ? std::make_unique<ModelContext>(std::make_unique<SqliteStore>(storePath()))
                : std::make_unique<ModelContext>())
    { }

    QTimeZone zone { "Europe/Berlin" };
    SystemZonePin zonePin { zone.id() };
    QDateTime start { QDate(2026, 3, 11), QTime(10, 0), zone };
    ManualClock clock { start };
    Calendar calendar = Calendar::iso8601(zone);
    QTemporaryDir folder;
    std::unique_ptr<ModelContext> ownedContext;
    ModelContext& context = *ownedContext;
    RecordingReminderSink reminders;
    RecordingSoundSink sounds;
    NotificationCenter notifications;
    NotificationRecorder posts { notifications,
        { NotificationName::tovliTasksChanged, NotificationName::tovliBlurInput,
            NotificationName::tovliCheckForUpdates } };
    std::unique_ptr<QSettings> settings = makeSettings();
    // The window around the board when it is shown in one (showInWindow()); goes after it.
    std::unique_ptr<QWidget> frame;
    std::unique_ptr<BoardView> view;

    // The store file of Store::onDisk.
    QString storePath() const { return folder.filePath(QStringLiteral("tovli.store")); }

    std::unique_ptr<QSettings> makeSettings() const
    {
        return std::make_unique<QSettings>(
            folder.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    }

    TaskItem* add(const QString& title, qint64 sortIndex, Bucket bucket = Bucket::later,
        TaskCategory* list = nullptr)
    {
        return insertPlacedTask(context, title, sortIndex, bucket, list, start, calendar);
    }

    TaskCategory* addList(
        const QString& name, qint64 sortIndex, const QString& colorHex = QStringLiteral("3E63DD"))
    {
        return context.insert(std::make_unique<TaskCategory>(name, colorHex, sortIndex));
    }

    BoardView& show(const QStringList& arguments = {}) { return show(reminders, arguments); }
    // The same with another reminder sink (the real scheduler, say); it must outlive the view.
    BoardView& show(ReminderSink& sink, const QStringList& arguments = {})
    {
        settle();
        view
            = std::make_unique<BoardView>(context, sink, arguments, settings.get(), &notifications);
        view->model().setTimeZone(zone);
        view->resize(1158, 720);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            qWarning("board window not exposed");
        settle();
        return *view;
    }

    // The board as the shell shows it: the content of a window of its own.
    BoardView& showInWindow(const QStringList& arguments = {})
    {
        settle();
        frame = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(frame.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = std::make_unique<BoardView>(
            context, reminders, arguments, settings.get(), &notifications, frame.get());
        view->model().setTimeZone(zone);
        layout->addWidget(view.get());
        frame->resize(1158, 720);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get()))
            qWarning("board window not exposed");
        settle();
        return *view;
    }

    // Lets queued refreshes, layouts and frame reports run, then ends every animation.
    void settle()
    {
        for (int turn = 0; turn < 4; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        if (view)
            view->finishAnimations();
    }

    BoardModel& model() const { return view->model(); }

    QRectF rowRect(const TaskItem* task) const
    {
        const auto& rows = model().frames().rowFrames();
        const auto found = rows.constFind(task->id());
        return found == rows.constEnd() ? QRectF() : found->rect;
    }
    QPoint rowCentre(const TaskItem* task) const { return rowRect(task).center().toPoint(); }
    QRectF tabRect(const std::optional<QUuid>& id) const
    {
        for (const CategoryTabFrame& tab : model().frames().tabFrames()) {
            if (tab.categoryId == id)
                return tab.rect;
        }
        return {};
    }

    // A press, moves in steps of at most 10 points, and a release, all through the window.
    void drag(QPoint from, QPoint to, bool release = true)
    {
        QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
        const QPointF delta = to - from;
        const int steps = std::max(2, int(std::hypot(delta.x(), delta.y()) / 10));
        for (int step = 1; step <= steps; ++step)
            QTest::mouseMove(view.get(), (QPointF(from) + delta * step / steps).toPoint());
        if (release)
            QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to);
    }

    // Types `text` key by key; unlike QTest::keyClicks it takes any character.
    static void type(QWidget* widget, const QString& text)
    {
        for (const QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(
                QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(widget, &release);
        }
    }

    QStringList titles(Bucket bucket) const
    {
        QStringList result;
        for (const TaskItem* task : model().tasks(bucket))
            result << task->title();
        return result;
    }
};
