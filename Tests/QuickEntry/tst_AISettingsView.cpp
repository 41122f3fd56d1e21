/*
 * Builds an AISettingsView over a fixture's configuration, works it with QTest clicks and
 * keystrokes, and reads back the widgets, the stored settings and the HTTP requests that reached
 * the server. A connection test runs from the button or runTest() through the client to the
 * server, and comes back as a test state and a message on the status label. The key travels both
 * ways between field and AIConfig, and on to a FakeSecretStore in the keyring cases. Answers come
 * in through the event loop, so the tests wait with qWaitFor or QTRY macros before they check an
 * outcome.
 */
#include "AISettingsView.h"
#include "BusySpinner.h"
#include "CloudSyncEvents.h"
#include "CloudSyncMonitor.h"
#include "GeminiClient.h"
#include "LocalHttpServer.h"
#include "PlainText.h"
#include "QuickEntryFixture.h"
#include "TestRegistry.h"
#include "ToggleSwitch.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

using Answer = LocalHttpServer::Answer;

// The AI settings pane with the real client against a server on 127.0.0.1: the test button's
// states, the success and failure texts, the pane hidden mid-test, the key field bound to
// edits only, the eye button, the keyring-unavailable note (no keyring, or a save it did not
// take) and the sync section.
class TestAISettingsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void testButtonNeedsAKey();
    // QTest pairs a slot named with the suffix _data with the slot of the same name and runs that
    // one once per row, so both names must change together.
    void outcomes_data();
    void outcomes();
    void unreachableServiceFails();
    void keyThatCannotBeSentIsRefused();
    void hidingMidTestReturnsToIdle();
    void loadedKeyIsNeverWrittenBack();
    void eyeButtonOnlyChangesMasking();
    void keyringUnavailableIsShown();
    void refusedSaveIsShownUntilOneIsTaken_data();
    void refusedSaveIsShownUntilOneIsTaken();
    void syncSectionComesFirst();

private:
    // Members are destroyed in reverse order: the view goes first, then the client it refers to,
    // then the server and the fixture. Reordering them would leave the view with a dangling client
    // or config during teardown.
    struct Pane {
        QuickEntryFixture f;
        LocalHttpServer server;
        std::unique_ptr<GeminiClient> client;
        std::unique_ptr<AISettingsView> view;

        // Without a monitor the pane is built without a sync section, which is what the tests of
        // the other parts use.
        explicit Pane(CloudSyncMonitor* monitor = nullptr)
        {
            // The server is started before its base URL is read, because the client takes that URL
            // in its options when it is constructed.
            server.start();
            GeminiClient::Options options;
            options.baseUrl = server.baseUrl();
            // Shorter than the 10 seconds in waitForOutcome(), so a request that runs into the
            // client's limit can still end as a failure state before the wait gives up.
            options.validateTimeoutMs = 5'000;
            client = std::make_unique<GeminiClient>(options);
            view = std::make_unique<AISettingsView>(*f.config, *client, monitor);
            // isVisible() is false for any child of a hidden window, so the visibility checks need
            // the pane on screen.
            view->show();
        }
        // Waits for the state to leave `testing`, whatever it becomes. It returns true at once if
        // no test is running, so callers start one first and compare the state afterwards.
        bool waitForOutcome()
        {
            return QTest::qWaitFor(
                [&] { return view->testState() != AISettingsView::TestState::testing; }, 10'000);
        }
    };
};

void TestAISettingsView::testButtonNeedsAKey()
{
    Pane p;
    QVERIFY(p.view->testButton()->isEnabled());
    // clear() changes the text without the textEdited signal that QLineEdit sends for typing. The
    // two blanks typed next are the edits that carry the field's content to the config.
    p.view->keyField()->clear();
    QTest::keyClicks(p.view->keyField(), QStringLiteral("  "));
    // The config keeps the blanks exactly as typed. The button is what treats a key of nothing but
    // blanks as missing, and one letter after them enables it again.
    QCOMPARE(p.f.config->apiKey(), QStringLiteral("  "));
    QVERIFY(!p.view->testButton()->isEnabled());
    QTest::keyClicks(p.view->keyField(), QStringLiteral("k"));
    QVERIFY(p.view->testButton()->isEnabled());
    QCOMPARE(p.f.config->apiKey(), QStringLiteral("  k"));
}

void TestAISettingsView::outcomes_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("message");
    // With an empty model the success text names the default model, so this literal has to follow
    // AIConfig::defaultModel when that changes.
    QTest::newRow("connected with the default model")
        << QString() << 200 << QByteArray(R"({"candidates":[]})") << true
        << QStringLiteral("已连接到 gemini-3.1-flash-lite。");
    QTest::newRow("connected with a model of the user's") << QStringLiteral(
        "gemini-x") << 200 << QByteArray("{}") << true << QStringLiteral("已连接到 gemini-x。");
    QTest::newRow("key not valid")
        << QString() << 400 << QByteArray(R"({"error":{"message":"API key not valid."}})") << false
        << QStringLiteral("接口错误：API key not valid.");
    // The tags and the entity must reach the label character for character: neither rendered as
    // bold text nor with &amp; turned into an ampersand.
    QTest::newRow("a message that looks like markup")
        << QString() << 403 << QByteArray(R"({"error":{"message":"<b>denied</b> &amp; <i>x</i>"}})")
        << false << QStringLiteral("接口错误：<b>denied</b> &amp; <i>x</i>");
    // The body is not JSON and so holds no error message; the text falls back to the status code.
    QTest::newRow("503 with HTML") << QString() << 503 << QByteArray("<html>down</html>") << false
                                   << QStringLiteral("接口错误：HTTP 503");
}

void TestAISettingsView::outcomes()
{
    QFETCH(QString, model);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, success);
    QFETCH(QString, message);
    Pane p;
    // Select all and Backspace is an edit by the user, so an existing model name is removed from
    // the config too. That matters for rows with an empty `model`, where keyClicks() types
    // nothing.
    p.view->modelField()->setFocus();
    p.view->modelField()->selectAll();
    QTest::keyClick(p.view->modelField(), Qt::Key_Backspace);
    QTest::keyClicks(p.view->modelField(), model);
    QCOMPARE(p.f.config->model(), model);
    QCOMPARE(p.view->modelField()->placeholderText(), AIConfig::defaultModel);
    // Set before the click, so that the answer is in place when the request arrives.
    p.server.setAnswer(Answer::json(status, body));
    QTest::mouseClick(p.view->testButton(), Qt::LeftButton);
    // Checked straight after the click with no wait between: the pane must enter `testing` within
    // the click itself, which also disables the button against a second test.
    QCOMPARE(p.view->testState(), AISettingsView::TestState::testing);
    QVERIFY(!p.view->testButton()->isEnabled());
    QVERIFY(p.view->spinner()->isVisible());
    QVERIFY(p.waitForOutcome());
    QCOMPARE(p.view->testState(),
        success ? AISettingsView::TestState::success : AISettingsView::TestState::failure);
    QCOMPARE(p.view->testMessage(), message);
    QCOMPARE(p.view->statusLabel()->text(), message);
    // A QLabel detects rich text by itself unless told otherwise, and the service's message is
    // shown as it came.
    QCOMPARE(p.view->statusLabel()->textFormat(), Qt::PlainText);
    QVERIFY(p.view->statusLabel()->isVisible());
    // A failure can be longer than the label shows, so its full text is in the tool tip. Tool tips
    // also detect rich text, hence the comparison with PlainText::toolTip() and not with the bare
    // message.
    QCOMPARE(p.view->statusLabel()->toolTip(), success ? QString() : PlainText::toolTip(message));
    QVERIFY(!p.view->spinner()->isVisible());
    QVERIFY(p.view->testButton()->isEnabled());
    // One click makes one request, and the key travels in a header.
    QCOMPARE(p.server.requests().size(), 1);
    QCOMPARE(p.server.requests().first().headers.value("x-goog-api-key"), QByteArray("test-key"));
}

void TestAISettingsView::unreachableServiceFails()
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    // The port has to be read before close(), since serverPort() returns 0 for a server that is
    // not listening.
    const quint16 port = probe.serverPort();
    probe.close();
    QuickEntryFixture f;
    GeminiClient::Options options;
    options.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    GeminiClient client(options);
    AISettingsView view(*f.config, client, nullptr);
    view.show();
    // Starts the test directly, without the button; the state and the texts must come out the same
    // way.
    view.runTest();
    QVERIFY(QTest::qWaitFor(
        [&] { return view.testState() == AISettingsView::TestState::failure; }, 10'000));
    // The text after the prefix depends on the platform's network error, so the prefix alone is
    // compared.
    QVERIFY(view.testMessage().startsWith(QStringLiteral("网络错误：")));
    const QFontMetrics metrics(view.statusLabel()->font());
    // Room for two lines of text and 2 pixels of slack: with a line spacing of 17 the limit is 36.
    // A long error must not make the pane grow; the tool tip carries the whole message.
    QVERIFY(view.statusLabel()->maximumHeight() <= 2 * metrics.lineSpacing() + 2);
    QCOMPARE(view.statusLabel()->toolTip(), PlainText::toolTip(view.testMessage()));
}

void TestAISettingsView::keyThatCannotBeSentIsRefused()
{
    Pane p;
    // The server would accept any request with a 200, so the failure below cannot have come from
    // it: the key is refused before anything is sent.
    p.server.setAnswer(Answer::json(200, "{}"));
    // As a paste from a mail or a keyring entry can bring it: a header after a line break.
    p.f.config->setApiKey(QStringLiteral("AIza-1\r\nX-Injected: yes"));
    // The button asks whether the key is blank, not whether it is well formed, so the test can be
    // started and explains the refusal in its message.
    QVERIFY(p.view->testButton()->isEnabled());
    QTest::mouseClick(p.view->testButton(), Qt::LeftButton);
    QVERIFY(p.waitForOutcome());
    QCOMPARE(p.view->testState(), AISettingsView::TestState::failure);
    const QString message = QStringLiteral("API Key 中含有空格或控制字符，请在设置中重新填写。");
    QCOMPARE(p.view->testMessage(), message);
    QCOMPARE(p.view->statusLabel()->text(), message);

    // The next test with a good key is the first request the service sees.
    p.f.config->setApiKey(QStringLiteral("AIza-1"));
    QTest::mouseClick(p.view->testButton(), Qt::LeftButton);
    QVERIFY(p.waitForOutcome());
    QCOMPARE(p.view->testState(), AISettingsView::TestState::success);
    QCOMPARE(p.server.requests().size(), 1);
    QCOMPARE(p.server.requests().first().headers.value("x-goog-api-key"), QByteArray("AIza-1"));
}

void TestAISettingsView::hidingMidTestReturnsToIdle()
{
    Pane p;
    // The held answer keeps the request open, so the pane stays in `testing` until it is hidden.
    p.server.setAnswer(Answer::held());
    p.view->runTest();
    // Hiding waits for the request to reach the server; otherwise the test might cover a request
    // that never left.
    QVERIFY(QTest::qWaitFor([&] { return p.server.requests().size() == 1; }, 5'000));
    QCOMPARE(p.view->testState(), AISettingsView::TestState::testing);
    p.view->hide();
    // The state is idle as soon as hide() returns, without a turn of the event loop.
    QCOMPARE(p.view->testState(), AISettingsView::TestState::idle);
    QVERIFY(p.view->testButton()->isEnabled());
    // Shown again so that the two checks below speak of the spinner and the label themselves;
    // inside a hidden pane both would pass for the wrong reason.
    p.view->show();
    QVERIFY(!p.view->spinner()->isVisible());
    QVERIFY(!p.view->statusLabel()->isVisible());
    // Nothing of the cancelled test arrives later.
    QTest::qWait(200);
    QCOMPARE(p.view->testState(), AISettingsView::TestState::idle);
}

void TestAISettingsView::loadedKeyIsNeverWrittenBack()
{
    QuickEntryFixture f;
    // autoAnswer is left unset, so the stored key is held back until answerAll() and the pane
    // exists before the key does.
    FakeSecretStore keyring;
    keyring.items.insert(QStringLiteral("gemini_api_key"), QStringLiteral("stored-key"));
    AIConfig config(&f.settings, &keyring);
    AISettingsView view(config, f.client, nullptr);
    view.show();
    // The key arrives after the pane is built.
    keyring.answerAll();
    QTRY_COMPARE(view.keyField()->text(), QStringLiteral("stored-key"));
    QVERIFY(config.isKeyLoaded());
    // Filling the field from the config is not an edit. If it were treated as one, loading a key
    // would at once write it back to the keyring.
    for (const QString& entry : std::as_const(keyring.log))
        QVERIFY2(!entry.startsWith(QStringLiteral("write")), qPrintable(entry));
    // The typed character is added after the loaded text, giving stored-key2, and this edit does
    // have to be saved.
    QTest::keyClicks(view.keyField(), QStringLiteral("2"));
    keyring.answerAll();
    QCOMPARE(config.apiKey(), QStringLiteral("stored-key2"));
    QVERIFY(keyring.log.contains(QStringLiteral("write gemini_api_key=stored-key2")));
}

void TestAISettingsView::eyeButtonOnlyChangesMasking()
{
    Pane p;
    QCOMPARE(p.view->keyField()->echoMode(), QLineEdit::Password);
    QCOMPARE(p.view->eyeButton()->toolTip(), QStringLiteral("显示"));
    QTest::mouseClick(p.view->eyeButton(), Qt::LeftButton);
    // The click changes the echo mode and the tool tip, which names what the next click does. The
    // text stays test-key, and the config holds the same key after both clicks.
    QVERIFY(p.view->showsKey());
    QCOMPARE(p.view->keyField()->echoMode(), QLineEdit::Normal);
    QCOMPARE(p.view->eyeButton()->toolTip(), QStringLiteral("隐藏"));
    QCOMPARE(p.view->keyField()->text(), QStringLiteral("test-key"));
    QTest::mouseClick(p.view->eyeButton(), Qt::LeftButton);
    QCOMPARE(p.view->keyField()->echoMode(), QLineEdit::Password);
    QCOMPARE(p.f.config->apiKey(), QStringLiteral("test-key"));
}

void TestAISettingsView::keyringUnavailableIsShown()
{
    QuickEntryFixture f;
    // First the opposite case: with a working keyring the note stays hidden. The block ends this
    // view before the second one is built.
    QVERIFY(f.config->isKeyringAvailable());
    {
        AISettingsView view(*f.config, f.client, nullptr);
        view.show();
        QVERIFY(!view.keyringWarning()->isVisible());
    }
    FakeSecretStore none;
    none.unavailable = true;
    none.autoAnswer = true;
    AIConfig config(&f.settings, &none);
    AISettingsView view(config, f.client, nullptr);
    view.show();
    // The config learns that the keyring is missing after the view is already open, so the note
    // has to react to the change and not just to the state at construction.
    QTRY_VERIFY(!config.isKeyringAvailable());
    QTRY_VERIFY(view.keyringWarning()->isVisible());
}

void TestAISettingsView::refusedSaveIsShownUntilOneIsTaken_data()
{
    // The status travels through the table as an int and is cast back to SecretStore::Status in
    // the test.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("typed");
    using Status = SecretStore::Status;
    QTest::newRow("locked or refused") << int(Status::unavailable) << QStringLiteral("AIza-new");
    QTest::newRow("no collection to hold it")
        << int(Status::notFound) << QStringLiteral("AIza-new");
    // An empty field removes the item.
    QTest::newRow("removal refused") << int(Status::unavailable) << QString();
}

void TestAISettingsView::refusedSaveIsShownUntilOneIsTaken()
{
    QFETCH(int, answer);
    QFETCH(QString, typed);
    QuickEntryFixture f;
    FakeSecretStore keyring;
    keyring.autoAnswer = true;
    keyring.items.insert(QStringLiteral("gemini_api_key"), QStringLiteral("stored-key"));
    AIConfig config(&f.settings, &keyring);
    AISettingsView view(config, f.client, nullptr);
    view.show();
    QTRY_COMPARE(view.keyField()->text(), QStringLiteral("stored-key"));
    QVERIFY(!view.keyringWarning()->isVisible());

    // Set after the stored key has been loaded, so that the refusal meets the saves and not the
    // first read.
    keyring.refusal = SecretStore::Status(answer);
    view.keyField()->setFocus();
    view.keyField()->selectAll();
    // Backspace on the selection empties the field, which is an edit of its own. In the row with
    // an empty `typed` it is the whole change, and the refused operation is the removal.
    QTest::keyClick(view.keyField(), Qt::Key_Backspace);
    QTest::keyClicks(view.keyField(), typed);
    // The note is checked once the keyring has nothing pending, because the keystrokes can set off
    // several operations.
    QTRY_VERIFY(config.isKeyringIdle());
    QVERIFY(view.keyringWarning()->isVisible());
    QCOMPARE(view.keyringWarning()->text(),
        QStringLiteral("系统钥匙串不可用：API Key 只保存在本次运行的内存中，退出后需要重新填写。"));
    // Config and keyring now differ on purpose: the session uses the typed key, while the keyring
    // still holds the old one.
    QCOMPARE(config.apiKey(), typed);
    QCOMPARE(keyring.items.value(QStringLiteral("gemini_api_key")), QStringLiteral("stored-key"));

    keyring.refusal.reset();
    // One more keystroke sets off a save that is taken. The note goes away and the keyring catches
    // up with the whole field: AIza-new9, or just 9 after the removal.
    QTest::keyClicks(view.keyField(), QStringLiteral("9"));
    QTRY_VERIFY(config.isKeyringIdle());
    QVERIFY(!view.keyringWarning()->isVisible());
    QCOMPARE(keyring.items.value(QStringLiteral("gemini_api_key")), typed + QStringLiteral("9"));
}

void TestAISettingsView::syncSectionComesFirst()
{
    CloudSyncEvents events;
    // Declared before the pane that receives its address, so it outlives the view; `events` in
    // turn outlives the monitor.
    CloudSyncMonitor monitor(
        nullptr, TovliContainer::SyncAvailability::localOnly(), events, nullptr, {});
    Pane with(&monitor);
    QVERIFY(with.view->syncSection());
    QVERIFY(with.view->syncSection()->isVisible());
    // mapTo() gives the switch's position in the view's coordinates, whatever widgets lie between
    // them. The section's lower edge must be above that.
    QVERIFY(with.view->syncSection()->geometry().bottom()
        < with.view->enabledSwitch()->mapTo(with.view.get(), QPoint()).y());
    Pane without;
    // Without a monitor the accessor returns null, so callers have to check it.
    QVERIFY(!without.view->syncSection());
    // The switch edits the setting; a change of the setting moves the switch.
    QTest::mouseClick(without.view->enabledSwitch(), Qt::LeftButton);
    QVERIFY(!without.f.config->isEnabled());
    without.f.config->setEnabled(true);
    QVERIFY(without.view->enabledSwitch()->isChecked());
    // A static value: it names the public service although the client of this pane talks to the
    // local server.
    QCOMPARE(AISettingsView::endpointHost(), QStringLiteral("generativelanguage.googleapis.com"));
}

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output is included below, after
// the full definition.
TOVLI_TEST(TestAISettingsView)
#include "tst_AISettingsView.moc"
