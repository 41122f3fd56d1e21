/*
 * Spells each error kind as text. The switch has no default label, so compilers that check enum
 * switches can report a kind added without a name; a value outside the enum also ends up as
 * "other".
 */
#include "CloudError.h"

QString CloudError::kindName() const
{
    switch (kind) {
    case Kind::quotaExceeded:
        return QStringLiteral("quotaExceeded");
    case Kind::notAuthenticated:
        return QStringLiteral("notAuthenticated");
    case Kind::accountTemporarilyUnavailable:
        return QStringLiteral("accountTemporarilyUnavailable");
    case Kind::networkUnavailable:
        return QStringLiteral("networkUnavailable");
    case Kind::networkFailure:
        return QStringLiteral("networkFailure");
    case Kind::service:
        return QStringLiteral("service");
    case Kind::store:
        return QStringLiteral("store");
    case Kind::other:
        break;
    }
    return QStringLiteral("other");
}
