/*
 * Computes the text width, field height, stacking and next menu entry from the arguments alone.
 */
#include "CreateTaskBarLayout.h"

#include <algorithm>

namespace CreateTaskBarLayout {

qreal measuringWidth(qreal barOuterWidth, qreal pickerWidth)
{
    // 20 and 9 are the field's own insets, 10 the gap to the chips.
    return std::max<qreal>(60, barOuterWidth - 20 - 9 - pickerWidth - 10);
}

qreal fieldDisplayHeight(qreal fieldHeight, qreal singleLineHeight)
{
    const qreal line = singleLineHeight > 0 ? singleLineHeight : fallbackLineHeight;
    // With a line of 17, a field of 200 is cut to 102.
    return std::min(std::max(fieldHeight, line), maxLines * line);
}

bool isMultiline(qreal contentTextHeight, qreal singleLineHeight, bool current)
{
    if (singleLineHeight <= 0)
        return current;
    // With a line of 17, a text of 18 stays on one line and 18.5 stacks.
    return contentTextHeight > singleLineHeight + 1;
}

std::optional<QUuid> moveSelection(
    const QList<std::optional<QUuid>>& optionIds, const std::optional<QUuid>& chosen, int step)
{
    if (optionIds.isEmpty())
        return chosen;
    const qsizetype found = optionIds.indexOf(chosen);
    // An unknown id stands at index 0 before the step, so a step of 1 lands on the second entry.
    const qsizetype current = found < 0 ? 0 : found;
    const qsizetype next = std::clamp<qsizetype>(current + step, 0, optionIds.size() - 1);
    return optionIds.at(next);
}

} // namespace CreateTaskBarLayout
