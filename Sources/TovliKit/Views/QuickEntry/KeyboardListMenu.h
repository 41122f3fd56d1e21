#pragma once

#include "ListPickerView.h"

#include <QWidget>

// The quick-entry bar's list menu: the panel's list rows, driven from the keyboard as well.
// Up and Down report a step (the owner chooses at once and hands the rows back, so the check
// mark follows every key); Return, Escape and Ctrl+K ask to close. It takes the keyboard focus
// when it is shown and draws no focus ring.
class KeyboardListMenu : public QWidget
{
    Q_OBJECT

public:
    explicit KeyboardListMenu(QWidget* parent = nullptr);

    void setRows(const QList<ListPickerView::Row>& rows);
    ListPickerView* rowsView() const { return m_rows; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void stepped(int step);
    void closeRequested();
    void picked(const std::optional<QUuid>& id);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ListPickerView* m_rows = nullptr;
};
