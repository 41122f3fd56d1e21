/*
 * Walks one PanelHost through its states and saves a picture after each, for the light and the
 * dark row. The steps share one host and one model, so a picture shows what the earlier steps left
 * behind, and moving a step changes the pictures after it. No picture is compared with an expected
 * one: the test checks that the board is exposed and that the files are written.
 */
#include "AnchoredPopover.h"
#include "CreateTaskCard.h"
#include "GrowingTextView.h"
#include "PanelHost.h"
#include "PanelTextField.h"
#include "TestRegistry.h"

#include <QDir>
#include <QTest>

// Renders the card and its popovers for a person to look at; only when TOVLI_SCREENSHOT_DIR
// names a folder.
class TestPanelScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void render_data();
    void render();
};

void TestPanelScreenshots::render_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestPanelScreenshots::render()
{
    const QString folder = qEnvironmentVariable("TOVLI_SCREENSHOT_DIR");
    // An empty value counts as unset. The check comes before any window is built, so an ordinary
    // test run shows nothing on screen.
    if (folder.isEmpty())
        QSKIP("set TOVLI_SCREENSHOT_DIR to render the panel");
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png");
    const auto save = [&](QWidget* widget, const QString& name) {
        // The .png ending in the suffix makes Qt write PNG. A failed QVERIFY returns from the
        // lambda, so the later pictures are still attempted while the row is marked as failed.
        QVERIFY(widget->grab().save(QDir(folder).filePath(name + suffix)));
    };

    PanelHost host(dark);
    host.board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.board));
    save(&host.board, QStringLiteral("closed"));

    CreateTaskPanelModel* model = host.panel->model();
    model->openPanel();
    host.panel->finishMorph();
    model->setTitle(QStringLiteral("给妈妈打电话"));
    QApplication::processEvents();
    save(&host.board, QStringLiteral("create"));

    model->openDatePicker();
    QApplication::processEvents();
    save(host.panel->card()->datePopover(), QStringLiteral("popover-calendar"));
    model->openTimePicker();
    QApplication::processEvents();
    save(host.panel->card()->timePopover(), QStringLiteral("popover-time"));
    model->openListPicker();
    QApplication::processEvents();
    save(host.panel->card()->listPopover(), QStringLiteral("popover-list"));
    model->setListPickerOpen(false);

    auto task = host.makeTask();
    host.panel->setEditingTask(task.get());
    QApplication::processEvents();
    save(&host.board, QStringLiteral("edit"));

    // A custom day and a long note.
    model->pickDay(PanelHost::at(2026, 3, 20, 0, 0));
    model->setNote(QStringLiteral("第一行\n第二行\n第三行\n第四行\n第五行\n第六行\n第七行"));
    QApplication::processEvents();
    save(&host.board, QStringLiteral("edit-custom-day"));
    model->setTitleFocused(false);
    model->closePanel();
    // The task is a local declared after host, so it goes out of scope first; the panel must let
    // go of its pointer before that.
    host.panel->setEditingTask(nullptr);
}

TOVLI_TEST(TestPanelScreenshots)
#include "tst_PanelScreenshots.moc"
