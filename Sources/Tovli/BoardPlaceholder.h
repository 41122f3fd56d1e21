#pragma once

#include <QWidget>

class ModelContext;

// Stands in for the board's content until the board view exists: one line saying so, on
// the board's background.
class BoardPlaceholder : public QWidget
{
    Q_OBJECT

public:
    explicit BoardPlaceholder(QWidget* parent = nullptr);
};
