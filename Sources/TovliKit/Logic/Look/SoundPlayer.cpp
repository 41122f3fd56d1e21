#include "SoundPlayer.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include <unistd.h>

namespace {

QUrl urlFor(const QString& path, int attempt)
{
    // QSoundEffect takes URLs; a resource path ":/x" becomes "qrc:/x".
    QUrl url
        = path.startsWith(u':') ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path);
    // Qt Multimedia keeps decoded samples by URL, failed ones too; a retry needs a URL of its own
    // or it waits on the old failure for ever.
    if (attempt > 0)
        url.setQuery(QStringLiteral("attempt=") + QString::number(attempt));
    return url;
}

// Qt Multimedia reaches the sound server through the PulseAudio protocol (PipeWire serves it
// too). With no server its first use prints connection warnings, so look for the socket first.
bool soundServerReachable()
{
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        return true;
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStringLiteral("/run/user/") + QString::number(::getuid());
    return QFileInfo::exists(runtime + QStringLiteral("/pulse/native"))
        || QFileInfo::exists(QStringLiteral("/run/pulse/native"));
}

} // namespace

SoundPlayer::SoundPlayer(QString folder, OutputCheck outputCheck, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_outputCheck(outputCheck)
{ }

SoundPlayer::~SoundPlayer() = default;

SoundPlayer& SoundPlayer::shared()
{
    // Parented to the application so the players go before the audio backend does.
    static QPointer<SoundPlayer> instance;
    if (!instance)
        instance = new SoundPlayer(
            QStringLiteral(":/tovli/sounds"), OutputCheck::probe, QCoreApplication::instance());
    return *instance;
}

void SoundPlayer::play(AppSound sound)
{
    if (!m_enabled)
        return;
    // A machine without an audio output stays quiet, and loads nothing it could not play.
    if (!outputAvailable())
        return;
    QSoundEffect* effect = player(AppSoundInfo::rawValue(sound));
    if (!effect)
        return;
    // Restart rather than layer a sound over itself.
    if (effect->isPlaying())
        effect->stop();
    effect->play();
}

bool SoundPlayer::outputAvailable()
{
    if (m_outputCheck == OutputCheck::skip)
        return true;
    if (!m_serverReachable)
        m_serverReachable = soundServerReachable();
    // The device list follows plugging and unplugging, so it is asked every time.
    return *m_serverReachable && !QMediaDevices::defaultAudioOutput().isNull();
}

bool SoundPlayer::isLoaded(AppSound sound) const
{
    return m_players.count(AppSoundInfo::rawValue(sound)) != 0;
}

QSoundEffect* SoundPlayer::player(const QString& name)
{
    if (const auto found = m_players.find(name); found != m_players.end())
        return found->second;
    const QString path = m_folder + u'/' + name + QStringLiteral(".wav");
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto* effect = new QSoundEffect(this);
    // Decoding happens in the background; a file that turns out unreadable is dropped so the
    // next play looks for it again.
    connect(effect, &QSoundEffect::statusChanged, this, [this, name, effect] {
        if (effect->status() == QSoundEffect::Error)
            forget(name, effect);
    });
    effect->setSource(urlFor(path, m_failures[name]));
    m_players.emplace(name, effect);
    return effect;
}

void SoundPlayer::forget(const QString& name, QSoundEffect* effect)
{
    // Only the player that failed: a late signal must not drop a newer one.
    const auto found = m_players.find(name);
    if (found == m_players.end() || found->second != effect)
        return;
    ++m_failures[name];
    found->second->deleteLater();
    m_players.erase(found);
}
