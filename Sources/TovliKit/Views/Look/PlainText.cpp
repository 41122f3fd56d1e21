#include "PlainText.h"

#include <QLabel>
#include <QTextDocument>

QString PlainText::toolTip(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Always rich text, with the user's text escaped: plain-looking text stays literal and
    // text that looks like markup is shown, not interpreted.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString PlainText::menuText(const QString& text)
{
    QString doubled = text;
    doubled.replace(u'&', QStringLiteral("&&"));
    return doubled;
}

void PlainText::setLabelText(QLabel* label, const QString& text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}
