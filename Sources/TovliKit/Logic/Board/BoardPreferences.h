#pragma once

#include <QString>

class QSettings;

// The board's two persisted preferences. The INI backend hands every value back as text,
// so a value counts only when it reads back as what this class writes.
class BoardPreferences
{
public:
    static inline const QString selectedListIdKey = QStringLiteral("tovli.selectedListId");
    static inline const QString compactRowsKey = QStringLiteral("tovli.compactRows");

    // Not owned; must outlive this object.
    explicit BoardPreferences(QSettings& settings);

    // The selected list's id as UUID text; empty for all lists (also when never written).
    QString storedListIdRaw() const;
    void setStoredListIdRaw(const QString& text);

    // False unless a true value was written.
    bool compactRows() const;
    void setCompactRows(bool compact);

private:
    QSettings& m_settings;
};
