#include "TestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

std::vector<TestRegistry::Entry>& TestRegistry::entries()
{
    static std::vector<Entry> list;
    return list;
}

// Usage: tst_Area [ClassName] [qtest options…]. A first argument that names a registered
// class runs only that class.
int main(int argc, char** argv)
{
    // Each test process gets a home and runtime folder of its own: CTest runs classes in
    // parallel, and shared preferences or sockets would let them disturb each other.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tovli-test-XXXXXX"));
    if (home.isValid()) {
        qputenv("HOME", QFile::encodeName(home.path()));
        const QString runtime = home.path() + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(
            runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    // Keep preferences and data folders away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tovli"));
    QApplication::setApplicationName(QStringLiteral("TovliTests"));

    QStringList args = app.arguments();
    QString only;
    if (args.size() > 1 && !args.at(1).startsWith(QLatin1Char('-'))) {
        for (const auto& entry : TestRegistry::entries()) {
            if (args.at(1) == QLatin1String(entry.name)) {
                only = args.takeAt(1);
                break;
            }
        }
    }

    int failed = 0;
    int ran = 0;
    for (const auto& entry : TestRegistry::entries()) {
        if (!only.isEmpty() && only != QLatin1String(entry.name))
            continue;
        auto object = entry.make();
        failed += QTest::qExec(object.get(), args) != 0 ? 1 : 0;
        ++ran;
    }
    std::printf("%d test classes run, %d failed\n", ran, failed);
    return failed == 0 ? 0 : 1;
}
