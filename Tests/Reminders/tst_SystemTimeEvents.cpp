#include "SystemTimeEvents.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// Points `link` at `target` the way zone tools do: `replace` makes the new link beside it and
// renames it over the old one, otherwise the old one is removed first.
bool pointLink(const QString& link, const QString& target, bool replace)
{
    if (!replace) {
        QFile::remove(link);
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData())
            == 0;
    }
    const QString fresh = link + QStringLiteral(".new");
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(fresh).constData())
        == 0
        && ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()) == 0;
}

// Whether a watch on `folder` can start: the inotify instances and watches are limited per
// user, and a parallel run of many tests may take them all.
bool inotifyHasRoom(const QString& folder)
{
    const int fd = ::inotify_init1(IN_CLOEXEC);
    if (fd < 0)
        return errno != EMFILE && errno != ENFILE;
    const bool watched
        = ::inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_CREATE) >= 0;
    const int error = errno;
    ::close(fd);
    return watched || error != ENOSPC;
}

} // namespace

class TestSystemTimeEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changedZoneLinkIsAZoneChange_data();
    void changedZoneLinkIsAZoneChange();
};

void TestSystemTimeEvents::changedZoneLinkIsAZoneChange_data()
{
    QTest::addColumn<QString>("setZone");
    QTest::newRow("link renamed over the old one") << QStringLiteral("rename link");
    QTest::newRow("link removed and made again") << QStringLiteral("remake link");
    QTest::newRow("plain file rewritten") << QStringLiteral("rewrite file");
    QTest::newRow("plain file, then links") << QStringLiteral("file to link");
}

// Setting the machine's zone swaps the zone link and leaves every zone file as it is; a link
// that is a plain copy is rewritten instead. Each of two changes in a row is seen.
void TestSystemTimeEvents::changedZoneLinkIsAZoneChange()
{
    QFETCH(QString, setZone);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("zoneinfo/Asia")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("zoneinfo/Europe")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("etc")));
    const QString berlin = dir.filePath(QStringLiteral("zoneinfo/Europe/Berlin"));
    const QString shanghai = dir.filePath(QStringLiteral("zoneinfo/Asia/Shanghai"));
    QVERIFY(writeFile(berlin, QByteArray("TZif berlin")));
    QVERIFY(writeFile(shanghai, QByteArray("TZif shanghai, longer")));
    const QString link = dir.filePath(QStringLiteral("etc/localtime"));
    const bool plainFirst
        = setZone == QLatin1String("rewrite file") || setZone == QLatin1String("file to link");
    QVERIFY(
        plainFirst ? writeFile(link, QByteArray("TZif berlin")) : pointLink(link, berlin, false));

    if (!inotifyHasRoom(dir.filePath(QStringLiteral("etc"))))
        QSKIP("no inotify instance or watch left for this user");
    SystemTimeEvents events(QDBusConnection(QStringLiteral("none")), link);
    QSignalSpy changed(&events, &SystemTimeEvents::timeZoneChanged);
    const QStringList zones { shanghai, berlin };
    for (int step = 0; step < zones.size(); ++step) {
        const QString& zone = zones.at(step);
        if (setZone == QLatin1String("rewrite file")) {
            QFile source(zone);
            QVERIFY(source.open(QIODevice::ReadOnly));
            QVERIFY(writeFile(link, source.readAll()));
        } else {
            QVERIFY(pointLink(link, zone, setZone != QLatin1String("remake link")));
        }
        QTRY_COMPARE(changed.count(), step + 1);
    }
}

TOVLI_TEST(TestSystemTimeEvents)
#include "tst_SystemTimeEvents.moc"
