#pragma once

#include <QPointer>
#include <QWidget>

// The top of a column: 44 points of space, then the title with the task count beside it and
// an optional accessory at the trailing end.
class ColumnHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr double topInset = 44;
    static constexpr double sidePadding = 18;
    static constexpr double titleCountSpacing = 5;
    static constexpr double accessoryHeight = 20;

    explicit ColumnHeader(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    // The count, or empty for none (an empty column shows no number).
    void setCount(const QString& count);
    QString count() const { return m_count; }
    // Placed at the trailing end, 20 points high; not owned beyond Qt's parenting.
    void setAccessory(QWidget* accessory);

    // The height of the header area (without the band's overhang).
    int chromeHeight() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeAccessory();

    QString m_title;
    QString m_count;
    QPointer<QWidget> m_accessory;
};
