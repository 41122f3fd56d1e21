// Writes or reads the organiser's preferences in the INI file named on the command line, so
// that a test can check what a later run reads back.
//   tovli_ai_prefs_child write <file> <true|false> <model>
//   tovli_ai_prefs_child read <file>        prints "enabled=<true|false>" and "model=<text>"
#include "AIConfig.h"
#include "SecretStore.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>

namespace {

// The child never touches a keyring.
class NoSecrets final : public SecretStore
{
public:
    void read(const QString&, ReadDone) override { }
    void write(const QString&, const QString&, Done) override { }
    void remove(const QString&, Done) override { }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    QSettings settings(args.at(2), QSettings::IniFormat);
    NoSecrets secrets;
    AIConfig config(&settings, &secrets);
    if (args.at(1) == QLatin1String("write") && args.size() == 5) {
        config.setEnabled(args.at(3) == QLatin1String("true"));
        config.setModel(args.at(4));
        return 0;
    }
    if (args.at(1) == QLatin1String("read")) {
        std::printf("enabled=%s\nmodel=%s\n", config.isEnabled() ? "true" : "false",
            qPrintable(config.model()));
        return 0;
    }
    return 2;
}
