#include "AIConfig.h"
#include "KeychainRun.h"
#include "TestRegistry.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kService = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
// gnome-keyring's own calls for creating and unlocking a collection without a prompt.
const QString kMasterInterface
    = QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface");
const QByteArray kPassword = "tovli-test-login";

// A Secret Service secret: session, parameters, value, content type.
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Secret& secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Secret& secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Secret)

// The keyring item against a real Secret Service that runs but cannot store: gnome-keyring on a
// private session bus (started by keyring-session.sh) with nothing to prompt for a password, so
// a login keyring can neither be created nor unlocked by the program. The test itself puts the
// keyring into each state and out of it again, through gnome-keyring's prompt-free calls.
class TestKeychainLockedService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void refusedSaveIsNotKept_data();
    void refusedSaveIsNotKept();

private:
    // The replies' error text, empty when the call went through.
    static QString call(QDBusMessage message, QList<QVariant>* reply = nullptr);
    QString openSession();
    // The collection behind the "default" alias, where new items go: "/" when there is none.
    QString readDefault(QString* path);
    QString createDefault();
    QString unlock(const QString& path);
    QString lock(const QString& path);
    QString remove(const QString& path);
    Secret password() const { return { m_session, {}, kPassword, QStringLiteral("text/plain") }; }

    QTemporaryDir m_folder;
    QDBusObjectPath m_session;
};

void TestKeychainLockedService::initTestCase()
{
    if (qEnvironmentVariable("TOVLI_SECRET_SERVICE_LOCKED") != QLatin1String("1"))
        QSKIP("needs gnome-keyring on a private bus, with no login keyring: run the CTest entry "
              "AIKeyring");
    qDBusRegisterMetaType<Secret>();
    const QString error = openSession();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

QString TestKeychainLockedService::call(QDBusMessage message, QList<QVariant>* reply)
{
    const QDBusMessage answer = QDBusConnection::sessionBus().call(message, QDBus::Block, 15000);
    if (answer.type() == QDBusMessage::ErrorMessage)
        return message.member() + QStringLiteral(": ") + answer.errorMessage();
    if (reply)
        *reply = answer.arguments();
    return QString();
}

QString TestKeychainLockedService::openSession()
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, kServicePath, kServiceInterface, QStringLiteral("OpenSession"));
    message << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
    QList<QVariant> reply;
    const QString error = call(message, &reply);
    if (error.isEmpty())
        m_session = reply.value(1).value<QDBusObjectPath>();
    return error;
}

QString TestKeychainLockedService::readDefault(QString* path)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, kServicePath, kServiceInterface, QStringLiteral("ReadAlias"));
    message << QStringLiteral("default");
    QList<QVariant> reply;
    const QString error = call(message, &reply);
    *path = reply.value(0).value<QDBusObjectPath>().path();
    return error;
}

QString TestKeychainLockedService::createDefault()
{
    QDBusMessage create = QDBusMessage::createMethodCall(
        kService, kServicePath, kMasterInterface, QStringLiteral("CreateWithMasterPassword"));
    create << QVariantMap {
        { QStringLiteral("org.freedesktop.Secret.Collection.Label"), QStringLiteral("Login") }
    } << QVariant::fromValue(password());
    QList<QVariant> reply;
    if (const QString error = call(create, &reply); !error.isEmpty())
        return error;
    QDBusMessage alias = QDBusMessage::createMethodCall(
        kService, kServicePath, kServiceInterface, QStringLiteral("SetAlias"));
    alias << QStringLiteral("default") << reply.value(0);
    return call(alias);
}

QString TestKeychainLockedService::unlock(const QString& path)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, kServicePath, kMasterInterface, QStringLiteral("UnlockWithMasterPassword"));
    message << QVariant::fromValue(QDBusObjectPath(path)) << QVariant::fromValue(password());
    return call(message);
}

QString TestKeychainLockedService::lock(const QString& path)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, kServicePath, kServiceInterface, QStringLiteral("Lock"));
    message << QVariant::fromValue(QList<QDBusObjectPath> { QDBusObjectPath(path) });
    return call(message);
}

QString TestKeychainLockedService::remove(const QString& path)
{
    return call(QDBusMessage::createMethodCall(kService, path,
        QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Delete")));
}

void TestKeychainLockedService::refusedSaveIsNotKept_data()
{
    QTest::addColumn<bool>("locked");
    // What a session without a prompter meets: a first login with no keyring to write into,
    // and a keyring that stayed locked.
    QTest::newRow("no login keyring") << false;
    QTest::newRow("login keyring locked") << true;
}

void TestKeychainLockedService::refusedSaveIsNotKept()
{
    QFETCH(bool, locked);
    QString keyring;
    QString error = readDefault(&keyring);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const bool exists = keyring != QLatin1String("/");
    if (locked) {
        if (!exists) {
            error = createDefault();
            QVERIFY2(error.isEmpty(), qPrintable(error));
            error = readDefault(&keyring);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        error = lock(keyring);
    } else if (exists) {
        error = remove(keyring);
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));

    auto run = KeychainRun::start(m_folder);
    QVERIFY(run->isKeyLoaded());
    QCOMPARE(run->apiKey(), QString());
    const QByteArray refused = "AIza-refused-4d2a";
    run->setApiKey(QString::fromLatin1(refused));
    QVERIFY(run.settled());
    QCOMPARE(run->isKeyringAvailable(), false);
    // Kept for this run, in memory only.
    QCOMPARE(run->apiKey(), QString::fromLatin1(refused));
    QCOMPARE(KeychainRun::start(m_folder)->apiKey(), QString());

    // Once the keyring can take it, the next save is taken and the warning goes.
    error = locked ? unlock(keyring) : createDefault();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    run->setApiKey(QStringLiteral("AIza-taken-一"));
    QVERIFY(run.settled());
    QCOMPARE(run->isKeyringAvailable(), true);
    QCOMPARE(KeychainRun::start(m_folder)->apiKey(), QStringLiteral("AIza-taken-一"));

    // Never any other place: no file in the throw-away home holds the refused key.
    QDirIterator files(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
        QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            QVERIFY2(!file.readAll().contains(refused), qPrintable(file.fileName()));
    }
    run->setApiKey(QString());
    QVERIFY(run.settled());
}

TOVLI_TEST(TestKeychainLockedService)
#include "tst_KeychainLockedService.moc"
