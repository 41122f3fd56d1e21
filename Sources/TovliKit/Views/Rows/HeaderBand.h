#pragma once

#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

// The frosted band behind a column's header while rows scroll under it: the window's glass
// fill, opaque over the header and fading out over 24 points below it. It fades in and out
// over 0.15 s and never takes the pointer, so rows under its fading part stay clickable.
class HeaderBand : public QWidget
{
    Q_OBJECT

public:
    static constexpr double overhang = 24;
    static constexpr int fadeMilliseconds = 150;

    explicit HeaderBand(QWidget* parent = nullptr);

    // The height of the opaque part; the widget is that plus the overhang.
    void setChromeHeight(int height);
    void setShown(bool shown);
    bool shown() const { return m_shown; }
    double currentOpacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& picture();

    int m_chromeHeight = 0;
    bool m_shown = false;
    double m_opacity = 0;
    QVariantAnimation m_fade;
    QImage m_picture;
    QRgb m_pictureWindow = 0;
};
