#pragma once

#include "TaskSuggestionController.h"

#include <QPointer>
#include <QWidget>

// What the quick-entry bar shows instead of asking the service about the key: after the
// service said that the key is not valid (the organiser has stopped asking until the key or
// the model is changed in its settings), or while the key holds a blank or a control character
// and is never sent.
class KeyCheckPill : public QWidget
{
    Q_OBJECT

public:
    // Follows the controller's key notice; the controller is not owned.
    explicit KeyCheckPill(const TaskSuggestionController* controller, QWidget* parent = nullptr);

    static QString message() { return QStringLiteral("API Key 无效或已过期，请在 AI 设置中检查"); }
    static QString malformedMessage()
    {
        return QStringLiteral("API Key 含空格或控制字符，请在 AI 设置中检查");
    }
    // The text shown for a notice (the rejection's for none, so the pill never reads empty).
    static QString message(TaskSuggestionController::KeyNotice notice);
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<const TaskSuggestionController> m_controller;
};
