#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

// A popover window anchored to a control: shown below it and centred on it, flipped above it
// when the screen has no room below, closed by a click outside or Escape. Only one is open at
// a time, except that a popover opened from inside another (a palette from its editor) stacks
// on it.
class AnchoredPopover : public QWidget
{
    Q_OBJECT

public:
    explicit AnchoredPopover(QWidget* parent = nullptr);
    ~AnchoredPopover() override;

    // Takes ownership of the content; a previous content is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    void popUp(QWidget* anchor);
    QWidget* anchor() const { return m_anchor; }
    // True when the last popUp() had to place the popover above its anchor.
    bool isFlipped() const { return m_flipped; }

    // Where a popover of `size` goes for an anchor at `anchor` (global pixels) on a screen of
    // `available` pixels: its visible box `gap` below the anchor, centred, kept on the screen
    // horizontally; above the anchor when below has no room and above has more.
    struct Placement {
        QRect frame;
        bool flipped = false;
    };
    static Placement place(const QRect& anchor, const QSize& size, const QRect& available, int gap);

    static AnchoredPopover* current();

Q_SIGNALS:
    // Hidden, for whatever reason.
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* m_content = nullptr;
    QPointer<QWidget> m_anchor;
    // The open popover this one was opened from, current again once this one hides.
    QPointer<AnchoredPopover> m_outer;
    bool m_flipped = false;
};
