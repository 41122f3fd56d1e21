/*
 * Saves keys through one run of the config and reads them back through another started on the same
 * folder, so the comparisons cover what was stored, not what is held in memory. A run must be
 * settled before the next one starts, or the read could overtake the write. Both tests end by
 * saving an empty key, so either can follow the other.
 */
#include "AIConfig.h"
#include "KeychainRun.h"
#include "KeychainStore.h"
#include "TestRegistry.h"

#include <QTemporaryDir>
#include <QTest>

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
    QTemporaryDir m_folder;
};

void TestKeychainSecretService::initTestCase()
{
    if (qEnvironmentVariable("TOVLI_SECRET_SERVICE") != QLatin1String("1"))
        QSKIP("needs a Secret Service on a private bus: run the CTest entry AIKeyring");
}

void TestKeychainSecretService::keyRoundTrip()
{
    auto config = KeychainRun::start(m_folder);
    QVERIFY(config->isKeyLoaded());
    QVERIFY(config->isKeyringAvailable());
    QCOMPARE(config->apiKey(), QString());

    // Spaces at both ends and a character outside ASCII must come back unchanged.
    config->setApiKey(QStringLiteral(" key-一 "));
    QVERIFY(config.settled());
    QVERIFY(config->isKeyringAvailable());
    QCOMPARE(KeychainRun::start(m_folder)->apiKey(), QStringLiteral(" key-一 "));

    // A second save replaces the item in place.
    config = KeychainRun::start(m_folder);
    config->setApiKey(QStringLiteral("key-2"));
    QVERIFY(config.settled());
    config = KeychainRun::start(m_folder);
    QCOMPARE(config->apiKey(), QStringLiteral("key-2"));
    QVERIFY(config->isKeyringAvailable());

    // Clearing must not look like a failure: the next run reads an empty key and still finds the
    // keyring available.
    config->setApiKey(QString());
    QVERIFY(config.settled());
    config = KeychainRun::start(m_folder);
    QVERIFY(config->isKeyLoaded());
    QCOMPARE(config->apiKey(), QString());
    QVERIFY(config->isKeyringAvailable());
}

void TestKeychainSecretService::typingIsWrittenAsTheLastValue()
{
    auto config = KeychainRun::start(m_folder);
    QString typed;
    for (const QChar c : QStringLiteral("AIzaSyExample")) {
        // Nothing waits between the 13 saves, "A" to the full text; a late shorter one, such as
        // "AIzaSyExampl", must not win.
        typed += c;
        config->setApiKey(typed);
    }
    QVERIFY(config.settled());
    QCOMPARE(KeychainRun::start(m_folder)->apiKey(), QStringLiteral("AIzaSyExample"));
    config->setApiKey(QString());
    QVERIFY(config.settled());
}

TOVLI_TEST(TestKeychainSecretService)
#include "tst_KeychainSecretService.moc"
