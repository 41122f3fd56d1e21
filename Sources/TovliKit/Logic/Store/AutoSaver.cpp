#include "AutoSaver.h"

#include "ModelContext.h"
#include "TovliPersistence.h"

#include <QCoreApplication>

AutoSaver::AutoSaver(ModelContext* context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { saveNow(timerAction); });
    if (context)
        connect(context, &ModelContext::objectsChanged, this, &AutoSaver::contextChanged);
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { saveNow(quitAction); });
}

void AutoSaver::contextChanged()
{
    // Counted from the first unsaved change: later changes do not push the save back.
    if (m_context && m_context->hasChanges() && !m_timer.isActive())
        m_timer.start(delayMs);
}

bool AutoSaver::saveNow(const QString& action)
{
    m_timer.stop();
    if (!m_context)
        return true;
    // Nothing runs after the quit's save, not even the retry's timer.
    const bool saved = TovliPersistence::save(*m_context, action,
        action == quitAction ? TovliPersistence::NextTry::none
                             : TovliPersistence::NextTry::scheduled);
    // Without this the changes would wait for the next edit, which may never come.
    if (!saved && m_context->hasChanges())
        m_timer.start(retryDelayMs);
    return saved;
}
