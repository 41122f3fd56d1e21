/*
 * Builds the user's message from the error's kind, adding the payload only for service and network
 * failures.
 */
#include "AIError.h"

QString AIError::errorDescription() const
{
    switch (m_kind) {
    case Kind::apiError:
        return QStringLiteral("接口错误：") + m_payload;
    case Kind::networkError:
        return QStringLiteral("网络错误：") + m_payload;
    case Kind::noAPIKey:
        return QStringLiteral("未设置 API Key，请在设置中填写。");
    case Kind::invalidResponse:
        return QStringLiteral("无法解析 AI 返回结果，请重试。");
    case Kind::malformedAPIKey:
        return QStringLiteral("API Key 中含有空格或控制字符，请在设置中重新填写。");
    }
    // With no default label above, compilers can warn when a new kind lacks its message.
    return {};
}
