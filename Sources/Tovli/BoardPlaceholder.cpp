/*
 * Nests two layouts: the outer one stretches the glass background to the widget's edges without
 * margins, and the inner one centres a single label on it; Qt's parent ownership frees them all.
 */
#include "BoardPlaceholder.h"

#include "GlassWindowBackground.h"
#include "TovliFont.h"

#include <QLabel>
#include <QVBoxLayout>

BoardPlaceholder::BoardPlaceholder(QWidget* parent)
    : QWidget(parent)
{
    auto* background = new GlassWindowBackground(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    auto* layout = new QVBoxLayout(background);
    auto* label = new QLabel(QStringLiteral("看板尚未构建"), background);
    label->setObjectName(QStringLiteral("boardPlaceholder"));
    label->setFont(TovliFont::header(QFont::Medium));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
