#include "RichNoteEdit.h"
#include "RichTextDocument.h"
#include "TestRegistry.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

Q_DECLARE_METATYPE(RichText)

namespace {

RichText::Run run(const QString& text, const QString& formats = {},
    const std::optional<QString>& link = std::nullopt)
{
    RichText::Run result;
    result.text = text;
    result.bold = formats.contains(QLatin1Char('b'));
    result.italic = formats.contains(QLatin1Char('i'));
    result.underline = formats.contains(QLatin1Char('u'));
    result.strikethrough = formats.contains(QLatin1Char('s'));
    result.link = link;
    return result;
}

RichText text(std::initializer_list<RichText::Run> runs)
{
    RichText result;
    for (const RichText::Run& part : runs)
        result.append(part);
    return result;
}

// The editor's paste path, as a drop or Ctrl+V reaches it.
class PastingEdit : public RichNoteEdit
{
public:
    void paste(const QMimeData& source) { insertFromMimeData(&source); }
};

// Reports every open of one file by anyone, through inotify; the file is the test's own, so
// nobody else opens it.
class OpenWatch
{
public:
    explicit OpenWatch(const QString& path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
        if (!isWatching())
            m_error = errno;
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool isWatching() const { return m_fd >= 0 && m_watch >= 0; }
    // Why the watch failed, when it did: the inotify instances and watches are limited per
    // user, and a parallel run of many tests may take them all.
    int error() const { return m_error; }
    bool outOfInotify() const { return m_error == EMFILE || m_error == ENOSPC; }
    // Whether the file was opened since the watch began (the kernel queues the event when the
    // open happens, so nothing needs to be waited for).
    bool wasOpened() const
    {
        alignas(inotify_event) char buffer[4096];
        return ::read(m_fd, buffer, sizeof buffer) > 0;
    }

private:
    int m_fd;
    int m_watch = -1;
    int m_error = 0;
};

// Caps the process's address space a gigabyte above what it uses now, for the cap's life: an
// endless read (of /dev/zero) then fails in bounded memory instead of taking the machine.
class AddressSpaceCap
{
public:
    AddressSpaceCap()
    {
        getrlimit(RLIMIT_AS, &m_previous);
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return;
        const rlim_t used = rlim_t(statm.readAll().split(' ').value(0).toULongLong())
            * rlim_t(sysconf(_SC_PAGESIZE));
        rlimit capped = m_previous;
        capped.rlim_cur = std::min<rlim_t>(m_previous.rlim_max, used + (rlim_t(1) << 30));
        m_active = setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~AddressSpaceCap()
    {
        if (m_active)
            setrlimit(RLIMIT_AS, &m_previous);
    }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
    rlimit m_previous {};
    bool m_active = false;
};

} // namespace

// The note's runs through a text document and back, and what a paste may bring in.
class TestRichTextDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void emptyLinkIsNoLink_data();
    void emptyLinkIsNoLink();
    void pastedEmptyLinkIsNoLink_data();
    void pastedEmptyLinkIsNoLink();
    void pasteKeepsOnlyNoteFormats();
    void pasteLoadsNothingItNames_data();
    void pasteLoadsNothingItNames();
    void openableLinks_data();
    void openableLinks();
};

void TestRichTextDocument::roundTrip_data()
{
    QTest::addColumn<RichText>("note");
    QTest::newRow("plain") << RichText::plain(QStringLiteral("买牛奶"));
    QTest::newRow("bold") << text({ run("a "), run("粗体", "b"), run(" z") });
    QTest::newRow("italic") << text({ run("a "), run("斜体", "i") });
    QTest::newRow("underline") << text({ run("下划线", "u"), run(" z") });
    QTest::newRow("strike-through") << text({ run("删除线", "s") });
    QTest::newRow("link") << text({ run("见 "), run("文档", "", QStringLiteral("https://example.org/a?b=1")),
                                 run(" 末") });
    QTest::newRow("underlined link")
        << text({ run("链接", "u", QStringLiteral("mailto:me@example.org")) });
    QTest::newRow("all at once") << text({ run("全部", "bius", QStringLiteral("http://x.test")) });
    QTest::newRow("lines") << text({ run("第一行\n"), run("第二行", "b"), run("\n第三行") });
    QTest::newRow("formatted over lines") << text({ run("一\n二", "i") });
    QTest::newRow("empty") << RichText();
}

void TestRichTextDocument::roundTrip()
{
    QFETCH(RichText, note);
    QTextDocument document;
    RichTextDocument::write(note, document);
    QCOMPARE(document.toPlainText(), note.plainText());
    QCOMPARE(RichTextDocument::read(document), note);

    // Writing replaces what the document held.
    RichTextDocument::write(note, document);
    QCOMPARE(RichTextDocument::read(document), note);
}

void TestRichTextDocument::emptyLinkIsNoLink_data()
{
    // A stored note's runs, and the note they are.
    QTest::addColumn<QByteArray>("runs");
    QTest::addColumn<RichText>("note");
    QTest::newRow("empty link") << QByteArray(R"([{"text":"plain","link":""}])")
                                << RichText::plain(QStringLiteral("plain"));
    QTest::newRow("blank link") << QByteArray(R"([{"text":"plain","link":" "}])")
                                << RichText::plain(QStringLiteral("plain"));
    QTest::newRow("link of line breaks and tabs")
        << QByteArray(R"([{"text":"plain","link":"\t\r\n\u3000"}])")
        << RichText::plain(QStringLiteral("plain"));
    QTest::newRow("null link") << QByteArray(R"([{"text":"plain","link":null}])")
                               << RichText::plain(QStringLiteral("plain"));
    QTest::newRow("empty link, underlined")
        << QByteArray(R"([{"text":"下划线","link":"","underline":true}])")
        << text({ run("下划线", "u") });
    QTest::newRow("empty link, bold and struck")
        << QByteArray(R"([{"text":"粗","link":"","bold":true,"strikethrough":true}])")
        << text({ run("粗", "bs") });
    QTest::newRow("empty link between plain runs")
        << QByteArray(R"([{"text":"a "},{"text":"b","link":""},{"text":" c"}])")
        << RichText::plain(QStringLiteral("a b c"));
    QTest::newRow("empty link beside a real one")
        << QByteArray(R"([{"text":"见","link":""},{"text":"文档","link":"https://example.org"},)"
                      R"({"text":"。","link":"  "}])")
        << text({ run("见"), run("文档", "", QStringLiteral("https://example.org")), run("。") });
}

void TestRichTextDocument::emptyLinkIsNoLink()
{
    QFETCH(QByteArray, runs);
    QFETCH(RichText, note);
    const QByteArray stored
        = R"({"format":"tovli.richtext","version":1,"runs":)" + runs + QByteArrayLiteral("}");
    const std::optional<RichText> decoded = RichText::fromJson(stored);
    QVERIFY(decoded);
    QCOMPARE(*decoded, note);
    QVERIFY(std::none_of(decoded->runs().begin(), decoded->runs().end(),
        [](const RichText::Run& part) { return part.link && part.link->trimmed().isEmpty(); }));
    // Written back, it stores no link either.
    QCOMPARE(RichText::fromJson(decoded->toJson()), std::optional(note));

    // Shown in the editor and read back, nothing is added: no link, no underline, no anchor
    // that leads nowhere.
    RichNoteEdit edit;
    edit.setNote(*decoded);
    QCOMPARE(edit.note(), note);
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QVERIFY(!format.isAnchor() || !format.anchorHref().trimmed().isEmpty());
        }
    }

    // A run built in code with an empty or blank link is the same note.
    RichText built;
    for (const RichText::Run& part : decoded->runs()) {
        RichText::Run linked = part;
        if (!linked.link)
            linked.link = QString();
        built.append(linked);
    }
    QCOMPARE(built, note);
    QTextDocument document;
    RichTextDocument::write(built, document);
    QCOMPARE(RichTextDocument::read(document), note);
}

void TestRichTextDocument::pastedEmptyLinkIsNoLink_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<RichText>("note");
    QTest::newRow("empty href") << QStringLiteral("<a href=\"\">链</a>") << text({ run("链") });
    QTest::newRow("blank href") << QStringLiteral("<a href=\" \">链</a>") << text({ run("链") });
    QTest::newRow("anchor name only")
        << QStringLiteral("<a name=\"n\">链</a>") << text({ run("链") });
    QTest::newRow("empty href, underlined")
        << QStringLiteral("<a href=\"\"><u>链</u></a>") << text({ run("链", "u") });
}

void TestRichTextDocument::pastedEmptyLinkIsNoLink()
{
    QFETCH(QString, html);
    QFETCH(RichText, note);
    QCOMPARE(RichTextDocument::fromHtml(html), note);
}

void TestRichTextDocument::pasteKeepsOnlyNoteFormats()
{
    PastingEdit edit;
    edit.setNote(RichText::plain(QStringLiteral("前 ")));
    QMimeData data;
    data.setHtml(QStringLiteral(
        "<p><span style=\"color:#ff0000; font-size:40px; font-family:Impact\">红</span>"
        "<b>粗</b><i>斜</i><u>下</u><s>删</s><a href=\"https://example.org\">链</a>"
        "<img src=\"file:///tmp/x.png\"></p>"));
    data.setText(QStringLiteral("纯文本"));
    edit.moveCursor(QTextCursor::End);
    edit.paste(data);
    QCOMPARE(edit.note(),
        text({ run("前 红"), run("粗", "b"), run("斜", "i"), run("下", "u"), run("删", "s"),
            run("链", "", QStringLiteral("https://example.org")) }));
    // Nothing of the page's fonts or colours stays in the document either.
    const QString html = edit.document()->toHtml();
    QVERIFY(!html.contains(QLatin1String("Impact")));
    QVERIFY(!html.contains(QLatin1String("#ff0000")));
    QVERIFY(!html.contains(QLatin1String("x.png")));

    QMimeData plain;
    plain.setText(QStringLiteral("\n末"));
    edit.paste(plain);
    QCOMPARE(edit.note().plainText(), QStringLiteral("前 红粗斜下删链\n末"));
}

void TestRichTextDocument::pasteLoadsNothingItNames_data()
{
    // %1 is a file's name.
    QTest::addColumn<QString>("html");
    QTest::newRow("linked stylesheet")
        << "<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\" /><b>粗</b>";
    QTest::newRow("linked stylesheet in the head, as a file address")
        << "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"file://%1\"></head>"
           "<body><b>粗</b></body></html>";
    QTest::newRow("imported stylesheet") << "<style>@import url(%1);</style><b>粗</b>";
    QTest::newRow("imported stylesheet, quoted") << "<style>@import \"%1\";</style><b>粗</b>";
    QTest::newRow("image") << "<b>粗</b><img src=\"%1\">";
    QTest::newRow("image as a file address") << "<b>粗</b><img src=\"file://%1\">";
}

void TestRichTextDocument::pasteLoadsNothingItNames()
{
    QFETCH(QString, html);
    const RichText expected = text({ run("粗", "b") });
    PastingEdit edit;
    const auto pasteFrom = [&](const QString& file) {
        edit.setNote(RichText());
        QMimeData data;
        data.setHtml(html.arg(file));
        edit.paste(data);
    };

    // An endless file is not read: the paste ends at once, well inside the cap.
    {
        const AddressSpaceCap cap;
        pasteFrom(QStringLiteral("/dev/zero"));
    }
    QCOMPARE(edit.note(), expected);

    // A readable file (a stylesheet that would colour the text) is never opened. Last, as a
    // machine out of inotify skips it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString css = dir.filePath(QStringLiteral("page.css"));
    {
        QFile file(css);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("b { color: #ff0000; font-weight: normal; }");
    }
    const OpenWatch watch(css);
    if (watch.outOfInotify()) {
        const QByteArray why = "cannot watch the file's opens, inotify is at its per-user limit: "
            + QByteArray(strerror(watch.error()));
        QSKIP(why.constData());
    }
    QVERIFY(watch.isWatching());
    pasteFrom(css);
    QVERIFY2(!watch.wasOpened(), "the paste opened a file it names");
    QCOMPARE(edit.note(), expected);
}

void TestRichTextDocument::openableLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << "https://example.org/x" << true;
    QTest::newRow("http") << "http://example.org" << true;
    QTest::newRow("mailto") << "mailto:a@example.org" << true;
    QTest::newRow("upper-case scheme") << "HTTPS://example.org" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("other program") << "steam://run/1" << false;
    QTest::newRow("relative") << "docs/readme" << false;
    QTest::newRow("empty") << "" << false;
}

void TestRichTextDocument::openableLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, opens);
    QCOMPARE(RichTextDocument::isOpenableLink(QUrl(link, QUrl::StrictMode)), opens);
}

TOVLI_TEST(TestRichTextDocument)
#include "tst_RichTextDocument.moc"
