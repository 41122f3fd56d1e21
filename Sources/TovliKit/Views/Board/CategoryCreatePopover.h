#pragma once

#include <QString>
#include <QVariantAnimation>
#include <QWidget>

class AnchoredPopover;
class CategoryPaletteRow;
class QAbstractButton;
class QLineEdit;

// The content of the list strip's create popover: the name row (colour button and name
// field) over the "创建清单" button. It holds the draft; the strip decides what a request to
// create does with it.
class CategoryCreatePopover : public QWidget
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 240;
    static constexpr int padding = 14;
    static constexpr int spacing = 12;
    static constexpr int rowHeight = 33;

    explicit CategoryCreatePopover(QWidget* parent = nullptr);
    ~CategoryCreatePopover() override;

    // An empty name, the first palette colour, the palette closed.
    void reset();
    QString draftName() const;
    QString draftColor() const { return m_draftColor; }
    // The create button is enabled only for a name that is not blank.
    bool canCreate() const;

    void focusName();
    bool nameFocused() const;

    QLineEdit* nameField() const { return m_name; }
    QAbstractButton* colorButton() const { return m_colorButton; }
    QAbstractButton* createButton() const { return m_createButton; }
    AnchoredPopover* palettePopover() const { return m_palettePopover; }
    CategoryPaletteRow* paletteRow() const { return m_palette; }
    // The name row's fill opacity (0, 0.04 hovered, 0.06 while typing), as drawn now.
    double rowFillOpacity() const;

Q_SIGNALS:
    // Return in the name field or a click on the create button.
    void createRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateCreateButton();
    void updateRowFill();

    QLineEdit* m_name;
    QAbstractButton* m_colorButton;
    QAbstractButton* m_createButton;
    QWidget* m_nameRow;
    AnchoredPopover* m_palettePopover;
    CategoryPaletteRow* m_palette;
    QString m_draftColor;
    bool m_rowHovered = false;
    QVariantAnimation m_rowFill;
};
