#pragma once

#include <QString>
#include <QVariantMap>

class QWidget;

// The critical alert shown when saving the store fails: what happened, what to do, and the
// store's own error text.
namespace SaveFailureAlert {

inline const QString messageText = QStringLiteral("任务保存失败");
inline const QString buttonText = QStringLiteral("好");

// The explanation, an empty line and the "error" text of a tovliSaveFailed post
// ("未知错误" when it has none).
QString informativeText(const QVariantMap& userInfo);

// Shows the alert modally over `parent` and returns when the user dismisses it.
void present(QWidget* parent, const QString& informativeText);

} // namespace SaveFailureAlert
