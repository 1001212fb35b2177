#pragma once

#include <QObject>
#include <QSet>

class QKeyEvent;

// Which keys are held down right now, telling the left and right Ctrl,
// Shift and Windows keys apart by their native key codes. Watches every key event of
// the application; tests press and release keys by hand.
class HeldKeys final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeldKeys)
public:
    enum class Key
    {
        LeftCtrl,
        RightCtrl,
        LeftMeta, // the left Windows key
        RightMeta,
        LeftShift,
        RightShift,
        A,
        Q,
        W,
        Enter,       // the main Enter key
        KeypadEnter, // the one of the number pad
        Escape,
        Delete,
        Space,
        Left, // the arrow keys
        Right,
        Other,
    };

    static HeldKeys &instance();

    // Starts watching the application's key events (idempotent).
    void install();

    [[nodiscard]] bool isHeld(Key key) const { return m_held.contains(key); }
    [[nodiscard]] bool leftCtrlOrMeta() const { return isHeld(Key::LeftCtrl) || isHeld(Key::LeftMeta); }

    // Forgets every held key: they count as released until pressed anew.
    void releaseAll() { m_held.clear(); }

    void press(Key key);
    void release(Key key) { m_held.remove(key); }

    // The key an event stands for; a Ctrl, Shift or Windows key whose side
    // cannot be told (a platform without native codes) counts as the left one.
    static Key keyOf(const QKeyEvent &event);

signals:
    // A key went down (not an auto-repeat).
    void pressed(HeldKeys::Key key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HeldKeys() = default;

    QSet<Key> m_held;
    bool m_installed = false;
};
