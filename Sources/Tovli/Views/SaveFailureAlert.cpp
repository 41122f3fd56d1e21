/*
 * Turns the details of a failed save into an explanation and shows it in the shared critical
 * alert.
 */
#include "SaveFailureAlert.h"

#include "CriticalAlert.h"

namespace SaveFailureAlert {

QString informativeText(const QVariantMap& userInfo)
{
    // Only a value held as a QString is used. A missing key gives an invalid QVariant, which takes
    // the fallback.
    const QVariant error = userInfo.value(QStringLiteral("error"));
    const QString errorText
        = error.typeId() == QMetaType::QString ? error.toString() : QStringLiteral("未知错误");
    return QStringLiteral(
               "刚才的改动没能写入本地数据库，目前只存在于内存中。请截图此错误，然后重启 "
               "Tovli（改动可能丢失，但能避免继续丢更多）。")
        + QStringLiteral("\n\n") + errorText;
}

void present(QWidget* parent, const QString& text)
{
    CriticalAlert::run(parent, messageText, text, buttonText);
}

} // namespace SaveFailureAlert
