#pragma once

#include <QString>
#include <QWidget>

// A list's mark: its colour as an outlined swatch (faded when `dimmed`), its name as the tool
// tip. Given the list's stored colour text and name; the owner passes new ones on a change.
class CategoryBadge : public QWidget
{
    Q_OBJECT

public:
    CategoryBadge(QString colorHex, QString name, bool dimmed, QWidget* parent = nullptr);

    void setCategory(const QString& colorHex, const QString& name);
    bool dimmed() const { return m_dimmed; }
    void setDimmed(bool dimmed);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_colorHex;
    QString m_name;
    bool m_dimmed;
};
