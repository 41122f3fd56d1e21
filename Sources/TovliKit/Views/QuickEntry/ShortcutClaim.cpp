/*
 * Settles whether a shortcut may hold its keys by looking through the window's other shortcuts at
 * the moment of the call. Nothing is watched, so the answer stands until enable() is called again.
 */
#include "ShortcutClaim.h"

#include <QShortcut>
#include <QWidget>

namespace {

QWidget* windowOf(const QShortcut* shortcut)
{
    auto* owner = qobject_cast<QWidget*>(shortcut->parent());
    return owner ? owner->window() : nullptr;
}

} // namespace

bool ShortcutClaim::isTakenElsewhere(const QShortcut* shortcut)
{
    QWidget* window = windowOf(shortcut);
    if (!window)
        return false;
    const QList<QKeySequence> mine = shortcut->keys();
    for (const QShortcut* other : window->findChildren<QShortcut*>()) {
        // Qt matches only enabled shortcuts of visible, enabled widgets.
        const auto* owner = qobject_cast<const QWidget*>(other->parent());
        // The search also reaches shortcuts inside child windows such as popovers; those are
        // skipped because their own window differs.
        if (other == shortcut || !other->isEnabled() || windowOf(other) != window || !owner
            || !owner->isVisible() || !owner->isEnabled())
            continue;
        for (const QKeySequence& key : other->keys()) {
            if (mine.contains(key))
                return true;
        }
    }
    return false;
}

void ShortcutClaim::enable(QShortcut* shortcut, bool wanted)
{
    shortcut->setEnabled(wanted && !isTakenElsewhere(shortcut));
}
