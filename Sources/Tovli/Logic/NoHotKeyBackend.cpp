/*
 * Answers a registration request with a warning that names the platform and does nothing else, so
 * activated() is never emitted from here.
 */
#include "NoHotKeyBackend.h"

#include <QDebug>

NoHotKeyBackend::NoHotKeyBackend(QString platform, QObject* parent)
    : HotKeyBackend(parent)
    , m_platform(std::move(platform))
{ }

void NoHotKeyBackend::registerHotKey(QKeyCombination, quint32)
{
    qWarning().noquote() << QStringLiteral(
        "[Tovli] no global hot key on platform \"%1\"; hotkey will not fire — bind a desktop "
        "shortcut to `tovli --toggle` or use the tray icon.")
                                .arg(m_platform);
}
