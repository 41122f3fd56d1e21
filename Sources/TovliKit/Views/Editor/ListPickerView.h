#pragma once

#include <QColor>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <optional>

// The list popover's content: one row per list, then the "无" row; the chosen row has a
// filled swatch and a checkmark.
class ListPickerView : public QWidget
{
    Q_OBJECT

public:
    struct Row {
        std::optional<QUuid> id;
        QString name;
        QColor colour;
        bool chosen = false;
    };

    explicit ListPickerView(const QList<Row>& rows, QWidget* parent = nullptr);

    const QList<Row>& rows() const { return m_rows; }
    QRect rowRect(int index) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void picked(const std::optional<QUuid>& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QList<Row> m_rows;
};
