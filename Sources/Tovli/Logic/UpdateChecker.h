#pragma once

#include "UpdateCheckResult.h"

#include <QObject>

#include <functional>

// Asks whether a newer version exists. Each check answers exactly once, later, on the main
// thread; several checks may run at a time.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const UpdateCheckResult& result)>;

    using QObject::QObject;

    virtual void check(Handler done) = 0;
};
