#pragma once

class QShortcut;

// Two enabled shortcuts with the same keys in one window fire neither (Qt reports them as
// ambiguous). The quick-entry bar, its suggestion card and the create/edit panel may share a
// window, so each of the first two enables its shortcut only while no other enabled shortcut
// of that window holds one of its keys.
namespace ShortcutClaim {

// True when another enabled shortcut of `shortcut`'s window has one of its keys.
bool isTakenElsewhere(const QShortcut* shortcut);

// Enables `shortcut` when its owner wants it and no one else in the window holds its keys.
void enable(QShortcut* shortcut, bool wanted);

} // namespace ShortcutClaim
