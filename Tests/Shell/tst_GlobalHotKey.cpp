/*
 * Tests the global hot key from three sides: GlobalHotKey driven by a fake backend, the static
 * functions that translate keys for X11 and for the portal, and the fallback on a platform without
 * global keys. The translation tests call pure functions, so they need neither an X server nor a
 * bus. The fallback test reads the log, because a failed registration shows itself only through
 * isRegistered() and one message.
 */
#include "GlobalHotKey.h"
#include "NoHotKeyBackend.h"
#include "PortalHotKeyBackend.h"
#include "ShellFixture.h"
#include "TestRegistry.h"
#include "X11HotKeyBackend.h"

#include <QTest>

#include <xcb/xcb.h>

namespace {

// Kept at namespace scope because a Qt message handler is a plain function pointer and cannot
// carry state of its own.
QStringList captured;
void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    captured << message;
}

} // namespace

class TestGlobalHotKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firesItsActionOnly();
    void idsAreUniqueAndRising();
    void x11MatchIgnoresLockKeys_data();
    void x11MatchIgnoresLockKeys();
    void x11KeyMapping();
    void portalTrigger();
    void withoutBackendItSaysSo();
};

void TestGlobalHotKey::firesItsActionOnly()
{
    int fired = 0;
    auto backend = std::make_unique<FakeHotKeyBackend>();
    // Taken before the backend is moved into the key. It stays usable only while the key below
    // keeps that backend alive.
    FakeHotKeyBackend* fake = backend.get();
    GlobalHotKey key(
        Qt::AltModifier | Qt::Key_J, [&] { ++fired; }, std::move(backend));
    QCOMPARE(fake->registrations(), 1); // registered at construction
    QCOMPARE(fake->key(), Qt::AltModifier | Qt::Key_J);
    QVERIFY(key.isRegistered());
    fake->press();
    fake->press();
    QCOMPARE(fired, 2);

    // A failed registration leaves the object alive and quiet.
    GlobalHotKey taken(
        Qt::AltModifier | Qt::Key_J, [] {}, std::make_unique<FakeHotKeyBackend>(false));
    QVERIFY(!taken.isRegistered());
}

void TestGlobalHotKey::idsAreUniqueAndRising()
{
    GlobalHotKey a(
        Qt::Key_A, [] {}, std::make_unique<FakeHotKeyBackend>());
    GlobalHotKey b(
        Qt::Key_B, [] {}, std::make_unique<FakeHotKeyBackend>());
    QVERIFY(a.hotKeyID() >= 1);
    // The ids are consecutive because no other hot key is created between the two.
    QCOMPARE(b.hotKeyID(), a.hotKeyID() + 1);
}

void TestGlobalHotKey::x11MatchIgnoresLockKeys_data()
{
    QTest::addColumn<int>("keycode");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("matches");
    const int alt = XCB_MOD_MASK_1;
    const int numLock = XCB_MOD_MASK_2;
    QTest::newRow("alt+j") << 44 << alt << true;
    QTest::newRow("with caps lock") << 44 << (alt | XCB_MOD_MASK_LOCK) << true;
    QTest::newRow("with num lock") << 44 << (alt | numLock) << true;
    // In numbers the state is 8 | 16 | 2 = 26. Leaving out Num Lock (16) and Caps Lock (2) gives
    // 8, which is Alt alone, so it matches.
    QTest::newRow("with both locks") << 44 << (alt | numLock | XCB_MOD_MASK_LOCK) << true;
    // Pointer buttons held down are not modifiers.
    QTest::newRow("with a button held") << 44 << (alt | XCB_BUTTON_MASK_1) << true;
    QTest::newRow("j alone") << 44 << 0 << false;
    // Here the state is 8 | 4 = 12. Control is not a lock key, so it is not left out, and 12
    // differs from the wanted 8.
    QTest::newRow("ctrl+alt+j") << 44 << (alt | XCB_MOD_MASK_CONTROL) << false;
    QTest::newRow("shift+alt+j") << 44 << (alt | XCB_MOD_MASK_SHIFT) << false;
    QTest::newRow("alt+other key") << 45 << alt << false;
}

void TestGlobalHotKey::x11MatchIgnoresLockKeys()
{
    QFETCH(int, keycode);
    QFETCH(int, state);
    QFETCH(bool, matches);
    // The accepted keycodes come as a list, here with 44 as its one entry, followed by the wanted
    // modifiers and the mask that Num Lock has on this keyboard.
    QCOMPARE(X11HotKeyBackend::matches(std::uint8_t(keycode), std::uint16_t(state), { 44 },
                 XCB_MOD_MASK_1, XCB_MOD_MASK_2),
        matches);
}

void TestGlobalHotKey::x11KeyMapping()
{
    // Qt::Key_J has the code of the capital letter, 0x4a. The keysym wanted is the small letter,
    // 0x4a + 0x20 = 0x6a.
    QCOMPARE(X11HotKeyBackend::keysym(Qt::Key_J), std::uint32_t(0x6a)); // XK_j
    QCOMPARE(X11HotKeyBackend::keysym(Qt::Key_0), std::uint32_t(0x30));
    // A result of 0 means the key has no mapping here. Digits, as above, keep their own code.
    QCOMPARE(X11HotKeyBackend::keysym(Qt::Key_F1), std::uint32_t(0));
    QCOMPARE(X11HotKeyBackend::modifierMask(Qt::AltModifier), std::uint16_t(XCB_MOD_MASK_1));
    QCOMPARE(X11HotKeyBackend::modifierMask(Qt::ControlModifier | Qt::ShiftModifier),
        std::uint16_t(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT));
}

void TestGlobalHotKey::portalTrigger()
{
    // Modifiers come first in capitals and the key last, with letters in lower case. Meta is
    // written as LOGO.
    QCOMPARE(
        PortalHotKeyBackend::triggerText(Qt::AltModifier | Qt::Key_J), QStringLiteral("ALT+j"));
    QCOMPARE(PortalHotKeyBackend::triggerText(Qt::ControlModifier | Qt::MetaModifier | Qt::Key_5),
        QStringLiteral("CTRL+LOGO+5"));
}

void TestGlobalHotKey::withoutBackendItSaysSo()
{
    // Offscreen has no global keys: the platform's choice is the none backend.
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    GlobalHotKey key(
        Qt::AltModifier | Qt::Key_J, [] {}, GlobalHotKey::platformBackend());
    // Put back before the checks, since a failing QVERIFY returns at once and would leave the
    // capturing handler installed.
    qInstallMessageHandler(previous);
    QVERIFY(!key.isRegistered());
    QCOMPARE(captured.size(), 1);
    QVERIFY2(captured[0].startsWith(QStringLiteral("[Tovli] ")), qPrintable(captured[0]));
    QVERIFY(captured[0].contains(QStringLiteral("tovli --toggle")));
}

TOVLI_TEST(TestGlobalHotKey)
#include "tst_GlobalHotKey.moc"
