#pragma once

#include "AIConfig.h"
#include "QtKeychainSecretStore.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

// One run of the program against the real keyring: its own settings, keyring store and config.
struct KeychainRun {
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<QtKeychainSecretStore> secrets;
    std::unique_ptr<AIConfig> config;
    AIConfig* operator->() const { return config.get(); }

    // A fresh run on the settings file in `folder`, that has waited for the key's read.
    static KeychainRun start(const QTemporaryDir& folder)
    {
        KeychainRun run;
        run.settings = std::make_unique<QSettings>(
            folder.filePath(QStringLiteral("Tovli.conf")), QSettings::IniFormat);
        run.secrets = std::make_unique<QtKeychainSecretStore>(QStringLiteral(TOVLI_BUNDLE_ID));
        run.config = std::make_unique<AIConfig>(run.settings.get(), run.secrets.get());
        QSignalSpy loaded(run.config.get(), &AIConfig::keyLoaded);
        if (!run->isKeyLoaded())
            loaded.wait(15000);
        return run;
    }

    // Whether the keyring has finished with every save sent to it, waiting for it if need be.
    bool settled() const
    {
        if (config->isKeyringIdle())
            return true;
        QSignalSpy idle(config.get(), &AIConfig::keyringIdle);
        return idle.wait(15000) || config->isKeyringIdle();
    }
};
