/*
 * Stores board preferences through one QSettings object on an INI file and reads them back through
 * another, then feeds hand-written INI lines to the same reader to pin down which stored text
 * counts as true. Both tests work in a temporary folder that disappears with the test, so the
 * user's own settings are never touched.
 */
#include "BoardPreferences.h"
#include "TestRegistry.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestBoardPreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBackWhatItWrote();
    void compactRowsFromStoredText_data();
    void compactRowsFromStoredText();
};

void TestBoardPreferences::readsBackWhatItWrote()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("prefs.ini"));
    {
        // The inner braces matter: QSettings writes pending changes when it is destroyed, so the
        // file is complete before it is opened again below.
        QSettings settings(path, QSettings::IniFormat);
        BoardPreferences preferences(settings);
        QCOMPARE(preferences.compactRows(), false);
        QCOMPARE(preferences.storedListIdRaw(), QString());
        preferences.setCompactRows(true);
        preferences.setStoredListIdRaw(QStringLiteral("6F1C1D3A-0B7E-4E8A-9C55-2D7F3B1A9E40"));
    }
    // A fresh reader sees only the INI text.
    QSettings settings(path, QSettings::IniFormat);
    BoardPreferences preferences(settings);
    QCOMPARE(preferences.compactRows(), true);
    QCOMPARE(preferences.storedListIdRaw(), QStringLiteral("6F1C1D3A-0B7E-4E8A-9C55-2D7F3B1A9E40"));
    preferences.setCompactRows(false);
    // The first QSettings is still alive here. Objects on the same path in one process share their
    // state, so the change shows without a sync().
    QSettings again(path, QSettings::IniFormat);
    QCOMPARE(BoardPreferences(again).compactRows(), false);
}

void TestBoardPreferences::compactRowsFromStoredText_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true") << QByteArray("tovli.compactRows=true") << true;
    QTest::newRow("false") << QByteArray("tovli.compactRows=false") << false;
    // QVariant::toBool() would turn both "yes" and "2" into true, so these two rows fail if the
    // reader falls back to that plain conversion.
    QTest::newRow("yes is not ours") << QByteArray("tovli.compactRows=yes") << false;
    QTest::newRow("a number is not ours") << QByteArray("tovli.compactRows=2") << false;
    QTest::newRow("empty") << QByteArray("tovli.compactRows=") << false;
    QTest::newRow("absent") << QByteArray("other=1") << false;
}

void TestBoardPreferences::compactRowsFromStoredText()
{
    QFETCH(QByteArray, line);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("prefs.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // QSettings reads keys that have no group from [General], so the line has to stand under that
    // header. The file is closed before it is read so that no bytes stay in QFile's buffer.
    file.write("[General]\n" + line + "\n");
    file.close();
    QSettings settings(path, QSettings::IniFormat);
    QTEST(BoardPreferences(settings).compactRows(), "expected");
}

TOVLI_TEST(TestBoardPreferences)
#include "tst_BoardPreferences.moc"
