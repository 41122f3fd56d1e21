/*
 * Saves API keys through AIConfig and reads them back from a real keyring. Each call of start()
 * imitates a new launch of the program over the same settings file, so a key it returns must have
 * come from storage and not from memory. Writes are asynchronous: after setApiKey() a test waits
 * in settled() before it starts the next run.
 */
#include "AIConfig.h"
#include "KeychainStore.h"
#include "QtKeychainSecretStore.h"
#include "TestRegistry.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The keyring item against a real Secret Service (gnome-keyring on a private session bus,
// started by keyring-session.sh).
class TestKeychainSecretService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keyRoundTrip();
    void typingIsWrittenAsTheLastValue();

private:
    // One run of the program: its own settings, keyring store and config.
    struct Run {
        // Destroyed in reverse order, so the config goes before the settings and the store whose
        // raw pointers it was given.
        std::unique_ptr<QSettings> settings;
        std::unique_ptr<QtKeychainSecretStore> secrets;
        std::unique_ptr<AIConfig> config;
        AIConfig* operator->() const { return config.get(); }
    };
    // A fresh run that has waited for the key's read.
    Run start();
    static bool settled(const Run& run);

    QTemporaryDir m_folder;
};

void TestKeychainSecretService::initTestCase()
{
    // A skip in initTestCase() skips the whole class, so an ordinary run does not touch the user's
    // keyring.
    if (qEnvironmentVariable("TOVLI_SECRET_SERVICE") != QLatin1String("1"))
        QSKIP("needs a Secret Service on a private bus: run the CTest entry AIKeyring");
}

TestKeychainSecretService::Run TestKeychainSecretService::start()
{
    Run run;
    run.settings = std::make_unique<QSettings>(
        m_folder.filePath(QStringLiteral("Tovli.conf")), QSettings::IniFormat);
    run.secrets = std::make_unique<QtKeychainSecretStore>(QStringLiteral(TOVLI_BUNDLE_ID));
    run.config = std::make_unique<AIConfig>(run.settings.get(), run.secrets.get());
    QSignalSpy loaded(run.config.get(), &AIConfig::keyLoaded);
    // If the read has already ended, no signal would follow and the wait would last the full 15
    // seconds.
    if (!run->isKeyLoaded())
        loaded.wait(15000);
    return run;
}

bool TestKeychainSecretService::settled(const Run& run)
{
    if (run->isKeyringIdle())
        return true;
    QSignalSpy idle(run.config.get(), &AIConfig::keyringIdle);
    return idle.wait(15000) || run->isKeyringIdle();
}

void TestKeychainSecretService::keyRoundTrip()
{
    auto config = start();
    QVERIFY(config->isKeyLoaded());
    QVERIFY(config->isKeyringAvailable());
    QCOMPARE(config->apiKey(), QString());

    // Outer blanks and a non-ASCII character must come back unchanged; the key is stored as typed.
    config->setApiKey(QStringLiteral(" key-一 "));
    QVERIFY(settled(config));
    QVERIFY(config->isKeyringAvailable());
    QCOMPARE(start()->apiKey(), QStringLiteral(" key-一 "));

    // A second save replaces the item in place.
    config = start();
    config->setApiKey(QStringLiteral("key-2"));
    QVERIFY(settled(config));
    config = start();
    QCOMPARE(config->apiKey(), QStringLiteral("key-2"));
    QVERIFY(config->isKeyringAvailable());

    // Clearing the key must leave the next run loaded and the keyring available: an absent item is
    // not a failed keyring.
    config->setApiKey(QString());
    QVERIFY(settled(config));
    config = start();
    QVERIFY(config->isKeyLoaded());
    QCOMPARE(config->apiKey(), QString());
    QVERIFY(config->isKeyringAvailable());
}

void TestKeychainSecretService::typingIsWrittenAsTheLastValue()
{
    auto config = start();
    QString typed;
    // Thirteen saves are issued without waiting, one per prefix, and the full text must be what
    // remains.
    for (const QChar c : QStringLiteral("AIzaSyExample")) {
        typed += c;
        config->setApiKey(typed);
    }
    QVERIFY(settled(config));
    QCOMPARE(start()->apiKey(), QStringLiteral("AIzaSyExample"));
    // Empties the keyring again, since keyRoundTrip expects no key at its start.
    config->setApiKey(QString());
    QVERIFY(settled(config));
}

TOVLI_TEST(TestKeychainSecretService)
#include "tst_KeychainSecretService.moc"
