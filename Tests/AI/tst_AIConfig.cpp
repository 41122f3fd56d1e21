/*
 * Checks AIConfig against a settings file in a temporary folder and a fake secret store that holds
 * each request until the test answers it. That delay lets a test act between a request and its
 * answer, and the store's log shows which reads, writes and removals were sent and in what order.
 * Preferences go through QSettings instead, and one test starts a child process to prove that they
 * reach the disk. The settings and the store are rebuilt around each test, and a config borrows
 * both, so it has to be destroyed before cleanup runs.
 */
#include "AIConfig.h"
#include "FakeSecretStore.h"
#include "TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The item name that AIConfig is expected to use; the expected log lines below spell it out, while
// this constant fills and reads the fake's items.
const QString account = QStringLiteral("gemini_api_key");

// Runs the child program to its end and returns what it printed. A successful "write" prints
// nothing, so callers compare with an empty string, and the fixed failure text can match neither
// that nor a "read" result.
QString runChild(const QStringList& arguments)
{
    QProcess child;
    child.start(QStringLiteral(TOVLI_AI_PREFS_CHILD), arguments);
    // A child that cannot start or runs past 30 seconds ends here, as does one that returns 2 for
    // arguments it does not accept.
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return QStringLiteral("child failed");
    return QString::fromUtf8(child.readAllStandardOutput());
}

// One code point as UTF-16 text. Past U+FFFF it takes two units: 0x1F511 becomes 0xD83D followed
// by 0xDD11.
QString codePoint(char32_t c)
{
    return QStringView(QChar::fromUcs4(c)).toString();
}

} // namespace

class TestAIConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void freshInstall();
    void keyArrivesAfterStart();
    void typedKeyWinsOverLateRead();
    void writesAreCoalesced();
    void emptyKeyDeletesTheItem();
    void noKeyringKeepsTheKeyInMemory();
    void refusedSaveWarnsUntilOneIsTaken_data();
    void refusedSaveWarnsUntilOneIsTaken();
    void valueTypedDuringARefusalIsStillWritten();
    void modelIsStoredTrimmed();
    void sameValueIsRewrittenQuietly();
    void enabledFromStoredText_data();
    void enabledFromStoredText();
    void preferencesAcrossProcesses();
    void wellFormedKeys_data();
    void wellFormedKeys();

private:
    // Each call stands for a new start of the program on the same stored data. The result holds
    // plain pointers to m_settings and m_secrets.
    std::unique_ptr<AIConfig> makeConfig();

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<FakeSecretStore> m_secrets;
};

// Qt Test calls this before each test function and again for each data row, so no row sees what
// another stored.
void TestAIConfig::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_path = m_folder->filePath(QStringLiteral("Tovli.conf"));
    m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    m_secrets = std::make_unique<FakeSecretStore>();
}

void TestAIConfig::cleanup()
{
    m_secrets.reset();
    // QSettings writes pending changes when destroyed, so it has to go while the folder still
    // exists.
    m_settings.reset();
    m_folder.reset();
}

std::unique_ptr<AIConfig> TestAIConfig::makeConfig()
{
    return std::make_unique<AIConfig>(m_settings.get(), m_secrets.get());
}

void TestAIConfig::freshInstall()
{
    auto config = makeConfig();
    // Connecting after construction loses nothing, because the fake answers only when told to.
    QSignalSpy loaded(config.get(), &AIConfig::keyLoaded);
    QCOMPARE(config->isEnabled(), true);
    QCOMPARE(config->model(), QStringLiteral("gemini-3.1-flash-lite"));
    QCOMPARE(config->effectiveModel(), QStringLiteral("gemini-3.1-flash-lite"));
    QCOMPARE(config->apiKey(), QString());
    QCOMPARE(config->isKeyLoaded(), false);
    m_secrets->answerAll();
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(config->isKeyLoaded(), true);
    // A keyring without the item still counts as loaded and available. The organiser is enabled
    // but stays inactive, since being active also needs a key.
    QCOMPARE(config->hasKey(), false);
    QCOMPARE(config->isActive(), false);
    QCOMPARE(config->isKeyringAvailable(), true);
    // Construction writes nothing back.
    QVERIFY(m_settings->allKeys().isEmpty());
    QCOMPARE(m_secrets->log, QStringList { QStringLiteral("read gemini_api_key") });
}

void TestAIConfig::keyArrivesAfterStart()
{
    m_secrets->items.insert(account, QStringLiteral(" key-1 "));
    auto config = makeConfig();
    QSignalSpy changed(config.get(), &AIConfig::apiKeyChanged);
    QSignalSpy active(config.get(), &AIConfig::activeChanged);
    QCOMPARE(config->apiKey(), QString());
    m_secrets->answerAll();
    // The key is handed out exactly as stored, outer blanks included, and still counts as a key.
    QCOMPARE(config->apiKey(), QStringLiteral(" key-1 "));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(active.size(), 1);
    QCOMPARE(config->isActive(), true);
    // The read is not written back.
    QCOMPARE(m_secrets->log, QStringList { QStringLiteral("read gemini_api_key") });
    // Activity follows both the switch and the key, so turning the switch off signals a second
    // change while the key stays.
    config->setEnabled(false);
    QCOMPARE(active.size(), 2);
    QCOMPARE(config->isActive(), false);
}

void TestAIConfig::typedKeyWinsOverLateRead()
{
    m_secrets->items.insert(account, QStringLiteral("old"));
    auto config = makeConfig();
    QSignalSpy loaded(config.get(), &AIConfig::keyLoaded);
    // The user types before the read is answered. The save is held back, so one request is waiting
    // rather than two, and the late "old" must not replace "typed".
    config->setApiKey(QStringLiteral("typed"));
    QCOMPARE(m_secrets->waiting(), 1);
    m_secrets->answerAll();
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(config->apiKey(), QStringLiteral("typed"));
    QCOMPARE(m_secrets->items.value(account), QStringLiteral("typed"));
    QCOMPARE(m_secrets->log,
        (QStringList {
            QStringLiteral("read gemini_api_key"), QStringLiteral("write gemini_api_key=typed") }));
}

void TestAIConfig::writesAreCoalesced()
{
    auto config = makeConfig();
    m_secrets->answerAll();
    QSignalSpy idle(config.get(), &AIConfig::keyringIdle);
    // "a" is sent at once. "ab", "abc" and "abcd" then replace one another as the pending value,
    // so four calls lead to two writes.
    for (const char* typed : { "a", "ab", "abc", "abcd" })
        config->setApiKey(QString::fromLatin1(typed));
    // One job at a time: the first keystroke is on its way, the rest wait as one value.
    QCOMPARE(m_secrets->waiting(), 1);
    QVERIFY(!config->isKeyringIdle());
    m_secrets->answerAll();
    QCOMPARE(m_secrets->log,
        (QStringList { QStringLiteral("read gemini_api_key"),
            QStringLiteral("write gemini_api_key=a"),
            QStringLiteral("write gemini_api_key=abcd") }));
    QCOMPARE(m_secrets->items.value(account), QStringLiteral("abcd"));
    QVERIFY(config->isKeyringIdle());
    // Idle is announced once, after the last write, and not in the gap between "a" and "abcd".
    QCOMPARE(idle.size(), 1);
}

void TestAIConfig::emptyKeyDeletesTheItem()
{
    m_secrets->items.insert(account, QStringLiteral("k"));
    auto config = makeConfig();
    m_secrets->answerAll();
    config->setApiKey(QStringLiteral("   "));
    m_secrets->answerAll();
    // Blanks are a value: stored as typed, though no key for the organiser.
    QCOMPARE(m_secrets->items.value(account), QStringLiteral("   "));
    QCOMPARE(config->hasKey(), false);
    // An empty key is sent as a removal, not as a write of empty text, so no blank item stays
    // behind in the keyring.
    config->setApiKey(QString());
    m_secrets->answerAll();
    QVERIFY(!m_secrets->items.contains(account));
    QCOMPARE(m_secrets->log.last(), QStringLiteral("remove gemini_api_key"));
}

void TestAIConfig::noKeyringKeepsTheKeyInMemory()
{
    m_secrets->unavailable = true;
    auto config = makeConfig();
    QSignalSpy availability(config.get(), &AIConfig::keyringAvailabilityChanged);
    QSignalSpy loaded(config.get(), &AIConfig::keyLoaded);
    m_secrets->answerAll();
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(availability.size(), 1);
    // The signal carries the new availability as its first argument.
    QCOMPARE(availability.first().first().toBool(), false);
    QCOMPARE(config->isKeyringAvailable(), false);
    config->setApiKey(QStringLiteral("secret-key"));
    QCOMPARE(config->apiKey(), QStringLiteral("secret-key"));
    QCOMPARE(config->isActive(), true);
    m_secrets->answerAll();
    // Still offered to the keyring, which might have come up since; it took nothing.
    QCOMPARE(m_secrets->log,
        (QStringList { QStringLiteral("read gemini_api_key"),
            QStringLiteral("write gemini_api_key=secret-key") }));
    QVERIFY(m_secrets->items.isEmpty());
    // The failed write leaves the state at unavailable, where the read had put it, so nothing new
    // is signalled.
    QCOMPARE(availability.size(), 1);
    // Pending settings are flushed first, so that the search below covers all that would reach the
    // disk. A file that was never created passes too, as it holds no key.
    m_settings->sync();
    QFile file(m_path);
    QVERIFY(!file.open(QIODevice::ReadOnly) || !file.readAll().contains("secret-key"));
}

// "readFails" makes the keyring unavailable from the start, "answer" is the status given to the
// refused save, and "refused" is the key being saved, where empty text means a removal.
void TestAIConfig::refusedSaveWarnsUntilOneIsTaken_data()
{
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("refused");
    using Status = SecretStore::Status;
    QTest::newRow("write refused (locked, denied, dismissed, any error)")
        << false << int(Status::unavailable) << QStringLiteral("AIza-new");
    // For a save, "not found" is a refusal like any other, although a missing item on a read
    // leaves the keyring available.
    QTest::newRow("write answered with no such item or collection")
        << false << int(Status::notFound) << QStringLiteral("AIza-new");
    QTest::newRow("removal refused") << false << int(Status::unavailable) << QString();
    QTest::newRow("no keyring at start, one later")
        << true << int(Status::unavailable) << QStringLiteral("AIza-new");
}

void TestAIConfig::refusedSaveWarnsUntilOneIsTaken()
{
    QFETCH(bool, readFails);
    QFETCH(int, answer);
    QFETCH(QString, refused);
    m_secrets->items.insert(account, QStringLiteral("old"));
    m_secrets->unavailable = readFails;
    auto config = makeConfig();
    QSignalSpy availability(config.get(), &AIConfig::keyringAvailabilityChanged);
    m_secrets->answerAll();
    QCOMPARE(config->isKeyringAvailable(), !readFails);

    // Set only after the read was answered, so it applies to the save alone.
    m_secrets->refusal = SecretStore::Status(answer);
    config->setApiKey(refused);
    m_secrets->answerAll();
    // One read and one save: a refused save is not tried again by itself.
    QCOMPARE(m_secrets->log.size(), 2);
    QCOMPARE(config->apiKey(), refused);
    QCOMPARE(config->isKeyringAvailable(), false);
    // One signal in every row, for different reasons. When the read failed, it came then and the
    // refusal adds none; otherwise the refusal itself caused it.
    QCOMPARE(availability.size(), 1);
    QCOMPARE(availability.last().first().toBool(), false);
    QCOMPARE(m_secrets->items.value(account), QStringLiteral("old"));

    // The keyring takes the next save: the warning goes.
    m_secrets->unavailable = false;
    m_secrets->refusal.reset();
    config->setApiKey(QStringLiteral("AIza-taken"));
    m_secrets->answerAll();
    QCOMPARE(config->isKeyringAvailable(), true);
    QCOMPARE(availability.size(), 2);
    QCOMPARE(availability.last().first().toBool(), true);
    QCOMPARE(m_secrets->items.value(account), QStringLiteral("AIza-taken"));

    // And it comes back with the next refusal, not only the first of the run.
    m_secrets->refusal = SecretStore::Status(answer);
    // The refused value differs from the stored "AIza-taken", so the unchanged item afterwards
    // proves that the second refusal took effect too.
    config->setApiKey(refused);
    m_secrets->answerAll();
    QCOMPARE(config->isKeyringAvailable(), false);
    QCOMPARE(availability.size(), 3);
    QCOMPARE(m_secrets->items.value(account), QStringLiteral("AIza-taken"));
}

void TestAIConfig::valueTypedDuringARefusalIsStillWritten()
{
    auto config = makeConfig();
    m_secrets->answerAll();
    m_secrets->refusal = SecretStore::Status::unavailable;
    config->setApiKey(QStringLiteral("a"));
    config->setApiKey(QStringLiteral("ab"));
    config->setApiKey(QStringLiteral("abc"));
    // Answers only the write of "a", which is refused. By now "abc" has replaced "ab" as the
    // pending value, and a refusal must not discard it.
    QVERIFY(m_secrets->answerNext());
    QCOMPARE(config->isKeyringAvailable(), false);
    // The keyring is unlocked while the newest value waits for its turn.
    m_secrets->refusal.reset();
    m_secrets->answerAll();
    QCOMPARE(m_secrets->log.last(), QStringLiteral("write gemini_api_key=abc"));
    QCOMPARE(m_secrets->items.value(account), QStringLiteral("abc"));
    QCOMPARE(config->isKeyringAvailable(), true);
    QVERIFY(config->isKeyringIdle());
}

void TestAIConfig::modelIsStoredTrimmed()
{
    {
        auto config = makeConfig();
        QSignalSpy changed(config.get(), &AIConfig::modelChanged);
        // The text in memory stays as typed, so an edit field bound to it would not lose blanks in
        // mid-typing. Only the stored and the effective name are trimmed.
        config->setModel(QStringLiteral("  gemini-2.5-pro \n"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(config->model(), QStringLiteral("  gemini-2.5-pro \n"));
        QCOMPARE(config->effectiveModel(), QStringLiteral("gemini-2.5-pro"));
        QCOMPARE(
            m_settings->value(AIConfig::modelKey).toString(), QStringLiteral("gemini-2.5-pro"));
        // A second config on the same settings reads the trimmed name, while the first one still
        // holds the typed form.
        QCOMPARE(makeConfig()->model(), QStringLiteral("gemini-2.5-pro"));
        // A blank name removes the stored entry instead of saving blanks, so a later start falls
        // back to the default model.
        config->setModel(QStringLiteral(" "));
        QVERIFY(!m_settings->contains(AIConfig::modelKey));
        QCOMPARE(config->model(), QStringLiteral(" "));
        QCOMPARE(config->effectiveModel(), AIConfig::defaultModel);
    }
    QCOMPARE(makeConfig()->model(), AIConfig::defaultModel);
}

void TestAIConfig::sameValueIsRewrittenQuietly()
{
    auto config = makeConfig();
    m_secrets->answerAll();
    QSignalSpy enabled(config.get(), &AIConfig::enabledChanged);
    QSignalSpy model(config.get(), &AIConfig::modelChanged);
    QSignalSpy key(config.get(), &AIConfig::apiKeyChanged);
    // These three values equal the current ones. No change is signalled, yet each is still passed
    // on to its store, which turns an implied default into an explicit entry.
    config->setEnabled(true);
    config->setModel(AIConfig::defaultModel);
    config->setApiKey(QString());
    // Sizes cannot be negative, so a sum of zero means that each of the three spies is empty.
    QCOMPARE(enabled.size() + model.size() + key.size(), 0);
    QCOMPARE(m_settings->value(AIConfig::enabledKey), QVariant(true));
    QCOMPARE(m_settings->value(AIConfig::modelKey), QVariant(AIConfig::defaultModel));
    m_secrets->answerAll();
    // The removal is sent even though the keyring holds no item.
    QCOMPARE(m_secrets->log.last(), QStringLiteral("remove gemini_api_key"));
}

// Only the exact text "false" turns the organiser off. Any other content, such as "0" or "False",
// reads as the default, which is on.
void TestAIConfig::enabledFromStoredText_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("expected");
    QTest::newRow("false") << QByteArray("tovli.ai.enabled=false") << false;
    QTest::newRow("true") << QByteArray("tovli.ai.enabled=true") << true;
    QTest::newRow("0 is not ours") << QByteArray("tovli.ai.enabled=0") << true;
    QTest::newRow("no is not ours") << QByteArray("tovli.ai.enabled=no") << true;
    QTest::newRow("False is not ours") << QByteArray("tovli.ai.enabled=False") << true;
    QTest::newRow("empty") << QByteArray("tovli.ai.enabled=") << true;
    // QSettings reads an unquoted comma in an INI value as a list separator, so this arrives as
    // two strings and not as the text "false".
    QTest::newRow("a list") << QByteArray("tovli.ai.enabled=false, false") << true;
    QTest::newRow("absent") << QByteArray("other=1") << true;
}

void TestAIConfig::enabledFromStoredText()
{
    QFETCH(QByteArray, line);
    // Closed before the file is written by hand and opened again afterwards, so that the new
    // object parses this text and the old one cannot write over it.
    m_settings.reset();
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // QSettings exposes keys of the [General] section without a group prefix, so the line is found
    // under its bare name.
    file.write("[General]\n" + line + "\n");
    file.close();
    m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    QTEST(makeConfig()->isEnabled(), "expected");
}

void TestAIConfig::preferencesAcrossProcesses()
{
    // No settings object of this process stays open on the file while the child writes it.
    m_settings.reset();
    QCOMPARE(runChild({ QStringLiteral("write"), m_path, QStringLiteral("false"),
                 QStringLiteral(" gemini-2.5-pro ") }),
        QString());
    QCOMPARE(runChild({ QStringLiteral("read"), m_path }),
        QStringLiteral("enabled=false\nmodel=gemini-2.5-pro\n"));
    {
        // This process reads what the other wrote, and the other reads what this one writes.
        QSettings settings(m_path, QSettings::IniFormat);
        AIConfig config(&settings, m_secrets.get());
        QCOMPARE(config.isEnabled(), false);
        QCOMPARE(config.model(), QStringLiteral("gemini-2.5-pro"));
        // Reaches the file at the latest when "settings" is destroyed at the end of this block,
        // which is before the next child starts.
        config.setEnabled(true);
    }
    QCOMPARE(runChild({ QStringLiteral("read"), m_path }),
        QStringLiteral("enabled=true\nmodel=gemini-2.5-pro\n"));
    // An empty model removes the entry that the earlier write left, so the read below reports the
    // default name.
    QCOMPARE(runChild({ QStringLiteral("write"), m_path, QStringLiteral("false"), QString() }),
        QString());
    QCOMPARE(runChild({ QStringLiteral("read"), m_path }),
        QStringLiteral("enabled=false\nmodel=gemini-3.1-flash-lite\n"));
}

void TestAIConfig::wellFormedKeys_data()
{
    // A character put inside a key, and whether the key is still one to send.
    QTest::addColumn<QString>("inner");
    QTest::addColumn<bool>("wellFormed");
    QTest::newRow("nothing") << QString() << true;
    QTest::newRow("dash and underscore") << QStringLiteral("-_") << true;
    // Visible characters past the first plane are characters like any other.
    QTest::newRow("U+1F511") << codePoint(0x1F511) << true;
    QTest::newRow("U+20000") << codePoint(0x20000) << true;
    QTest::newRow("U+10FFFD") << codePoint(0x10FFFD) << true;
    // Blanks, breaks, controls and invisible format characters, in every plane.
    for (const char32_t c :
        { 0x0000, 0x0009, 0x000A, 0x000D, 0x001B, 0x0020, 0x007F, 0x0085, 0x00A0, 0x00AD, 0x061C,
            0x180E, 0x200B, 0x200E, 0x2028, 0x2029, 0x202E, 0x2066, 0x3000, 0xFEFF, 0x110BD,
            0x1BCA0, 0x1BCA3, 0x1D173, 0x1D17A, 0xE0001, 0xE0020, 0xE0041, 0xE007F })
        QTest::addRow("U+%04X", unsigned(c)) << codePoint(c) << false;
    // Half a surrogate pair is no character at all.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) << false;
    QTest::newRow("lone low surrogate") << QString(QChar(0xDD11)) << false;
    QTest::newRow("pair reversed") << (QString(QChar(0xDD11)) + QChar(0xD83D)) << false;
    // The second and third units form a valid pair, which leaves the first without a partner. A
    // check that merely looks for a low surrogate somewhere later would miss this.
    QTest::newRow("two high surrogates, then a low one")
        << (QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDD11)) << false;
}

void TestAIConfig::wellFormedKeys()
{
    QFETCH(QString, inner);
    QFETCH(bool, wellFormed);
    const QString key = QStringLiteral("AIzaSy") + inner + QStringLiteral("Q0x");
    QCOMPARE(AIConfig::isWellFormedKey(key), wellFormed);
    // Blanks around the key are trimmed; what lies at its ends is checked like the rest.
    QCOMPARE(
        AIConfig::isWellFormedKey(QStringLiteral(" \t") + key + QStringLiteral("\n ")), wellFormed);
    // An inner text made only of blanks would be trimmed away at either end and leave a good key,
    // so those rows are tested in the middle only. U+200B is not trimmed, so it has to be refused
    // at the ends as well.
    if (!inner.trimmed().isEmpty()) {
        QCOMPARE(AIConfig::isWellFormedKey(inner + key), wellFormed);
        QCOMPARE(AIConfig::isWellFormedKey(key + inner), wellFormed);
    }
}

TOVLI_TEST(TestAIConfig)
#include "tst_AIConfig.moc"
