#include "AIConfig.h"
#include "QtKeychainSecretStore.h"
#include "TestRegistry.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

// The keyring item where no Secret Service answers: no session bus at all, or (under the CTest
// entry AIKeyringAbsent) a private bus on which nothing owns the service's name. Nothing may
// hang, and the key may land in no file.
class TestKeychainNoService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keyStaysInMemory();
};

void TestKeychainNoService::initTestCase()
{
    // Never the user's own session: a bus address that leads nowhere, unless the CTest entry
    // gave this run a bare private bus.
    if (qEnvironmentVariable("TOVLI_PRIVATE_BUS") != QLatin1String("1"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + qgetenv("HOME") + "/no-bus-here");
}

void TestKeychainNoService::keyStaysInMemory()
{
    const QString home = qEnvironmentVariable("HOME");
    QSettings settings(home + QStringLiteral("/Tovli.conf"), QSettings::IniFormat);
    QtKeychainSecretStore secrets(QStringLiteral(TOVLI_BUNDLE_ID));
    QElapsedTimer elapsed;
    elapsed.start();
    AIConfig config(&settings, &secrets);
    QSignalSpy loaded(&config, &AIConfig::keyLoaded);
    QVERIFY(loaded.wait(15000));
    qInfo("the keyring read ended after %lld ms", static_cast<long long>(elapsed.elapsed()));
    QCOMPARE(config.apiKey(), QString());
    QCOMPARE(config.isKeyringAvailable(), false);

    const QByteArray secret = "AIza-no-keyring-7f3c9e";
    config.setApiKey(QString::fromLatin1(secret));
    QCOMPARE(config.apiKey(), QString::fromLatin1(secret));
    QCOMPARE(config.isActive(), true);
    QTRY_VERIFY_WITH_TIMEOUT(config.isKeyringIdle(), 15000);
    config.setModel(QStringLiteral("gemini-x"));
    settings.sync();

    QDirIterator files(
        home, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    int checked = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            ++checked;
            QVERIFY2(!file.readAll().contains(secret), qPrintable(file.fileName()));
        }
    }
    QVERIFY(checked >= 1);
}

TOVLI_TEST(TestKeychainNoService)
#include "tst_KeychainNoService.moc"
