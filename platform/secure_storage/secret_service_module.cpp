// The module palvo_secure_storage loads on first use; the only code that sees libsecret and GLib.
#include "platform/secure_storage/secret_service_module.h"

#include "platform/async/answer_wait.h"

#include <QAbstractEventDispatcher>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace palvo {
namespace {

constexpr std::chrono::milliseconds kAnswerTimeout{30000};
constexpr int kBusQuestionTimeoutMs = 2000;
constexpr char kServiceName[] = "org.freedesktop.secrets";

const SecretSchema* credentialSchema() {
    static const SecretSchema schema = {
        "org.palvo.desktop.Credential",
        SECRET_SCHEMA_NONE,
        {{"target", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// One asynchronous libsecret call: its cancellable, its outcome and the wait for it.
struct Pending {
    explicit Pending(const QString& target)
        : targetUtf8(target.toUtf8()),
          attributes(g_hash_table_new(g_str_hash, g_str_equal)),
          cancellable(g_cancellable_new()) {
        g_hash_table_insert(attributes, const_cast<char*>("target"), targetUtf8.data());
    }
    ~Pending() {
        if (result) g_object_unref(result);
        g_object_unref(cancellable);
        g_hash_table_unref(attributes);
    }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    QByteArray targetUtf8;
    GHashTable* attributes;
    GCancellable* cancellable;
    GAsyncResult* result = nullptr;
    std::unique_ptr<AnswerWait> wait;
    std::unique_ptr<QTimer> pump;
};

// Starts the guards of a call that has just been issued: the bounded wait for its answer and, when
// Qt's event loop does not already run GLib's (QT_NO_GLIB), a pump for GLib's default context. At the
// bound the call is cancelled and the wait ends there: libsecret has been seen to drop the callback of
// a call cancelled while its prompt was closing, which would hold the caller for good.
void guard(Pending& pending) {
    GCancellable* cancellable = pending.cancellable;
    pending.wait = std::make_unique<AnswerWait>(kAnswerTimeout, [cancellable] { g_cancellable_cancel(cancellable); });
    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !dispatcher->inherits("QEventDispatcherGlib")) {
        pending.pump = std::make_unique<QTimer>();
        QObject::connect(pending.pump.get(), &QTimer::timeout, [] {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
        });
        pending.pump->start(5);
    }
}

// Waits for the answer or the bound; the pump stops with the wait (a late callback then runs with the
// next call's pump). Resumed from the event loop, so never inside the pump's own slot.
QCoro::Task<void> answerOf(Pending& pending) {
    co_await *pending.wait;
    pending.pump.reset();
}

// The reference handed over here is freed when GIO calls back, which it may do after the wait ended.
void onReady(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::shared_ptr<Pending>> holder(static_cast<std::shared_ptr<Pending>*>(data));
    auto pending = *holder;
    if (pending->wait->hasTimedOut()) return;
    pending->result = G_ASYNC_RESULT(g_object_ref(result));
    pending->wait->answer();
}

gpointer handOver(const std::shared_ptr<Pending>& pending) {
    return new std::shared_ptr<Pending>(pending);
}

QString describe(const Pending& pending, GError* error, const char* what) {
    if (!pending.result) {
        return QStringLiteral("%1: the Secret Service did not answer within %2 seconds")
            .arg(QLatin1String(what))
            .arg(kAnswerTimeout.count() / 1000);
    }
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error"));
}

// Whether a failed store was the keyring refusing rather than breaking: its collection locked (an
// unlock prompt dismissed or impossible), the default collection never created (the prompt that
// creates a first keyring dismissed: the store then names a collection that does not exist), or a
// prompt left unanswered.
bool refusedByKeyring(const Pending& pending, GError* error) {
    if (!pending.result) return true;
    if (!error) return false;
    return g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT);
}

// Asks the session bus one question about the service's name; false when the bus does not answer.
bool busSays(GDBusConnection* bus, const char* method, const std::function<bool(GVariant*)>& read) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", method,
                                                  std::strcmp(method, "NameHasOwner") == 0
                                                      ? g_variant_new("(s)", kServiceName)
                                                      : nullptr,
                                                  nullptr, G_DBUS_CALL_FLAGS_NONE, kBusQuestionTimeoutMs, nullptr, &error);
    if (error) g_error_free(error);
    if (!reply) return false;
    const bool answer = read(reply);
    g_variant_unref(reply);
    return answer;
}

bool isPresent() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (error) g_error_free(error);
    if (!bus) return false;
    const bool owned = busSays(bus, "NameHasOwner", [](GVariant* reply) {
        gboolean has = FALSE;
        g_variant_get(reply, "(b)", &has);
        return bool(has);
    });
    const bool present = owned || busSays(bus, "ListActivatableNames", [](GVariant* reply) {
        GVariantIter* names = nullptr;
        const gchar* name = nullptr;
        bool found = false;
        g_variant_get(reply, "(as)", &names);
        while (!found && g_variant_iter_loop(names, "&s", &name)) found = std::strcmp(name, kServiceName) == 0;
        g_variant_iter_free(names);
        return found;
    });
    g_object_unref(bus);
    return present;
}

QCoro::Task<void> writeCredential(QString target, QByteArray blob) {
    if (!isPresent())
        throw SecretServiceMissing("Storing the credential in the Secret Service failed: this desktop has no Secret Service");
    auto pending = std::make_shared<Pending>(target);
    SecretValue* value = secret_value_new(blob.constData(), blob.size(), "application/octet-stream");
    secret_service_store(nullptr, credentialSchema(), pending->attributes, SECRET_COLLECTION_DEFAULT,
                         pending->targetUtf8.constData(), value, pending->cancellable, onReady, handOver(pending));
    secret_value_unref(value);
    guard(*pending);
    co_await answerOf(*pending);

    GError* error = nullptr;
    const bool stored = pending->result && secret_service_store_finish(nullptr, pending->result, &error);
    if (!stored) {
        const auto message = describe(*pending, error, "Storing the credential in the Secret Service failed");
        const bool refused = refusedByKeyring(*pending, error);
        if (error) g_error_free(error);
        if (refused) throw SecretServiceRefused(message.toStdString());
        throw SecretServiceError(message.toStdString());
    }
}

QCoro::Task<std::optional<QByteArray>> readCredential(QString target) {
    if (!isPresent()) co_return std::nullopt;
    auto pending = std::make_shared<Pending>(target);
    secret_service_lookup(nullptr, credentialSchema(), pending->attributes, pending->cancellable, onReady,
                          handOver(pending));
    guard(*pending);
    co_await answerOf(*pending);
    if (!pending->result) co_return std::nullopt;

    GError* error = nullptr;
    SecretValue* value = secret_service_lookup_finish(nullptr, pending->result, &error);
    if (error) g_error_free(error);
    if (!value) co_return std::nullopt;
    gsize length = 0;
    const gchar* data = secret_value_get(value, &length);
    QByteArray blob(data, static_cast<qsizetype>(length));
    secret_value_unref(value);
    co_return blob;
}

constexpr secret_service::Module kModule{isPresent, writeCredential, readCredential};

}  // namespace
}  // namespace palvo

extern "C" __attribute__((visibility("default"))) const palvo::secret_service::Module* palvo_secret_service_module() {
    return &palvo::kModule;
}
