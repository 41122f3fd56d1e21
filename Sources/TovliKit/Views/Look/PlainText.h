#pragma once

#include <QString>

class QLabel;

// Text from the user or another device (titles, notes, list names) is shown as it is typed:
// never read as markup, never as a menu mnemonic.
namespace PlainText {

// A tool tip that shows `text` literally (Qt reads tool tips that look like HTML as HTML).
QString toolTip(const QString& text);
// A menu or button entry that shows every "&" instead of taking it as a shortcut marker.
QString menuText(const QString& text);
// Puts `text` into the label as plain text.
void setLabelText(QLabel* label, const QString& text);

} // namespace PlainText
