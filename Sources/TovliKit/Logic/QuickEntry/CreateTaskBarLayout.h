#pragma once

#include <QList>
#include <QUuid>

#include <optional>

// The quick-entry bar's layout rules as pure functions of what its hidden measurements report,
// so that the one-line/stacked switch and the field's height can be tested without a widget.
namespace CreateTaskBarLayout {

// Line height before the one-line text has been measured.
inline constexpr qreal fallbackLineHeight = 17;
inline constexpr int maxLines = 6;
inline constexpr qreal maxWidth = 405;

// The width the text is measured at: what the bar leaves beside the chips, never below 60.
qreal measuringWidth(qreal barOuterWidth, qreal pickerWidth);

// The height the field is laid out at: at least one line, at most six lines.
qreal fieldDisplayHeight(qreal fieldHeight, qreal singleLineHeight);

// The arrangement after a new measurement: stacked when the text needs more than one line
// plus a point; `current` until a line has been measured.
bool isMultiline(qreal contentTextHeight, qreal singleLineHeight, bool current);

// The list menu's arrow keys: the entry `step` away from `chosen` in `optionIds`, clamped to
// the first and last entries (no wrap-around). A chosen id that is not among the entries
// counts as the first. `optionIds` is never empty (the no-list entry is always there).
std::optional<QUuid> moveSelection(
    const QList<std::optional<QUuid>>& optionIds, const std::optional<QUuid>& chosen, int step);

} // namespace CreateTaskBarLayout
