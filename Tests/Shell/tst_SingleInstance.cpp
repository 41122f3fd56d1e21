/*
 * Checks that a second start hands its command to the instance already running. One SingleInstance
 * listens and emits commandReceived; another, built with the same name, calls sendToRunning(),
 * whose result tells whether the command was delivered. The name is a path in a temporary folder
 * that init() makes anew, so listener and sender meet there and no test sees another's socket.
 * Where the bytes sent or the socket file itself matter, the tests use QLocalSocket or plain POSIX
 * calls instead.
 */
#include "BoardWindow.h"
#include "ShellFixture.h"
#include "SingleInstance.h"
#include "TestRegistry.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void secondLaunchShowsTheFirstBoard();
    void toggleReachesTheFirst();
    void onlyTheTwoWordsAreAccepted_data();
    void onlyTheTwoWordsAreAccepted();
    void secondListenerIsRefused();
    void leftoverSocketIsReplaced();
    void nothingRunningMeansNoDelivery();
    void anotherUsersListenerIsNotUs();

private:
    QString name() const { return m_dir->filePath(QStringLiteral("tovli.instance")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSingleInstance::init()
{
    // Replacing the pointer deletes the previous folder with any socket left in it. Qt Test calls
    // init() for each data row too, so rows are kept apart as well.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSingleInstance::secondLaunchShowsTheFirstBoard()
{
    ShellFixture shell;
    shell.launch();
    SingleInstance first(name());
    QVERIFY(first.listen());
    // The board is shown whatever the command is, so this test proves arrival only;
    // toggleReachesTheFirst() checks which word came.
    QObject::connect(&first, &SingleInstance::commandReceived, shell.delegate.get(),
        [&](SingleInstance::Command) { shell.delegate->showWindow(); });
    // Closed first, or the shown state expected at the end would hold without any delivery.
    QVERIFY(shell.delegate->window()->close());

    SingleInstance second(name());
    QVERIFY(second.sendToRunning(SingleInstance::Command::show));
    QTRY_COMPARE(shell.delegate->windowState(), BoardWindowState::shown);
}

void TestSingleInstance::toggleReachesTheFirst()
{
    SingleInstance first(name());
    QVERIFY(first.listen());
    QSignalSpy received(&first, &SingleInstance::commandReceived);
    QVERIFY(SingleInstance(name()).sendToRunning(SingleInstance::Command::toggle));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received[0][0].value<SingleInstance::Command>(), SingleInstance::Command::toggle);
}

void TestSingleInstance::onlyTheTwoWordsAreAccepted_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("other word") << QByteArray("quit\n");
    QTest::newRow("upper case") << QByteArray("SHOW\n");
    QTest::newRow("trailing text") << QByteArray("show now\n");
    QTest::newRow("no line end") << QByteArray("show");
    QTest::newRow("long") << QByteArray(4096, 'x');
    // A reader that searched for the word, or went on to the next line after a bad one, would
    // accept this row.
    QTest::newRow("two lines") << QByteArray("xshow\nshow\n");
}

void TestSingleInstance::onlyTheTwoWordsAreAccepted()
{
    QFETCH(QByteArray, message);
    SingleInstance first(name());
    QVERIFY(first.listen());
    QSignalSpy received(&first, &SingleInstance::commandReceived);
    QLocalSocket peer;
    peer.connectToServer(name());
    QVERIFY(peer.waitForConnected(1000));
    peer.write(message);
    QVERIFY(peer.waitForBytesWritten(1000));
    // The instance drops the peer either way, at once or after its time-out.
    QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QLocalSocket::UnconnectedState, 5000);
    // Looked at only after the drop: an earlier check could pass merely because the message had
    // not been read yet.
    QCOMPARE(received.size(), 0);
    // The exact form is accepted, so the rows above do not fail just because parse() turns
    // everything down.
    QCOMPARE(SingleInstance::parse("show\n"), std::optional(SingleInstance::Command::show));
}

void TestSingleInstance::secondListenerIsRefused()
{
    SingleInstance first(name());
    QVERIFY(first.listen());
    SingleInstance second(name());
    QVERIFY(!second.listen());
    // And the first still answers.
    QSignalSpy received(&first, &SingleInstance::commandReceived);
    QVERIFY(second.sendToRunning(SingleInstance::Command::show));
    QTRY_COMPARE(received.size(), 1);
}

void TestSingleInstance::leftoverSocketIsReplaced()
{
    // A crashed run leaves its socket file behind with nobody listening.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // bind() creates the file, listen() is not called and closing the descriptor does not remove
    // the file, so a connection is refused just as after a crash.
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(name()));
    QVERIFY(!SingleInstance(name()).sendToRunning(SingleInstance::Command::show, 200));
    // The new instance has to get past the existing file, on which a plain bind() would fail
    // because the address is in use.
    SingleInstance next(name());
    QVERIFY(next.listen());
    QSignalSpy received(&next, &SingleInstance::commandReceived);
    QVERIFY(SingleInstance(name()).sendToRunning(SingleInstance::Command::show));
    QTRY_COMPARE(received.size(), 1);
}

void TestSingleInstance::nothingRunningMeansNoDelivery()
{
    QVERIFY(!SingleInstance(name()).sendToRunning(SingleInstance::Command::show, 200));
    const QString fallback = SingleInstance::defaultServerName();
    QVERIFY(fallback.endsWith(QStringLiteral(".instance")));
}

void TestSingleInstance::anotherUsersListenerIsNotUs()
{
    // Only root may switch to another user id, as the child does below.
    if (::getuid() != 0)
        QSKIP("needs root to listen as another user");
    // A shared folder, as /tmp is when there is no private runtime folder.
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 01777) == 0);
    const QByteArray path = QFile::encodeName(name());
    // The child writes one byte here once its listen() has worked or failed, so the parent does
    // not connect too early.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Another user's program that took our name first and accepts anything.
        char done = 0;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // The user changes before bind(), so both the socket file and the listener belong to user
        // 65534. That user can create the file only because the folder was opened to everyone
        // above.
        if (::setuid(65534) == 0 && fd >= 0
            && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && ::listen(fd, 4) == 0)
            done = 1;
        [[maybe_unused]] const ssize_t told = ::write(ready[1], &done, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char listening = 0;
    // The parent has closed its own write end, so a child that dies without writing gives end of
    // file and got is 0, instead of a wait without end.
    const ssize_t got = ::read(ready[0], &listening, 1);
    ::close(ready[0]);
    // The result is kept and checked after the child is gone, since a failing QVERIFY returns at
    // once and would leave the child waiting in pause().
    const bool delivered = SingleInstance(name()).sendToRunning(SingleInstance::Command::show, 200);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Checked first, because delivery would also fail if the child had never listened.
    QVERIFY(got == 1 && listening == 1);
    QVERIFY(!delivered);
}

TOVLI_TEST(TestSingleInstance)
#include "tst_SingleInstance.moc"
