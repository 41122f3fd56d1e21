#pragma once

#include <QWidget>

// What the quick-entry bar shows after the service said that the API key is not valid: the
// organiser has stopped asking until the key or the model is changed in its settings.
class KeyCheckPill : public QWidget
{
    Q_OBJECT

public:
    explicit KeyCheckPill(QWidget* parent = nullptr);

    static QString message() { return QStringLiteral("API Key 无效或已过期，请在 AI 设置中检查"); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
