#include "platform/keyring.h"

#include <QLibrary>
#include <QMutex>

// Qt's `signals` keyword would rename a member of GIO's D-Bus structures.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

// libsecret (with GIO under it) is loaded on the first call, not at every
// start: a start signed out needs no key. The pointers keep the types of the
// header we build against; GLib's own come through libsecret's dependencies.
struct Secret
{
    decltype(&::secret_password_lookup_nonpageable_sync) lookup = nullptr;
    decltype(&::secret_password_store_sync) store = nullptr;
    decltype(&::secret_password_free) freePassword = nullptr;
    decltype(&::g_error_free) freeError = nullptr;
    decltype(&::g_cancellable_new) newCancellable = nullptr;
    decltype(&::g_cancellable_cancel) cancel = nullptr;
    decltype(&::g_object_unref) unref = nullptr;

    [[nodiscard]] bool complete() const
    {
        return lookup && store && freePassword && freeError && newCancellable && cancel && unref;
    }
};

// Null when libsecret cannot be loaded; loaded once, from any thread.
const Secret *secret()
{
    static const Secret *loaded = []() -> const Secret * {
        static QLibrary library(QStringLiteral("secret-1"), 0);
        static Secret table;
        if (!library.load())
            return nullptr;
        const auto bind = [](auto &slot, const char *name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library.resolve(name));
        };
        bind(table.lookup, "secret_password_lookup_nonpageable_sync");
        bind(table.store, "secret_password_store_sync");
        bind(table.freePassword, "secret_password_free");
        bind(table.freeError, "g_error_free");
        bind(table.newCancellable, "g_cancellable_new");
        bind(table.cancel, "g_cancellable_cancel");
        bind(table.unref, "g_object_unref");
        return table.complete() ? &table : nullptr;
    }();
    return loaded;
}

// The program's items: one key per configuration folder.
const SecretSchema kSchema = {
    "com.qingyouce.desktop",
    SECRET_SCHEMA_NONE,
    {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
};
constexpr char kPurpose[] = "sign-in key";
constexpr char kLabel[] = "青柚册 sign-in key";

class SecretServiceKeyring final : public Keyring
{
public:
    ~SecretServiceKeyring() override
    {
        if (m_cancellable)
            secret()->unref(m_cancellable);
    }

    Lookup find(const QString &folder) override
    {
        GCancellable *cancellable = this->cancellable();
        if (!cancellable)
            return {};
        GError *error = nullptr;
        const QByteArray where = folder.toUtf8();
        gchar *found = secret()->lookup(&kSchema, cancellable, &error, "purpose", kPurpose, "folder", where.constData(),
                                        static_cast<char *>(nullptr));
        if (error) {
            secret()->freeError(error);
            return {};
        }
        if (!found)
            return {.answer = Answer::Missing};
        // Stored as Base64 text: the keyring's tools show it as such.
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray(found), QByteArray::AbortOnBase64DecodingErrors);
        secret()->freePassword(found);
        if (!decoded)
            return {.answer = Answer::Missing}; // not ours to read: replaced by the next key kept
        return {.answer = Answer::Found, .secret = *decoded};
    }

    bool keep(const QString &folder, const QByteArray &secretBytes) override
    {
        GCancellable *cancellable = this->cancellable();
        if (!cancellable)
            return false;
        GError *error = nullptr;
        const QByteArray where = folder.toUtf8();
        const QByteArray text = secretBytes.toBase64();
        const gboolean kept =
            secret()->store(&kSchema, SECRET_COLLECTION_DEFAULT, kLabel, text.constData(), cancellable, &error,
                            "purpose", kPurpose, "folder", where.constData(), static_cast<char *>(nullptr));
        if (error)
            secret()->freeError(error);
        return kept && !error;
    }

    void cancel() override
    {
        QMutexLocker lock(&m_mutex);
        m_cancelled = true;
        if (m_cancellable)
            secret()->cancel(m_cancellable);
    }

private:
    // Made with the first call; null once cancelled or without libsecret.
    GCancellable *cancellable()
    {
        QMutexLocker lock(&m_mutex);
        if (m_cancelled || !secret())
            return nullptr;
        if (!m_cancellable)
            m_cancellable = secret()->newCancellable();
        return m_cancellable;
    }

    QMutex m_mutex;
    bool m_cancelled = false;
    GCancellable *m_cancellable = nullptr;
};

} // namespace

std::shared_ptr<Keyring> Keyring::secretService()
{
    return std::make_shared<SecretServiceKeyring>();
}
