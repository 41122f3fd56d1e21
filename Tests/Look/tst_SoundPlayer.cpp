/*
 * Checks how sounds map to file names, when the player loads or drops a file, and where a play
 * request goes. The loading tests give a player its own temporary folder and change the files in
 * it between calls to play(), then read isLoaded() or the player's QSoundEffect children. Decoding
 * finishes in the background, so tests that depend on its outcome wait with a timeout. The sink
 * tests look at the process-wide current sink, so no recording sink may outlive its test.
 */
#include "RecordingSoundSink.h"
#include "SoundPlayer.h"
#include "TestRegistry.h"

#include <QFile>
#include <QRegularExpression>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>

namespace {

// QFile::copy does not overwrite, so this returns false if the target exists. Callers wrap it in
// QVERIFY to stop their own test on failure.
bool copyResource(AppSound sound, const QString& folder)
{
    const QString name = AppSoundInfo::rawValue(sound) + QStringLiteral(".wav");
    return QFile::copy(QStringLiteral(":/tovli/sounds/") + name, folder + u'/' + name);
}

// The file is closed when the function returns, so its bytes are on disk before a player opens it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestSoundPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Stays first because Qt Test runs the slots in the order they are declared.
    void withoutAudioOutputNothingLoads();
    void rawValues_data();
    void rawValues();
    void resourcesAreShortWavFiles();
    void missingFileIsLookedForAgain();
    void unreadableFileIsNotKept();
    void disabledLoadsNothing();
    void playGoesThroughTheInstalledSink();
};

// The raw value is also the sound file's base name, and it often differs from the case name:
// create is stored as "button". The last four rows must find nothing, so matching is exact, with
// no folding of case or trimming of ".wav".
void TestSoundPlayer::rawValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<std::optional<AppSound>>("sound");

    QTest::newRow("create") << QStringLiteral("button") << std::optional(AppSound::create);
    QTest::newRow("complete") << QStringLiteral("toggle_on") << std::optional(AppSound::complete);
    QTest::newRow("uncomplete") << QStringLiteral("toggle_off")
                                << std::optional(AppSound::uncomplete);
    QTest::newRow("celebration") << QStringLiteral("celebration")
                                 << std::optional(AppSound::celebration);
    QTest::newRow("move") << QStringLiteral("swipe") << std::optional(AppSound::move);
    QTest::newRow("case matters") << QStringLiteral("Button") << std::optional<AppSound>();
    QTest::newRow("the case name is no raw value")
        << QStringLiteral("create") << std::optional<AppSound>();
    QTest::newRow("file name") << QStringLiteral("swipe.wav") << std::optional<AppSound>();
    QTest::newRow("empty") << QString() << std::optional<AppSound>();
}

void TestSoundPlayer::rawValues()
{
    QFETCH(QString, raw);
    QFETCH(std::optional<AppSound>, sound);
    QCOMPARE(AppSoundInfo::fromRawValue(raw), sound);
    // The way back is checked just for strings that name a sound, since the others have no value
    // to convert.
    if (sound)
        QCOMPARE(AppSoundInfo::rawValue(*sound), raw);
}

void TestSoundPlayer::resourcesAreShortWavFiles()
{
    for (AppSound sound : AppSoundInfo::allCases) {
        QFile file(QStringLiteral(":/tovli/sounds/") + AppSoundInfo::rawValue(sound)
            + QStringLiteral(".wav"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("RIFF"));
        // A RIFF file starts with a 4-byte tag and a 4-byte length, so the form type sits at bytes
        // 8 to 11.
        QCOMPARE(bytes.mid(8, 4), QByteArray("WAVE"));
        // 44.1 kHz, 16-bit mono: under a second is under 88,200 bytes of samples.
        QVERIFY2(bytes.size() < 88200 + 44, qPrintable(file.fileName()));
    }
}

void TestSoundPlayer::missingFileIsLookedForAgain()
{
    QTemporaryDir folder;
    SoundPlayer player(folder.path(), SoundPlayer::OutputCheck::skip);
    player.play(AppSound::move);
    QVERIFY(!player.isLoaded(AppSound::move));

    // The same player is used before and after the copy, so a player that remembered the first
    // miss would fail.
    QVERIFY(copyResource(AppSound::move, folder.path()));
    player.play(AppSound::move);
    QVERIFY(player.isLoaded(AppSound::move));
    // Files are loaded one sound at a time, when played: asking for one must not bring in another.
    QVERIFY(!player.isLoaded(AppSound::create));
}

void TestSoundPlayer::unreadableFileIsNotKept()
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/toggle_on.wav");
    writeFile(path, QByteArray("this is not a sound file, only some words"));
    SoundPlayer player(folder.path(), SoundPlayer::OutputCheck::skip);
    player.play(AppSound::complete);
    // Decoding runs in the background; the failed player is dropped once it reports.
    // Under a loaded machine the decoder thread can take longer than QTRY's default 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(!player.isLoaded(AppSound::complete), 20000);

    // The bad file has to go first, or the copy would fail on the existing name.
    QFile::remove(path);
    QVERIFY(copyResource(AppSound::complete, folder.path()));
    player.play(AppSound::complete);
    // Expected straight after play(), while decoding may still be going on; the effect's own
    // status is awaited below.
    QVERIFY(player.isLoaded(AppSound::complete));
    // The failed player may still be waiting for deletion; the new one is the last child.
    const auto effects = player.findChildren<QSoundEffect*>(Qt::FindDirectChildrenOnly);
    QVERIFY(!effects.isEmpty());
    QSoundEffect* effect = effects.constLast();
    // Waits for either outcome, Ready or Error, so a decoding failure shows up in the next
    // comparison instead of as a timeout.
    QTRY_VERIFY_WITH_TIMEOUT(
        effect->status() != QSoundEffect::Loading && effect->status() != QSoundEffect::Null, 20000);
    QCOMPARE(effect->status(), QSoundEffect::Ready);
    // Kept: a second play reuses the same player instead of reading the file again.
    QTRY_COMPARE_WITH_TIMEOUT(player.findChildren<QSoundEffect*>().size(), 1, 20000);
    // With the count settled at one, an extra effect made by this call would show in the next
    // line.
    player.play(AppSound::complete);
    QCOMPARE(player.findChildren<QSoundEffect*>().size(), 1);
    QVERIFY(player.isLoaded(AppSound::complete));
}

void TestSoundPlayer::disabledLoadsNothing()
{
    QTemporaryDir folder;
    // The file is in place, so if nothing loads, the switch is the reason and not a missing sound.
    QVERIFY(copyResource(AppSound::create, folder.path()));
    SoundPlayer player(folder.path(), SoundPlayer::OutputCheck::skip);
    QVERIFY(player.enabled());
    player.setEnabled(false);
    player.play(AppSound::create);
    QVERIFY(!player.isLoaded(AppSound::create));
}

void TestSoundPlayer::playGoesThroughTheInstalledSink()
{
    // Constructing the sink is what installs it; nothing below hands it over. It records the
    // sounds in the order they were played.
    RecordingSoundSink sink;
    AppSoundInfo::play(AppSound::celebration);
    AppSoundInfo::play(AppSound::move);
    QCOMPARE(sink.played(), (QList<AppSound> { AppSound::celebration, AppSound::move }));
    QCOMPARE(&SoundSink::current(), static_cast<SoundSink*>(&sink));
}

void TestSoundPlayer::withoutAudioOutputNothingLoads()
{
    // Run before anything else touches the audio backend in this process; whatever this
    // machine has, playing must neither fail nor print a warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // Built without a folder or the skip flag, unlike the players in the other tests, so it takes
    // the default path through the output check.
    SoundPlayer player;
    for (AppSound sound : AppSoundInfo::allCases)
        player.play(sound);
    // With no other sink installed, requests go to the shared player. The cast gives both sides
    // the same pointer type, which QCOMPARE needs.
    QCOMPARE(&SoundSink::current(), static_cast<SoundSink*>(&SoundPlayer::shared()));
}

TOVLI_TEST(TestSoundPlayer)
#include "tst_SoundPlayer.moc"
