#pragma once

#include <QString>
#include <QtGlobal>

#include <initializer_list>

// A library the program can do without (libsodium, libqrencode, libsecret,
// libxlsxwriter), loaded by name at its first use rather than linked: a start
// that needs none does not pay the loader for it, and a system without one
// still starts. Each user keeps a table of the functions it calls, typed as
// the header it builds against declares them, fills it once with load(), and
// says what it says when the library is missing on its own.
namespace OptionalLibrary {

// One function of a table: the pointer to bind and the name the library
// exports it under.
class Function
{
public:
    template <class F>
    Function(F *&pointer, const char *name)
        : m_name(name)
        , m_pointer(&pointer)
        , m_set([](void *to, QFunctionPointer from) { *static_cast<F **>(to) = reinterpret_cast<F *>(from); })
    {}

    [[nodiscard]] const char *name() const { return m_name; }
    void set(QFunctionPointer function) const { m_set(m_pointer, function); }

private:
    const char *m_name;
    void *m_pointer;
    void (*m_set)(void *, QFunctionPointer);
};

struct Loaded
{
    enum class Missing
    {
        Nothing,
        Library,
        Function
    };
    Missing missing = Missing::Library;
    // The loader's words for what is missing, for the terminal.
    QString why;

    explicit operator bool() const { return missing == Missing::Nothing; }
};

// Loads lib`name`.so.`version` and binds every function of the list. When the
// library or any function is missing, none is bound: nobody calls into half a
// library.
[[nodiscard]] Loaded load(const QString &name, int version, std::initializer_list<Function> functions);

// The table `fill` filled, or null when it said no; filled once, by the first
// caller on whichever thread, the others waiting for it. Each place that calls
// once() has a table of its own (each lambda is a type of its own).
template <class Table, class Fill> [[nodiscard]] const Table *once(Fill fill)
{
    static const Table *const filled = [&]() -> const Table * {
        static Table table;
        return fill(table) ? &table : nullptr;
    }();
    return filled;
}

} // namespace OptionalLibrary
