#pragma once

#include "CreateTaskBar.h"
#include "GrowingTextView.h"
#include "QuickEntryFixture.h"
#include "SuggestionPanel.h"
#include "TaskCategory.h"

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A window standing in for the host: the bar at its bottom with two lists ("工作", "Home"),
// a recording onCreate and onCreateEnhanced, the organiser's fake parts of QuickEntryFixture.
struct BarHost {
    struct Created {
        QString title;
        std::optional<QUuid> listId;
        std::optional<QDateTime> dueDate;
        std::optional<QDateTime> reminderAt;
    };

    // With `client` the bar talks to that client and waits the real 1.2 s pause.
    explicit BarHost(
        bool dark = false, bool withEnhanced = true, GenerativeClient* client = nullptr)
    {
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, dark ? QColor(0x11, 0x11, 0x10) : QColor(0xF6, 0xF4, 0xF0));
        pal.setColor(
            QPalette::WindowText, dark ? QColor(0xEE, 0xEE, 0xEC) : QColor(0x21, 0x20, 0x1C));
        pal.setColor(QPalette::Text, dark ? QColor(0xEE, 0xEE, 0xEC) : QColor(0x21, 0x20, 0x1C));
        pal.setColor(QPalette::Base, dark ? QColor(0x11, 0x11, 0x10) : QColor(0xF6, 0xF4, 0xF0));
        pal.setColor(QPalette::Highlight, QColor(0x00, 0x7A, 0xFF));
        window.setPalette(pal);
        window.setAutoFillBackground(true);
        window.resize(520, 420);
        work = std::make_unique<TaskCategory>(QStringLiteral("工作"), QStringLiteral("3E63DD"), 0);
        home = std::make_unique<TaskCategory>(QStringLiteral("Home"), QStringLiteral("46A758"), 1);
        auto* column = new QVBoxLayout(&window);
        column->addStretch(1);
        bar = new CreateTaskBar(f.config.get(), client ? client : &f.client, &window,
            client ? nullptr : f.timer(), [] { return QuickEntryFixture::calendar(); });
        column->addWidget(bar);
        bar->setCategories({ work.get(), home.get() });
        bar->setOnCreate([this](const QString& title, const std::optional<QUuid>& listId,
                             const std::optional<QDateTime>& dueDate,
                             const std::optional<QDateTime>& reminderAt) {
            created.append({ title, listId, dueDate, reminderAt });
        });
        if (withEnhanced)
            bar->setOnCreateEnhanced(
                [this](const EnhancedDraft& draft) { enhanced.append(draft); });
    }

    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    CreateTaskBarModel& model() const { return *bar->model(); }
    GrowingTextView* field() const { return bar->field(); }

    void type(const QString& text) { QTest::keyClicks(field(), text); }
    // Text the key simulator cannot type (Chinese): inserted at the cursor, as an input method
    // commits it.
    void insert(const QString& text)
    {
        QTextCursor cursor = field()->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        field()->setTextCursor(cursor);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, key, modifiers);
    }

    // Types a line and lets the organiser answer with a suggestion of `title` due tomorrow in
    // the work list.
    bool suggest(const QString& line, const QString& title)
    {
        type(line);
        if (!f.elapse() || !f.lastReply())
            return false;
        TaskDraft d = QuickEntryFixture::draft(title);
        d.dueDate = QStringLiteral("2026-03-11");
        d.category = QStringLiteral("工作");
        d.summary = QStringLiteral("整理标题·识别时间");
        f.lastReply()->finishWithDraft(d);
        QApplication::processEvents();
        return bar->suggestionPanel() != nullptr;
    }

    QuickEntryFixture f;
    QWidget window;
    std::unique_ptr<TaskCategory> work;
    std::unique_ptr<TaskCategory> home;
    CreateTaskBar* bar;
    QList<Created> created;
    QList<EnhancedDraft> enhanced;
};
