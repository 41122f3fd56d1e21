/*
 * Paints two stacked panels into one image and fails only if that image cannot be saved, so no
 * pixel is judged here. render() calls drawPanel() once per appearance; drawPanel() works down its
 * area from icons to palette swatches to chips, keeping a running y, and hands each chip to
 * drawChip(). The appearance is passed down as an argument, so both looks come out of one run
 * whatever the desktop uses. The painter is shared and keeps its font and pen between helpers, so
 * code that draws text has to set both first.
 */
#include "CategoryPalette.h"
#include "CategorySwatch.h"
#include "Color.h"
#include "GlassWindowBackground.h"
#include "Radix.h"
#include "SymbolIcon.h"
#include "TestRegistry.h"
#include "TovliFont.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

// Renders every icon, the list palette and the meta chips' colour families in the light and
// the dark appearance onto one PNG, for a person to look at. Written to the working directory
// (or $TOVLI_CONTACT_SHEET).
class TestContactSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void render();
};

namespace {

// Sets Window and WindowText and leaves the other roles at their defaults, so painting code that
// reads another role would not follow the appearance.
QPalette paletteFor(Appearance appearance)
{
    QPalette palette;
    const bool dark = appearance == Appearance::dark;
    palette.setColor(QPalette::Window, dark ? QColor(0x2A, 0x2A, 0x2A) : QColor(0xEF, 0xEF, 0xEF));
    palette.setColor(
        QPalette::WindowText, dark ? QColor(0xEE, 0xEE, 0xEC) : QColor(0x21, 0x20, 0x1C));
    return palette;
}

// The colours are borrowed pointers to the constants that the Radix accessors return by reference,
// so they must outlive the chip. An empty icon marks a list chip, which gets a colour swatch in
// place of a symbol.
struct Chip {
    QString icon;
    QString text;
    const DynamicColor* ink;
    const DynamicColor* fill;
    const DynamicColor* rim;
};

// Sizes the chip from its text and draws from back to front: fill, rim, mark, text. hex matters to
// list chips alone; the others take their mark's colour from ink.
void drawChip(QPainter& p, QPointF at, const Chip& chip, Appearance appearance, const QString& hex)
{
    const QFont font = TovliFont::system(12);
    const QFontMetricsF metrics(font);
    const qreal iconSize = 11;
    const bool list = chip.icon.isEmpty();
    const qreal lead = list ? 10 : iconSize;
    // Padding, mark, gap, text, padding: an icon chip whose text is 50 wide comes to 7 + 11 + 4 +
    // 50 + 7 = 79.
    const QRectF body(at, QSizeF(7 + lead + 4 + metrics.horizontalAdvance(chip.text) + 7, 20));
    QPainterPath shape;
    shape.addRoundedRect(body, 6, 6);
    p.fillPath(shape, chip.fill->resolved(appearance));
    p.setPen(QPen(chip.rim->resolved(appearance), 0.5));
    // A stroke is centred on its path, so a 0.5 pen needs an inset of half that, 0.25, to stay
    // inside the fill. The radius shrinks by the same amount, from 6 to 5.75, to keep the corners
    // concentric.
    p.drawRoundedRect(body.adjusted(0.25, 0.25, -0.25, -0.25), 5.75, 5.75);
    const QRectF mark(body.left() + 7, body.center().y() - lead / 2, lead, lead);
    if (list)
        CategorySwatch::paint(p, mark, Color::fromHex(hex), false);
    else
        SymbolIcon::paint(p, mark, chip.icon, chip.ink->resolved(appearance));
    p.setFont(font);
    p.setPen(chip.ink->resolved(appearance));
    // The 400 is just room to the right, so rounding in the measured width cannot clip the text.
    // No mnemonic flag is passed, so an ampersand or a tag in the text is drawn as it stands.
    p.drawText(
        QRectF(mark.right() + 4, body.top(), 400, body.height()), Qt::AlignVCenter, chip.text);
}

void drawPanel(QPainter& p, const QRectF& area, Appearance appearance)
{
    const QPalette palette = paletteFor(appearance);
    GlassWindowBackground::paint(p, area, palette);
    const QColor ink = Radix::sand12().resolved(appearance);
    const QColor quiet = Radix::sand11().resolved(appearance);

    p.setFont(TovliFont::columnTitle());
    p.setPen(ink);
    p.drawText(area.topLeft() + QPointF(16, 26),
        appearance == Appearance::dark ? QStringLiteral("深色 dark")
                                       : QStringLiteral("浅色 light"));

    // Icons: each at 16 px 1×, its 2× rendering pixel for pixel, and 42 px as the empty state.
    const QStringList names = SymbolIcon::names();
    // Set before the loop because the elision below measures with the painter's current font.
    p.setFont(TovliFont::system(9));
    const int perRow = 6;
    // Six cells of 118 after a left margin of 16 end at 724, inside the 740 panel. Icon 7 lands in
    // column 1 of row 1, at (134, 104) from the panel's corner.
    const qreal cellW = 118, cellH = 64;
    for (int i = 0; i < names.size(); ++i) {
        const QPointF cell
            = area.topLeft() + QPointF(16 + (i % perRow) * cellW, 40 + (i / perRow) * cellH);
        SymbolIcon::paint(p, QRectF(cell, QSizeF(16, 16)), names[i], ink);
        QPixmap twice = SymbolIcon::pixmap(names[i], ink, 16, 2.0);
        // At a ratio of 2.0 the painter would shrink the pixmap back to 16. At 1.0 it covers 32,
        // from 24 to 56 in the cell, which leaves 6 before the large icon at 62.
        twice.setDevicePixelRatio(1.0);
        p.drawPixmap(cell + QPointF(24, 0), twice);
        SymbolIcon::paint(p, QRectF(cell + QPointF(62, 0), QSizeF(42, 42)), names[i], quiet);
        p.setPen(quiet);
        // Long names are elided so they do not run into the next cell.
        const QString label
            = QFontMetrics(p.font()).elidedText(names[i], Qt::ElideMiddle, int(cellW) - 8);
        p.drawText(QRectF(cell + QPointF(0, 44), QSizeF(cellW - 4, 14)), Qt::AlignLeft, label);
    }
    // Rounds the row count up so that a part-filled last row still gets its height: 13 icons give
    // (13 + 5) / 6 = 3 rows. The division must stay in integers and come before the
    // multiplication.
    qreal y = area.top() + 40 + ((names.size() + perRow - 1) / perRow) * cellH + 8;

    // The palette: filled 14, outlined 14 and 10, and the readable text on each colour.
    const QStringList& hexes = CategoryPalette::hexes();
    for (int i = 0; i < hexes.size(); ++i) {
        const qreal x = area.left() + 16 + i * 70;
        const QColor color = Color::fromHex(hexes[i]);
        CategorySwatch::paint(p, QRectF(x, y, 14, 14), color, true);
        CategorySwatch::paint(p, QRectF(x + 20, y, 14, 14), color, false);
        CategorySwatch::paint(p, QRectF(x + 40, y + 2, 10, 10), color, false);
        const QRectF tile(x, y + 22, 62, 22);
        QPainterPath shape;
        shape.addRoundedRect(tile, 6, 6);
        p.fillPath(shape, color);
        p.setFont(TovliFont::system(11, QFont::DemiBold));
        p.setPen(Color::readableText(hexes[i]));
        p.drawText(tile, Qt::AlignCenter, hexes[i]);
    }
    // The tiles end 44 below the old y, which leaves 16 of space above the chips.
    y += 60;

    // The five chip families.
    const Chip chips[] = {
        { QStringLiteral("alarm"), QStringLiteral("明天 09:05"), &Radix::amber11(),
            &Radix::amberA2(), &Radix::amberA4() },
        { QStringLiteral("alarm"), QStringLiteral("3月4日 18:30"), &Radix::red11(), &Radix::redA2(),
            &Radix::redA4() },
        { QStringLiteral("calendar"), QStringLiteral("今天"), &Radix::sand11(), &Radix::sandA2(),
            &Radix::sandA4() },
        { QStringLiteral("calendar"), QStringLiteral("3月4日"), &Radix::red11(), &Radix::redA2(),
            &Radix::redA4() },
        { QString(), QStringLiteral("工作 & <b>家</b>"), &Radix::sand11(), &Radix::sandA2(),
            &Radix::sandA4() },
    };
    qreal x = area.left() + 16;
    for (const Chip& chip : chips) {
        drawChip(p, QPointF(x, y), chip, appearance, QStringLiteral("46A758"));
        // A fixed step, not the chip's measured width: the five chips start at 16, 154, 292, 430
        // and 568, and a text that makes a chip wider than 138 would run into the next one.
        x += 138;
    }
}

} // namespace

void TestContactSheet::render()
{
    const QSize panel(740, 600);
    QImage sheet(panel.width(), panel.height() * 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is filled before anything is painted.
    sheet.fill(Qt::white);
    {
        // The inner block destroys the painter, which ends painting on the sheet before it is
        // saved.
        QPainter p(&sheet);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawPanel(p, QRectF(QPointF(0, 0), panel), Appearance::light);
        drawPanel(p, QRectF(QPointF(0, panel.height()), panel), Appearance::dark);
    }
    const QString path = qEnvironmentVariableIsSet("TOVLI_CONTACT_SHEET")
        ? qEnvironmentVariable("TOVLI_CONTACT_SHEET")
        : QDir::current().filePath(QStringLiteral("contact-sheet.png"));
    // No format is given, so Qt picks it from the file name's suffix; a path from the environment
    // needs a suffix Qt can write.
    QVERIFY2(sheet.save(path), qPrintable(path));
    qInfo("contact sheet: %s", qPrintable(path));
}

TOVLI_TEST(TestContactSheet)
#include "tst_ContactSheet.moc"
