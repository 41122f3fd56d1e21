#pragma once

#include "HotKeyBackend.h"

// A desktop that offers no global shortcut: says so once, so the user knows to bind
// `tovli --toggle` in the desktop's own keyboard settings.
class NoHotKeyBackend final : public HotKeyBackend
{
    Q_OBJECT

public:
    explicit NoHotKeyBackend(QString platform, QObject* parent = nullptr);

    void registerHotKey(QKeyCombination key, quint32 hotKeyID) override;
    bool isRegistered() const override { return false; }

private:
    QString m_platform;
};
