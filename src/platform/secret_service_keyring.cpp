#include "platform/keyring.h"
#include "platform/optional_library.h"

#include <QMutex>

#include <optional>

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
    decltype(&::secret_attributes_build) attributes = nullptr;
    decltype(&::secret_service_search_sync) search = nullptr;
    decltype(&::secret_service_unlock_sync) unlock = nullptr;
    decltype(&::secret_item_get_locked) isLocked = nullptr;
    decltype(&::secret_item_get_secret) itemSecret = nullptr;
    decltype(&::secret_value_get) valueBytes = nullptr;
    decltype(&::secret_value_unref) freeValue = nullptr;
    decltype(&::secret_password_store_sync) store = nullptr;
    decltype(&::g_hash_table_unref) freeTable = nullptr;
    decltype(&::g_list_free_full) freeList = nullptr;
    decltype(&::g_error_free) freeError = nullptr;
    decltype(&::g_cancellable_new) newCancellable = nullptr;
    decltype(&::g_cancellable_cancel) cancel = nullptr;
    decltype(&::g_object_unref) unref = nullptr;
};

// Null when libsecret cannot be loaded; loaded once, from any thread.
const Secret *secret()
{
    return OptionalLibrary::once<Secret>([](Secret &table) {
        return bool(OptionalLibrary::load(QStringLiteral("secret-1"), 0,
                                          {{table.attributes, "secret_attributes_build"},
                                           {table.search, "secret_service_search_sync"},
                                           {table.unlock, "secret_service_unlock_sync"},
                                           {table.isLocked, "secret_item_get_locked"},
                                           {table.itemSecret, "secret_item_get_secret"},
                                           {table.valueBytes, "secret_value_get"},
                                           {table.freeValue, "secret_value_unref"},
                                           {table.store, "secret_password_store_sync"},
                                           {table.freeTable, "g_hash_table_unref"},
                                           {table.freeList, "g_list_free_full"},
                                           {table.freeError, "g_error_free"},
                                           {table.newCancellable, "g_cancellable_new"},
                                           {table.cancel, "g_cancellable_cancel"},
                                           {table.unref, "g_object_unref"}}));
    });
}

// The program's items: one key per configuration folder, kept under the
// schema's name (its xdg:schema attribute) as they always were, so that
// keeping one replaces the one before.
const SecretSchema kSchema = {
    "com.qingyouce.desktop",
    SECRET_SCHEMA_NONE,
    {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
};
// Found by the two attributes alone: GNOME Keyring matches no xdg:schema on
// the items of a keyring that has been locked since it was loaded, so a
// look-up by the name finds nothing there and asks for no unlock.
const SecretSchema kFindSchema = {
    "com.qingyouce.desktop",
    SECRET_SCHEMA_DONT_MATCH_NAME,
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

    Lookup find(const QString &folder, const Prompting &prompting) override
    {
        GCancellable *cancellable = this->cancellable();
        if (!cancellable)
            return {};
        const Secret &api = *secret();
        const QByteArray where = folder.toUtf8();
        // One item, an unlocked one first, as it stands; only when all are
        // locked is the keyring asked to unlock them (the desktop asks the
        // user, who may take their time), and they are read again after.
        std::optional<GList *> items = search(where, cancellable);
        if (!items)
            return {};
        Lookup found = read(*items);
        if (found.answer == Answer::Locked) {
            if (prompting)
                prompting();
            GList *unlocked = nullptr;
            GError *error = nullptr;
            api.unlock(nullptr, *items, cancellable, &unlocked, &error);
            api.freeList(unlocked, api.unref);
            api.freeList(*items, api.unref);
            if (error) {
                api.freeError(error);
                return {};
            }
            items = search(where, cancellable);
            if (!items)
                return {};
            found = read(*items);
        }
        api.freeList(*items, api.unref);
        return found;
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
    // The program's items for `folder`, their secrets loaded where they are
    // unlocked; nothing when the keyring did not answer.
    std::optional<GList *> search(const QByteArray &folder, GCancellable *cancellable)
    {
        const Secret &api = *secret();
        GHashTable *attributes = api.attributes(&kFindSchema, "purpose", kPurpose, "folder", folder.constData(),
                                                static_cast<char *>(nullptr));
        GError *error = nullptr;
        GList *items = api.search(nullptr, &kFindSchema, attributes,
                                  static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
                                  cancellable, &error);
        api.freeTable(attributes);
        if (error) {
            api.freeError(error);
            api.freeList(items, api.unref);
            return std::nullopt;
        }
        return items;
    }

    // The first unlocked item's key; Locked when every item is locked.
    static Lookup read(GList *items)
    {
        const Secret &api = *secret();
        Lookup found{.answer = Answer::Missing};
        for (GList *at = items; at; at = at->next) {
            auto *item = static_cast<SecretItem *>(at->data);
            if (api.isLocked(item)) {
                found.answer = Answer::Locked;
                continue;
            }
            SecretValue *value = api.itemSecret(item);
            if (!value)
                continue;
            gsize length = 0;
            const gchar *text = api.valueBytes(value, &length);
            // Stored as Base64 text: the keyring's tools show it as such. One
            // that is not is not ours to read: replaced by the next key kept.
            const auto decoded = QByteArray::fromBase64Encoding(QByteArray(text, qsizetype(length)),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            api.freeValue(value);
            if (decoded)
                return {.answer = Answer::Found, .secret = *decoded};
        }
        return found;
    }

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
