/*
 * Keeps a set of the keys held down, fed by an event filter on the application object. A key event
 * is first mapped to a key with its side, then a press adds it to the set and signals it, and a
 * release takes it out. Nothing is tracked from real events until the filter is installed, which
 * needs the application object to exist.
 */
#include "platform/held_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {
// X11 key symbols of the side-specific modifiers.
constexpr quint32 kXkControlL = 0xffe3;
constexpr quint32 kXkControlR = 0xffe4;
constexpr quint32 kXkSuperL = 0xffeb;
constexpr quint32 kXkSuperR = 0xffec;
constexpr quint32 kXkMetaL = 0xffe7;
constexpr quint32 kXkMetaR = 0xffe8;
constexpr quint32 kXkShiftR = 0xffe2;
} // namespace

HeldKeys &HeldKeys::instance()
{
    static HeldKeys *keys = new HeldKeys; // lives as long as the process
    return *keys;
}

void HeldKeys::install()
{
    // Without an application the flag stays false, so a later call can still install the filter.
    if (m_installed || !QCoreApplication::instance())
        return;
    m_installed = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void HeldKeys::press(Key key)
{
    // Inserted before the signal, so a directly connected slot already sees the key as held.
    m_held.insert(key);
    Q_EMIT pressed(key);
}

HeldKeys::Key HeldKeys::keyOf(const QKeyEvent &event)
{
    const quint32 sym = event.nativeVirtualKey();
    switch (event.key()) {
    case Qt::Key_Control:
        return sym == kXkControlR ? Key::RightCtrl : Key::LeftCtrl;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        // Either code can tell the right side: Key_Meta with native symbol 0xffec gives RightMeta,
        // with 0 LeftMeta.
        if (event.key() == Qt::Key_Super_R || sym == kXkSuperR || sym == kXkMetaR)
            return Key::RightMeta;
        return Key::LeftMeta;
    case Qt::Key_Shift:
        return sym == kXkShiftR ? Key::RightShift : Key::LeftShift;
    case Qt::Key_A:
        return Key::A;
    case Qt::Key_Q:
        return Key::Q;
    case Qt::Key_W:
        return Key::W;
    case Qt::Key_Return:
        return Key::Enter;
    case Qt::Key_Enter:
        return (event.modifiers() & Qt::KeypadModifier) ? Key::KeypadEnter : Key::Enter;
    case Qt::Key_Escape:
        return Key::Escape;
    case Qt::Key_Delete:
        return Key::Delete;
    case Qt::Key_Space:
        return Key::Space;
    case Qt::Key_Left:
        return Key::Left;
    case Qt::Key_Right:
        return Key::Right;
    default:
        // The left symbols are never compared, as left is what remains when no right one matches.
        Q_UNUSED(kXkControlL);
        Q_UNUSED(kXkSuperL);
        Q_UNUSED(kXkMetaL);
        return Key::Other;
    }
}

bool HeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The same event reaches the filter once per object it passes on its
        // way up; a key already held is not pressed again, nor by repeats.
        if (!key->isAutoRepeat()) {
            const Key k = keyOf(*key);
            if (k != Key::Other && !m_held.contains(k))
                press(k);
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeat can send releases while the key is still down; taking them would drop it
        // from the set.
        if (!key->isAutoRepeat())
            release(keyOf(*key));
        break;
    }
    case QEvent::ApplicationDeactivate:
        // Releases made while another application is active don't arrive here, so keys would stay
        // held.
        m_held.clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
