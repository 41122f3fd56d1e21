/*
 * Drives the text field with synthetic key, input method and clipboard events and checks what its
 * owner would notice: signals, text, height and drawing. The events go straight to the view
 * through sendEvent(), so no focus or real keyboard is needed. The key table covers which keys
 * submit, break the line or escape under the two settings. The other cases cover Ctrl+Return, text
 * set during a composition, height reports and pasting.
 */
#include "GrowingTextView.h"
#include "TestRegistry.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

class TestGrowingTextView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyMatrix_data();
    void keyMatrix();
    void ctrlReturnIsLeftToTheWindow();
    void compositionHoldsOwnerTextAndPlaceholder();
    void heightFollowsTheText();
    void pastesPlainText();
};

void TestGrowingTextView::keyMatrix_data()
{
    QTest::addColumn<bool>("allowsNewlines");
    QTest::addColumn<bool>("submitOnReturn");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("submits");
    QTest::addColumn<int>("escapes");
    QTest::addColumn<QString>("text");

    // The cursor stands between the two letters when the key arrives, so a line break shows up as
    // "a\nb" and any other outcome leaves "ab".
    const QString none = QStringLiteral("ab");
    const QString broken = QStringLiteral("a\nb");
    struct Case {
        const char* name;
        bool allows, submit;
        int key;
        bool shift;
        int submits, escapes;
        QString text;
    };
    // The rows add up to this: without newlines, Return and Enter submit whatever Shift or
    // submitOnReturn say. With newlines, they submit only if submitOnReturn is set and Shift is
    // up, and break the line otherwise. Escape is reported in each mode, with or without Shift,
    // and leaves the text alone.
    const Case cases[] = {
        { "single line, Return", false, false, Qt::Key_Return, false, 1, 0, none },
        { "single line, Shift+Return", false, false, Qt::Key_Return, true, 1, 0, none },
        { "single line, Enter", false, false, Qt::Key_Enter, false, 1, 0, none },
        { "single line submitting, Shift+Return", false, true, Qt::Key_Return, true, 1, 0, none },
        { "single line, Escape", false, false, Qt::Key_Escape, false, 0, 1, none },
        { "lines submitting, Return", true, true, Qt::Key_Return, false, 1, 0, none },
        { "lines submitting, Enter", true, true, Qt::Key_Enter, false, 1, 0, none },
        { "lines submitting, Shift+Return", true, true, Qt::Key_Return, true, 0, 0, broken },
        { "lines submitting, Shift+Enter", true, true, Qt::Key_Enter, true, 0, 0, broken },
        { "lines submitting, Escape", true, true, Qt::Key_Escape, false, 0, 1, none },
        { "lines, Return", true, false, Qt::Key_Return, false, 0, 0, broken },
        { "lines, Shift+Return", true, false, Qt::Key_Return, true, 0, 0, broken },
        { "lines, Enter", true, false, Qt::Key_Enter, false, 0, 0, broken },
        { "lines, Shift+Escape", true, false, Qt::Key_Escape, true, 0, 1, none },
    };
    for (const Case& c : cases) {
        QTest::newRow(c.name) << c.allows << c.submit << c.key << c.shift << c.submits << c.escapes
                              << c.text;
    }
}

void TestGrowingTextView::keyMatrix()
{
    QFETCH(bool, allowsNewlines);
    QFETCH(bool, submitOnReturn);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(int, submits);
    QFETCH(int, escapes);
    QFETCH(QString, text);

    GrowingTextView view;
    view.setAllowsNewlines(allowsNewlines);
    view.setSubmitOnReturn(submitOnReturn);
    view.setText(QStringLiteral("ab"));
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(1);
    view.setTextCursor(cursor);
    // The spies are attached after the set-up, so they count only what the key press causes.
    QSignalSpy submitted(&view, &GrowingTextView::submitted);
    QSignalSpy escaped(&view, &GrowingTextView::escapePressed);
    QSignalSpy edited(&view, &GrowingTextView::textEdited);

    QKeyEvent press(QEvent::KeyPress, key, shift ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(&view, &press);

    QVERIFY(press.isAccepted());
    QCOMPARE(submitted.count(), submits);
    QCOMPARE(escaped.count(), escapes);
    QCOMPARE(view.text(), text);
    // Qt's own Shift+Return would have inserted U+2028.
    QVERIFY(!view.document()->toRawText().contains(QChar::LineSeparator));
    // A key that submits or escapes must not be reported as an edit; a line break is exactly one
    // edit.
    QCOMPARE(edited.count(), text == QStringLiteral("ab") ? 0 : 1);
}

void TestGrowingTextView::ctrlReturnIsLeftToTheWindow()
{
    GrowingTextView view;
    view.setAllowsNewlines(true);
    QSignalSpy submitted(&view, &GrowingTextView::submitted);
    for (int key : { Qt::Key_Return, Qt::Key_Enter }) {
        // Qt sends ShortcutOverride before the key press to ask whether the focused widget wants
        // the key for itself. Accepting it would keep a window shortcut on Ctrl+Return from
        // firing.
        QKeyEvent override(QEvent::ShortcutOverride, key, Qt::ControlModifier);
        QApplication::sendEvent(&view, &override);
        QVERIFY(!override.isAccepted());
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(&view, &press);
    }
    QCOMPARE(view.text(), QString());
    QCOMPARE(submitted.count(), 0);

    // Escape, by contrast, is the field's before any window shortcut sees it.
    QKeyEvent escape(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&view, &escape);
    QVERIFY(escape.isAccepted());
}

void TestGrowingTextView::compositionHoldsOwnerTextAndPlaceholder()
{
    GrowingTextView view;
    view.setPlaceholder(QStringLiteral("接下来要做什么？"));
    view.resize(200, 40);

    // Preedit text is shown in the field but is not part of the document, so text() stays empty
    // while isComposing() is true.
    QInputMethodEvent preedit(QStringLiteral("jie"), {});
    QApplication::sendEvent(&view, &preedit);
    QVERIFY(view.isComposing());
    // Replacing the text now would break the composition, so the owner's text is not taken over.
    // It does not turn up after the commit either: the field then holds only the committed
    // character.
    view.setText(QStringLiteral("from the owner"));
    QCOMPARE(view.text(), QString());

    // Nothing of the placeholder's ink is drawn while the preedit text shows.
    const QImage composing = view.viewport()->grab().toImage();
    // A commit string with an empty preedit ends the composition.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("接"));
    QApplication::sendEvent(&view, &commit);
    QVERIFY(!view.isComposing());
    QCOMPARE(view.text(), QStringLiteral("接"));
    view.setText(QString());
    QCOMPARE(view.text(), QString());
    const QImage placeholder = view.viewport()->grab().toImage();
    // An event with neither preedit nor commit text starts no composition, so the placeholder must
    // stay and the picture must not change.
    QInputMethodEvent again(QString(), {});
    QApplication::sendEvent(&view, &again);
    QVERIFY(composing != placeholder);
    QCOMPARE(view.viewport()->grab().toImage(), placeholder);
}

void TestGrowingTextView::heightFollowsTheText()
{
    GrowingTextView view;
    view.setFontPixelSize(14);
    view.setAllowsNewlines(true);
    view.resize(200, 40);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy heights(&view, &GrowingTextView::heightChanged);
    view.setText(QStringLiteral("one"));
    const qreal one = view.textHeight();
    QVERIFY(one > 10);
    view.setText(QStringLiteral("one\ntwo\nthree"));
    // The factor is below 3 to leave room for rounding and for any fixed margin that does not grow
    // with the lines. The three words are short enough for the width of 200 not to wrap.
    QVERIFY(view.textHeight() > 2.5 * one);
    QVERIFY(!heights.isEmpty());
    // The signal carries the new height, and the last one sent must agree with what textHeight()
    // answers now.
    QCOMPARE(heights.last().at(0).toReal(), view.textHeight());
    // An echo of the same text writes nothing.
    const int reports = int(heights.count());
    view.setText(QStringLiteral("one\ntwo\nthree"));
    QCOMPARE(heights.count(), reports);
}

void TestGrowingTextView::pastesPlainText()
{
    GrowingTextView view;
    auto* data = new QMimeData;
    // Both formats are offered, as a browser would do, so the field has a choice and must take the
    // plain one. The clipboard takes ownership of the data.
    data->setHtml(QStringLiteral("<b>bold</b> <i>text</i>"));
    data->setText(QStringLiteral("bold text"));
    QApplication::clipboard()->setMimeData(data);
    view.paste();
    QCOMPARE(view.text(), QStringLiteral("bold text"));
    QTextCursor cursor(view.document());
    // charFormat() describes the character before the cursor, here the "b" that was bold in the
    // HTML.
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().fontWeight(), view.font().weight());
    QVERIFY(!cursor.charFormat().fontItalic());
}

TOVLI_TEST(TestGrowingTextView)
#include "tst_GrowingTextView.moc"
