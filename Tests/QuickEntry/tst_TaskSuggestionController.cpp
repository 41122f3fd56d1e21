/*
 * Feeds text to a TaskSuggestionController through inputChanged(), ends the typing pause by hand
 * with elapse(), and finishes the fake client's reply with a draft or an error. The checks then
 * cover what was requested, what is suggested and what the controller remembers. Time comes from
 * the fixture's clock and the pause from its fake timer, so no test here waits for real time.
 * elapse() tells whether a pause was running, and a false result is how these tests show that a
 * text will not be asked. The order is always type, elapse, finish: a reply exists once the pause
 * has ended.
 */
#include "AIError.h"
#include "QuickEntryFixture.h"
#include "TaskSuggestionController.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

// Lets optional strings be columns of the resolve() table. It has to stand at namespace scope,
// ahead of the addColumn and QFETCH lines that use the type.
Q_DECLARE_METATYPE(std::optional<QString>)

// The organiser's flow with a fake client and a hand-driven pause: one request per pause, the
// gate, the memories, stale replies, the key that the service rejects, `resolve` and `accept`.
class TestTaskSuggestionController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void burstOfTypingSendsOneRequest();
    void characterCount_data();
    void characterCount();
    void requestCarriesTheFirst2000Graphemes();
    void gateSendsNothingAndClears_data();
    void gateSendsNothingAndClears();
    void settingsChangedDuringPauseDoNotReachTheRequest();
    void replyAfterNewerKeystrokeIsNeverShown();
    void staleReplyDoesNotTouchTheNewerRequest();
    void replyNotMeaningfulIsRemembered();
    void errorIsAskedAgain();
    void dismissedTextIsNotAskedAgain();
    void slipBringsTheSuggestionBack();
    void rejectedKeyStopsRequests_data();
    void rejectedKeyStopsRequests();
    void rejectionAnswersOnlyForTheKeyItWasSentWith_data();
    void rejectionAnswersOnlyForTheKeyItWasSentWith();
    void malformedKeyIsNeverSent_data();
    void malformedKeyIsNeverSent();
    void zoneIsReadForEachRequest();
    void resolve_data();
    void resolve();
    void acceptWithBlankTitleKeepsTheSuggestion();
    void acceptHandsTheEditedDraftAndResets();
    void reminderWithoutDayStaysWithoutDay();

private:
    // The controller gets pointers into the fixture, so `f` is declared first and destroyed last.
    struct Run {
        QuickEntryFixture f;
        TaskSuggestionController c { f.config.get(), &f.client, f.timer(),
            QuickEntryFixture::calendar() };
        // Takes the lists and the time afresh at each call, as the bar would at a keystroke.
        void type(const QString& text)
        {
            c.inputChanged(text, f.lists(), f.clock.currentDateTime());
        }
        // Types, lets the pause end and answers with `draft`.
        void answer(const QString& text, const TaskDraft& draft)
        {
            // A failed QVERIFY returns from this helper and not from the test that called it, so
            // the tests check the suggestion or the call count themselves afterwards.
            type(text);
            QVERIFY(f.elapse());
            QVERIFY(f.lastReply());
            f.lastReply()->finishWithDraft(draft);
        }
    };
};

void TestTaskSuggestionController::burstOfTypingSendsOneRequest()
{
    Run r;
    const QDateTime start = r.f.clock.currentDateTime();
    r.type(QStringLiteral("buy milk"));
    r.f.clock.advanceSeconds(1);
    r.type(QStringLiteral("buy milk tom"));
    r.f.clock.advanceSeconds(1);
    r.type(QStringLiteral("buy milk tomorrow"));
    // Each of the three changes starts the pause anew, so it runs from the last one, and nothing
    // is sent or reported as analysing until it ends.
    QCOMPARE(r.f.pause->starts, 3);
    QCOMPARE(r.f.pause->lastInterval, 1200);
    QVERIFY(r.f.client.calls.isEmpty());
    QVERIFY(!r.c.isAnalyzing());

    QVERIFY(r.f.elapse());
    QCOMPARE(r.f.client.calls.size(), 1);
    const auto& call = r.f.client.calls.first();
    QCOMPARE(call.input, QStringLiteral("buy milk tomorrow"));
    // The time of the last change, not of the moment the request left.
    QCOMPARE(call.now, start.addSecs(2));
    // The names follow the order of the fixture's lists, each in its own spelling.
    QCOMPARE(call.categoryNames, QStringList({ QStringLiteral("工作"), QStringLiteral("Home") }));
    QCOMPARE(call.apiKey, QStringLiteral("test-key"));
    QCOMPARE(call.model, AIConfig::defaultModel);
    QCOMPARE(call.timeZone, QTimeZone("Asia/Shanghai"));
    QVERIFY(r.c.isAnalyzing());
    // The pause fires once: with the request in flight there is nothing left to elapse.
    QVERIFY(!r.f.elapse());
}

// The limit is six characters as a reader counts them, after blanks at both ends are dropped. The
// rows sit at five and six, because that is where counting code units or code points would give
// another answer.
void TestTaskSuggestionController::characterCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asks");
    const QString thumbs = QStringLiteral("\U0001F44D");
    // Nine characters in all, but five once the blanks and the line break are trimmed.
    QTest::newRow("five letters between blanks") << QStringLiteral("  abcde \n") << false;
    QTest::newRow("six letters") << QStringLiteral("abcdef") << true;
    QTest::newRow("five emoji (ten UTF-16 units)") << thumbs.repeated(5) << false;
    QTest::newRow("six emoji") << thumbs.repeated(6) << true;
    // Each letter is an e followed by a combining accent: ten code points, five graphemes.
    QTest::newRow("five letters with combining accents")
        << QStringLiteral("e\u0301").repeated(5) << false;
    QTest::newRow("six Chinese characters") << QStringLiteral("明天下午开会") << true;
    // A flag is two regional indicators of two UTF-16 units each, so five flags are 20 units and
    // ten code points but still five graphemes.
    QTest::newRow("five flags") << QStringLiteral("\U0001F1E8\U0001F1F3").repeated(5) << false;
}

void TestTaskSuggestionController::characterCount()
{
    QFETCH(QString, text);
    QFETCH(bool, asks);
    Run r;
    r.type(text);
    // Text that is too short never starts the pause, so elapse() itself returns false, not just
    // the request count stays at zero.
    QCOMPARE(r.f.elapse(), asks);
    QCOMPARE(r.f.client.calls.size(), asks ? 1 : 0);
}

void TestTaskSuggestionController::requestCarriesTheFirst2000Graphemes()
{
    Run r;
    // 1999 letters, then emoji: the 2000th character is a surrogate pair that must stay whole.
    const QString emoji = QStringLiteral("\U0001F600");
    // 3000 graphemes in 4001 UTF-16 units: 1999 letters and 1001 emoji of two units each.
    const QString text = QString(1999, QLatin1Char('a')) + emoji.repeated(1001);
    r.type(text);
    QVERIFY(r.f.elapse());
    const QString sent = r.f.client.calls.first().input;
    // 2000 graphemes are 2001 units here. A cut after 2000 units would end on the first half of
    // the emoji, which the check for a high surrogate would catch.
    QCOMPARE(sent, QString(1999, QLatin1Char('a')) + emoji);
    QCOMPARE(TaskSuggestionController::graphemeCount(sent), 2000);
    QVERIFY(!sent.back().isHighSurrogate());

    // The reply is compared with, and remembered as, the whole text.
    r.f.lastReply()->finishWithDraft(QuickEntryFixture::draft(text));
    // The draft's title equals the whole text, so the reply adds nothing and there is no
    // suggestion. Compared with the shortened text, the title would look like a change.
    QVERIFY(!r.c.suggestion());
    // A trailing blank does not make a new text: it is trimmed before the comparison, so the
    // analysed text is recognised and not asked again.
    r.type(text + QStringLiteral(" "));
    QVERIFY(!r.f.elapse());
    QCOMPARE(r.f.client.calls.size(), 1);
}

void TestTaskSuggestionController::gateSendsNothingAndClears_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("key");
    // Each row closes one gate and leaves the other open: the organiser off with a usable key, or
    // the organiser on with a key of blanks.
    QTest::newRow("organiser off") << false << QStringLiteral("test-key");
    QTest::newRow("blank key") << true << QStringLiteral("  \n");
}

void TestTaskSuggestionController::gateSendsNothingAndClears()
{
    QFETCH(bool, enabled);
    QFETCH(QString, key);
    Run r;
    TaskDraft d = QuickEntryFixture::draft(QStringLiteral("Buy milk"));
    d.dueDate = QStringLiteral("2026-03-11");
    // Starts from a visible suggestion, so the test can show that a closed gate also removes what
    // is there.
    r.answer(QStringLiteral("buy milk tomorrow"), d);
    QVERIFY(r.c.suggestion());

    r.f.config->setEnabled(enabled);
    r.f.config->setApiKey(key);
    // The added exclamation mark makes this a text that has not been analysed, so it is the gate
    // that holds the request back and not a memory of earlier texts.
    r.type(QStringLiteral("buy milk tomorrow!"));
    QVERIFY(!r.c.suggestion());
    QVERIFY(r.c.draftTitle().isEmpty());
    QVERIFY(!r.c.isAnalyzing());
    QVERIFY(!r.f.elapse());
    // The one call is the request made before the gate was closed.
    QCOMPARE(r.f.client.calls.size(), 1);
}

void TestTaskSuggestionController::settingsChangedDuringPauseDoNotReachTheRequest()
{
    Run r;
    // Key and model are taken with the keystroke that starts the pause, not when it ends. Changing
    // them in between leaves this request as it was; the next keystroke picks up the new values.
    r.type(QStringLiteral("call the dentist"));
    r.f.config->setApiKey(QStringLiteral("other-key"));
    r.f.config->setModel(QStringLiteral("gemini-other"));
    QVERIFY(r.f.elapse());
    QCOMPARE(r.f.client.calls.last().apiKey, QStringLiteral("test-key"));
    QCOMPARE(r.f.client.calls.last().model, AIConfig::defaultModel);
    r.type(QStringLiteral("call the dentist now"));
    QVERIFY(r.f.elapse());
    QCOMPARE(r.f.client.calls.last().apiKey, QStringLiteral("other-key"));
    QCOMPARE(r.f.client.calls.last().model, QStringLiteral("gemini-other"));
}

void TestTaskSuggestionController::replyAfterNewerKeystrokeIsNeverShown()
{
    Run r;
    r.type(QStringLiteral("write the report"));
    QVERIFY(r.f.elapse());
    // The controller may delete the reply when it cancels it, so the test holds a QPointer, which
    // turns null, and not a plain pointer.
    QPointer<GenerativeReply> first = r.f.lastReply();
    QVERIFY(r.c.isAnalyzing());

    // The keystroke cancels the request; the cancelled reply may finish inside it.
    r.type(QStringLiteral("write the report today"));
    // Analysing means that a request is in flight. The newer text has only started its pause, so
    // the flag goes down at the keystroke.
    QVERIFY(!r.c.isAnalyzing());
    if (first)
        first->finishWithDraft(QuickEntryFixture::draft(QStringLiteral("Write report")));
    // A draft for the older text must not appear beside the newer one, even if its reply still
    // manages to finish.
    QVERIFY(!r.c.suggestion());
    QVERIFY(!r.c.isAnalyzing());
}

void TestTaskSuggestionController::staleReplyDoesNotTouchTheNewerRequest()
{
    Run r;
    r.type(QStringLiteral("write the report"));
    QVERIFY(r.f.elapse());
    // Held apart from lastReply(), which names the newer reply once the second request has gone
    // out.
    QPointer<GenerativeReply> first = r.f.lastReply();
    r.type(QStringLiteral("write the report today"));
    QVERIFY(r.f.elapse());
    QCOMPARE(r.f.client.calls.size(), 2);
    QVERIFY(r.c.isAnalyzing());
    // Whatever the first exchange still reports, the second one is in flight.
    if (first)
        first->finishWithError(AIError::networkError(QStringLiteral("late")));
    // A late error that was taken for the current one would end the analysing state and lose the
    // reply still to come.
    QVERIFY(r.c.isAnalyzing());
    TaskDraft d = QuickEntryFixture::draft(QStringLiteral("Write report"));
    d.dueDate = QStringLiteral("2026-03-10");
    r.f.lastReply()->finishWithDraft(d);
    QVERIFY(!r.c.isAnalyzing());
    QVERIFY(r.c.suggestion());
    QCOMPARE(r.c.suggestion()->title, QStringLiteral("Write report"));
}

void TestTaskSuggestionController::replyNotMeaningfulIsRemembered()
{
    Run r;
    // The title differs from the text in case alone, which is not worth suggesting. The text still
    // counts as analysed.
    r.answer(
        QStringLiteral("Buy Milk now"), QuickEntryFixture::draft(QStringLiteral("buy milk NOW")));
    QVERIFY(!r.c.suggestion());
    QVERIFY(!r.c.isAnalyzing());
    // Changing the text and changing it back asks nothing for the analysed text.
    r.type(QStringLiteral("Buy Milk no"));
    r.type(QStringLiteral("Buy Milk now"));
    // The first change started a pause, and coming back to the analysed text stopped it again.
    // That is why elapse() is false although text was typed twice.
    QCOMPARE(r.f.elapse(), false);
    QCOMPARE(r.f.client.calls.size(), 1);
    // A declined reply counts as analysed too.
    r.answer(QStringLiteral("Buy Milk no"), QuickEntryFixture::draft(QStringLiteral("x"), false));
    QVERIFY(!r.c.suggestion());
    // Typed before without its pause ending, this text had not been analysed until answer() asked
    // for it. Now it is remembered, and coming back to it stops the pause in the same way.
    r.type(QStringLiteral("Buy Milk n"));
    r.type(QStringLiteral("Buy Milk no"));
    QCOMPARE(r.f.elapse(), false);
    // One request for each of the two analysed texts.
    QCOMPARE(r.f.client.calls.size(), 2);
}

void TestTaskSuggestionController::errorIsAskedAgain()
{
    Run r;
    r.type(QStringLiteral("pay the rent"));
    QVERIFY(r.f.elapse());
    r.f.lastReply()->finishWithError(AIError::networkError(QStringLiteral("offline")));
    QVERIFY(!r.c.suggestion());
    QVERIFY(!r.c.isAnalyzing());
    // A network error says nothing about the key, so it neither raises the key notice nor blocks
    // later requests.
    QVERIFY(!r.c.needsKeyCheck());
    r.type(QStringLiteral("pay the ren"));
    r.type(QStringLiteral("pay the rent"));
    // The same detour as with an analysed text, but this time the pause keeps running: a failed
    // request leaves no memory, so the text is asked a second time.
    QVERIFY(r.f.elapse());
    QCOMPARE(r.f.client.calls.size(), 2);
    QCOMPARE(r.f.client.calls.last().input, QStringLiteral("pay the rent"));
}

void TestTaskSuggestionController::dismissedTextIsNotAskedAgain()
{
    Run r;
    TaskDraft d = QuickEntryFixture::draft(QStringLiteral("Pay rent"));
    d.note = QStringLiteral("before Friday");
    r.answer(QStringLiteral("pay the rent before friday"), d);
    QVERIFY(r.c.suggestion());
    r.c.dismiss();
    QVERIFY(!r.c.suggestion());
    // dismiss() empties the editable draft together with the suggestion.
    QVERIFY(r.c.draftNote().isEmpty());

    // A different text is asked, and fails, before the dismissed one comes back. The memory of the
    // dismissed text must survive that exchange.
    r.type(QStringLiteral("pay the rent before friday!"));
    QVERIFY(r.f.elapse());
    r.f.lastReply()->finishWithError(AIError::networkError(QStringLiteral("offline")));
    r.type(QStringLiteral("pay the rent before friday"));
    // Unlike a slip of the finger, going back to a dismissed text does not restore its suggestion.
    QVERIFY(!r.c.suggestion());
    QVERIFY(!r.f.elapse());
    // The dismissed text and the variant with the exclamation mark; the return adds no third
    // request.
    QCOMPARE(r.f.client.calls.size(), 2);
}

void TestTaskSuggestionController::slipBringsTheSuggestionBack()
{
    Run r;
    TaskDraft d = QuickEntryFixture::draft(QStringLiteral("Call mum"));
    d.reminder = QStringLiteral("2026-03-10T18:00");
    r.answer(QStringLiteral("call mum at 6pm"), d);
    QVERIFY(r.c.suggestion());
    // Kept to show below that the restored suggestion gets a higher token, even though its content
    // is the same.
    const qint64 token = r.c.suggestionToken();

    // One stray letter hides the suggestion at once and starts a pause for the new text.
    r.type(QStringLiteral("call mum at 6pmx"));
    QVERIFY(!r.c.suggestion());
    r.type(QStringLiteral("call mum at 6pm"));
    // The text matches the analysed one again, so the suggestion returns from memory in the same
    // call, with its draft fields filled in, and the pause is stopped.
    QVERIFY(r.c.suggestion());
    QCOMPARE(r.c.draftTitle(), QStringLiteral("Call mum"));
    QCOMPARE(r.c.draftReminderAt(), QuickEntryFixture::at(2026, 3, 10, 18, 0));
    QVERIFY(r.c.suggestionToken() > token);
    QVERIFY(!r.f.elapse());
    QCOMPARE(r.f.client.calls.size(), 1);
}

void TestTaskSuggestionController::rejectedKeyStopsRequests_data()
{
    QTest::addColumn<QString>("payload");
    // True where the error means that the service will not take this key; false where the same key
    // may work later.
    QTest::addColumn<bool>("rejects");
    QTest::newRow("400 key not valid")
        << QStringLiteral("API key not valid. Please pass a valid API key.") << true;
    QTest::newRow("400 key expired")
        << QStringLiteral("API key expired. Please renew the API key.") << true;
    // A bare status is the whole message when the answer carried no text of its own, so 401 and
    // 403 have to be recognised from it.
    QTest::newRow("401 without a message") << QStringLiteral("HTTP 401") << true;
    QTest::newRow("403 without a message") << QStringLiteral("HTTP 403") << true;
    QTest::newRow("429 quota") << QStringLiteral("HTTP 429") << false;
    // The text contains api_key, yet the trouble is the quota. Looking for the word key alone
    // would wrongly stop the organiser here.
    QTest::newRow("quota message naming the key")
        << QStringLiteral("Quota exceeded for consumer 'api_key:abc'.") << false;
    QTest::newRow("503") << QStringLiteral("HTTP 503") << false;
}

void TestTaskSuggestionController::rejectedKeyStopsRequests()
{
    QFETCH(QString, payload);
    QFETCH(bool, rejects);
    Run r;
    QSignalSpy changes(&r.c, &TaskSuggestionController::stateChanged);
    r.type(QStringLiteral("plan the trip"));
    QVERIFY(r.f.elapse());
    r.f.lastReply()->finishWithError(AIError::apiError(payload));
    QCOMPARE(r.c.needsKeyCheck(), rejects);

    // Another text, so a missing request can be put down to the rejected key and not to the memory
    // of analysed texts.
    r.type(QStringLiteral("plan the trip now"));
    QCOMPARE(r.f.elapse(), !rejects);
    // A rejected key stays at one call; after any other error the second text is sent as usual.
    QCOMPARE(r.f.client.calls.size(), rejects ? 1 : 2);
    if (!rejects)
        return;
    // A new key (or model) may work: the organiser asks again.
    r.f.config->setApiKey(QStringLiteral("new-key"));
    // The notice clears with the setting itself, before anything is typed.
    QVERIFY(!r.c.needsKeyCheck());
    r.type(QStringLiteral("plan the trip today"));
    QVERIFY(r.f.elapse());
    QCOMPARE(r.f.client.calls.last().apiKey, QStringLiteral("new-key"));
}

void TestTaskSuggestionController::rejectionAnswersOnlyForTheKeyItWasSentWith_data()
{
    // What changes while the request is in flight: "key", "model" or nothing.
    QTest::addColumn<QString>("change");
    QTest::newRow("key changed") << "key";
    QTest::newRow("model changed") << "model";
    QTest::newRow("nothing changed") << "";
}

void TestTaskSuggestionController::rejectionAnswersOnlyForTheKeyItWasSentWith()
{
    QFETCH(QString, change);
    Run r;
    r.type(QStringLiteral("plan the trip"));
    QVERIFY(r.f.elapse());
    // The request already carries the old key and model, so a change here cannot reach it; it only
    // decides whether the coming rejection still applies.
    if (change == QLatin1String("key"))
        r.f.config->setApiKey(QStringLiteral("new-key"));
    else if (change == QLatin1String("model"))
        r.f.config->setModel(QStringLiteral("gemini-other"));
    // The old request's answer arrives after the change.
    r.f.lastReply()->finishWithError(AIError::apiError(QStringLiteral("HTTP 401")));
    const bool stale = !change.isEmpty();
    // A 401 for settings that have been replaced says nothing about the new ones, so no notice
    // appears. With nothing changed the same answer raises it.
    QCOMPARE(r.c.needsKeyCheck(), !stale);
    QCOMPARE(r.c.keyNotice(),
        stale ? TaskSuggestionController::KeyNotice::none
              : TaskSuggestionController::KeyNotice::rejected);

    // The new key or model is asked; the rejected one is not.
    r.type(QStringLiteral("plan the trip now"));
    // The pause runs when the rejection was out of date and is never started when it applies: two
    // calls in the first case, one in the second.
    QCOMPARE(r.f.elapse(), stale);
    QCOMPARE(r.f.client.calls.size(), stale ? 2 : 1);
}

// Characters that cannot stand inside a key, each in a place where trimming the ends would not
// remove it or in a form that trimming does not cover.
void TestTaskSuggestionController::malformedKeyIsNeverSent_data()
{
    QTest::addColumn<QString>("apiKey");
    QTest::newRow("line break and a header") << "AIza-1\r\nX-Injected: yes";
    QTest::newRow("inner blank") << "AIza-1 AIza-2";
    QTest::newRow("control character") << "AIza-1\x01";
    // U+E0001 takes two UTF-16 units, so a check of single QChars sees two surrogates and not a
    // format character. The \U escape takes exactly eight digits, so the A after it stays a
    // letter.
    QTest::newRow("format character past the first plane")
        << QString::fromUcs4(U"AIza-1\U000E0001AIza-2");
    // Half of a surrogate pair is not a character and has no UTF-8 form. It is appended as a QChar
    // because a string literal cannot spell it.
    QTest::newRow("lone surrogate") << QStringLiteral("AIza-1") + QChar(0xDC00);
}

void TestTaskSuggestionController::malformedKeyIsNeverSent()
{
    QFETCH(QString, apiKey);
    using Notice = TaskSuggestionController::KeyNotice;
    Run r;
    QSignalSpy changes(&r.c, &TaskSuggestionController::stateChanged);
    r.f.config->setApiKey(apiKey);
    // The notice comes from looking at the key itself: it is there once the key is set, with no
    // text typed and no request made. That sets it apart from `rejected`, which needs an answer
    // from the service.
    QCOMPARE(r.c.keyNotice(), Notice::malformed);
    QVERIFY(r.c.needsKeyCheck());
    QVERIFY(!changes.isEmpty());
    r.type(QStringLiteral("plan the trip"));
    // The pause does not even start, so the key never gets as far as the client.
    QVERIFY(!r.f.elapse());
    QVERIFY(r.f.client.calls.isEmpty());
    QVERIFY(!r.c.isAnalyzing());

    // With the organiser off there is nothing to say about the key.
    r.f.config->setEnabled(false);
    // The notice follows the switch both ways: it goes when the organiser is off and comes back
    // with it, the key being unchanged.
    QCOMPARE(r.c.keyNotice(), Notice::none);
    r.f.config->setEnabled(true);
    QCOMPARE(r.c.keyNotice(), Notice::malformed);

    // Blanks around a good key are trimmed as before: the key is sent.
    r.f.config->setApiKey(QStringLiteral("  AIza-1 \n"));
    QCOMPARE(r.c.keyNotice(), Notice::none);
    r.type(QStringLiteral("plan the trip now"));
    QVERIFY(r.f.elapse());
    QCOMPARE(r.f.client.calls.size(), 1);
}

void TestTaskSuggestionController::zoneIsReadForEachRequest()
{
    QuickEntryFixture f;
    QTimeZone zone("Asia/Shanghai");
    // The calendar is passed as a function that reads `zone` by reference, so each call can give
    // another time zone. `zone` is declared before the controller for that reason.
    TaskSuggestionController c(
        f.config.get(), &f.client, f.timer(), [&zone] { return Calendar(zone, Qt::Monday, 4); });
    // One full round for a text and a reminder. It restores the zone at the end, so the move to
    // New York lasts just while the reply is read.
    const auto ask = [&](const QString& text, const QString& reminder) {
        c.inputChanged(text, f.lists(), f.clock.currentDateTime());
        QVERIFY(f.elapse());
        // The zone moves while the request is in flight: its reply is still read in the zone
        // the request named.
        const QTimeZone sent = zone;
        zone = QTimeZone("America/New_York");
        TaskDraft d = QuickEntryFixture::draft(QStringLiteral("Call mum"));
        d.reminder = reminder;
        f.lastReply()->finishWithDraft(d);
        zone = sent;
    };

    ask(QStringLiteral("call mum at 6pm"), QStringLiteral("2026-03-10T18:00"));
    QCOMPARE(f.client.calls.last().timeZone, QTimeZone("Asia/Shanghai"));
    QVERIFY(c.suggestion());
    // QDateTime compares instants, so the zone counts: 18:00 in Shanghai is 10:00 UTC, while 18:00
    // in New York on that day would be 22:00 UTC and fail here.
    QCOMPARE(c.suggestion()->reminderAt,
        QDateTime(QDate(2026, 3, 10), QTime(18, 0), QTimeZone("Asia/Shanghai")));

    // The machine's zone changed while the bar lived: the next request names the new zone.
    zone = QTimeZone("Europe/Berlin");
    // The same controller is used again on purpose; a zone stored at construction would still name
    // Shanghai here.
    ask(QStringLiteral("call mum at 7pm"), QStringLiteral("2026-03-10T19:00"));
    QCOMPARE(f.client.calls.size(), 2);
    QCOMPARE(f.client.calls.last().timeZone, QTimeZone("Europe/Berlin"));
    QVERIFY(c.suggestion());
    QCOMPARE(c.suggestion()->reminderAt,
        QDateTime(QDate(2026, 3, 10), QTime(19, 0), QTimeZone("Europe/Berlin")));
    QCOMPARE(c.calendar().timeZone(), QTimeZone("Europe/Berlin"));
}

void TestTaskSuggestionController::resolve_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<std::optional<QString>>("category");
    QTest::addColumn<std::optional<QString>>("dueDate");
    QTest::addColumn<std::optional<QString>>("reminder");
    QTest::addColumn<std::optional<QString>>("summary");
    QTest::addColumn<bool>("resolves");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QDateTime>("day");
    QTest::addColumn<QDateTime>("reminderAt");
    QTest::addColumn<bool>("hasSummary");
    const auto none = std::optional<QString>();
    // Wraps a literal as a present value, to set beside `none`, which stands for a field that the
    // reply left out.
    const auto text = [](const char* s) { return std::optional(QString::fromUtf8(s)); };
    // An invalid QDateTime stands for no date in the expected columns; the test turns a missing
    // result into the same value.
    const QDateTime noDate;
    // The category is trimmed and compared without regard to case, and the result carries the
    // list's own spelling: "  home " finds Home.
    QTest::newRow("list in other case with blanks")
        << QStringLiteral(" Buy milk ") << text("  home ") << none << none << none << true
        << QStringLiteral("Home") << noDate << noDate << false;
    // The word NULL as a category ends with no list, and a summary of blanks is dropped.
    QTest::newRow("NULL gives no list")
        << QStringLiteral("Buy milk") << text("NULL") << none << none << text("  ") << true
        << QString() << noDate << noDate << false;
    // A category that matches no list is left out, but the rest of the draft still resolves and
    // the summary is kept.
    QTest::newRow("unknown list") << QStringLiteral("Buy milk") << text("Shopping") << none << none
                                  << text("整理标题") << true << QString() << noDate << noDate
                                  << true;
    // One value fills two fields: 2026-03-12T15:30 gives the day at midnight and, as the draft has
    // no reminder of its own, a reminder at 15:30.
    QTest::newRow("due day with a clock time becomes the reminder")
        << QStringLiteral("Meet Li") << none << text("2026-03-12T15:30") << none << none << true
        << QString() << QuickEntryFixture::at(2026, 3, 12, 0, 0)
        << QuickEntryFixture::at(2026, 3, 12, 15, 30) << false;
    // With both given, the day and the reminder each keep their own value.
    QTest::newRow("due day and reminder")
        << QStringLiteral("Meet Li") << none << text("2026-03-12") << text("2026-03-12T09:00")
        << none << true << QString() << QuickEntryFixture::at(2026, 3, 12, 0, 0)
        << QuickEntryFixture::at(2026, 3, 12, 9, 0) << false;
    // The slashes do not match the expected date format, so the day is dropped while the task
    // itself still resolves.
    QTest::newRow("unreadable day")
        << QStringLiteral("Meet Li") << none << text("2026/03/12") << none << none << true
        << QString() << noDate << noDate << false;
    // A title is the one thing a task cannot do without: blank after trimming, it yields no
    // result, even with a list that exists.
    QTest::newRow("blank title") << QStringLiteral(" \n ") << text("Home") << none << none << none
                                 << false << QString() << noDate << noDate << false;
}

void TestTaskSuggestionController::resolve()
{
    QFETCH(QString, title);
    QFETCH(std::optional<QString>, category);
    QFETCH(std::optional<QString>, dueDate);
    QFETCH(std::optional<QString>, reminder);
    QFETCH(std::optional<QString>, summary);
    QFETCH(bool, resolves);
    QFETCH(QString, listName);
    QFETCH(QDateTime, day);
    QFETCH(QDateTime, reminderAt);
    QFETCH(bool, hasSummary);

    QuickEntryFixture f;
    TaskDraft d = QuickEntryFixture::draft(title);
    // The same note in each row: the blanks and line break at its ends go, while the leading dot
    // is part of the text and stays.
    d.note = QStringLiteral("  · 带上资料 \n");
    d.category = category;
    d.dueDate = dueDate;
    d.reminder = reminder;
    d.summary = summary;
    const auto result
        = TaskSuggestionController::resolve(d, f.lists(), QuickEntryFixture::calendar());
    // Compared before the early return below, so a draft that unexpectedly fails to resolve is
    // reported and not skipped.
    QCOMPARE(result.has_value(), resolves);
    if (!result)
        return;
    QCOMPARE(result->title, title.trimmed());
    QCOMPARE(result->note, QStringLiteral("· 带上资料"));
    QCOMPARE(result->categoryName.value_or(QString()), listName);
    // The id and the name of the list must be present or absent together.
    QCOMPARE(result->listId.has_value(), !listName.isEmpty());
    // value_or() maps a missing date to an invalid QDateTime, which equals the `noDate` of the
    // table.
    QCOMPARE(result->dueDate.value_or(QDateTime()), day);
    QCOMPARE(result->reminderAt.value_or(QDateTime()), reminderAt);
    QCOMPARE(result->summary.has_value(), hasSummary);
}

void TestTaskSuggestionController::acceptWithBlankTitleKeepsTheSuggestion()
{
    Run r;
    TaskDraft d = QuickEntryFixture::draft(QStringLiteral("Buy milk"));
    d.category = QStringLiteral("工作");
    r.answer(QStringLiteral("buy milk for the office"), d);
    QVERIFY(r.c.suggestion());
    r.c.setDraftTitle(QStringLiteral("   "));
    // A blank title makes accept() return nothing and change nothing: the suggestion and the
    // chosen list are still there, so the user can type a title and try again.
    QVERIFY(!r.c.accept());
    QVERIFY(r.c.suggestion());
    QCOMPARE(r.c.draftListId(), std::optional(r.f.work));
}

void TestTaskSuggestionController::acceptHandsTheEditedDraftAndResets()
{
    Run r;
    TaskDraft d = QuickEntryFixture::draft(QStringLiteral("Buy milk"));
    d.category = QStringLiteral("工作");
    r.answer(QStringLiteral("buy milk for the office"), d);
    const qint64 token = r.c.suggestionToken();
    // Dismissing the first suggestion does not use up a token, so the next one is exactly one
    // higher.
    r.c.dismiss();
    r.answer(QStringLiteral("buy milk for the office!"), d);
    QCOMPARE(r.c.suggestionToken(), token + 1);

    r.c.setDraftTitle(QStringLiteral("  Buy oat milk "));
    r.c.setDraftNote(QStringLiteral(" two litres\n"));
    // The draft proposed the other list; what the user picks replaces it in the accepted result.
    r.c.setDraftListId(r.f.home);
    r.c.setDraftDueDate(QuickEntryFixture::at(2026, 3, 11, 0, 0));
    const auto draft = r.c.accept();
    QVERIFY(draft);
    // Title and note are trimmed on acceptance and not while they are edited.
    QCOMPARE(draft->title, QStringLiteral("Buy oat milk"));
    QCOMPARE(draft->note, QStringLiteral("two litres"));
    QCOMPARE(draft->listId, std::optional(r.f.home));
    QCOMPARE(draft->dueDate, std::optional(QuickEntryFixture::at(2026, 3, 11, 0, 0)));
    // Neither the reply nor the user gave a reminder, and setting a due day does not create one.
    QVERIFY(!draft->reminderAt);

    QVERIFY(!r.c.suggestion());
    QVERIFY(r.c.draftTitle().isEmpty());
    // Accepting leaves the token as it is; in this test it moved when a new suggestion appeared.
    QCOMPARE(r.c.suggestionToken(), token + 1);
    // Everything is forgotten, the dismissed text too: it is asked again.
    r.type(QStringLiteral("buy milk for the office"));
    // This is the text dismissed above, which would have stayed silent without accept() in
    // between.
    QVERIFY(r.f.elapse());
}

void TestTaskSuggestionController::reminderWithoutDayStaysWithoutDay()
{
    Run r;
    TaskDraft d = QuickEntryFixture::draft(QStringLiteral("Stretch"));
    d.reminder = QStringLiteral("2026-03-10T16:00");
    r.answer(QStringLiteral("stretch at four"), d);
    QVERIFY(r.c.suggestion());
    // The day is not derived from the reminder. The opposite direction does exist: a due day with
    // a clock time also yields a reminder.
    QVERIFY(!r.c.draftDueDate());
    const auto draft = r.c.accept();
    QVERIFY(draft);
    // The missing day survives acceptance, so the task gets its reminder at 16:00 and no due date.
    QVERIFY(!draft->dueDate);
    QCOMPARE(draft->reminderAt, std::optional(QuickEntryFixture::at(2026, 3, 10, 16, 0)));
}

// As Q_OBJECT is used in a .cpp file, the moc output has to be included after the class, as the
// next line does.
TOVLI_TEST(TestTaskSuggestionController)
#include "tst_TaskSuggestionController.moc"
