// The module palvo_secure_storage loads on first use; the only code that sees libsecret and GLib.
#include "platform/secure_storage/secret_service_module.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>
#include <coroutine>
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

constexpr int kAnswerTimeoutMs = 30000;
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

// One asynchronous libsecret call: its cancellable, its outcome and the coroutine waiting for it.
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
    bool timedOut = false;
    std::coroutine_handle<> waiter;
    std::unique_ptr<QTimer> pump;
};

// Starts the guards of a call that has just been issued: the answer timeout and, when Qt's event loop
// does not already run GLib's (QT_NO_GLIB), a pump for GLib's default context.
void guard(const std::shared_ptr<Pending>& pending) {
    std::weak_ptr<Pending> weak = pending;
    QTimer::singleShot(kAnswerTimeoutMs, [weak] {
        if (auto p = weak.lock(); p && !p->result) {
            p->timedOut = true;
            g_cancellable_cancel(p->cancellable);
        }
    });
    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !dispatcher->inherits("QEventDispatcherGlib")) {
        pending->pump = std::make_unique<QTimer>();
        QObject::connect(pending->pump.get(), &QTimer::timeout, [] {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
        });
        pending->pump->start(5);
    }
}

// GIO always calls back, also after a cancellation, so the reference handed over here is freed.
void onReady(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::shared_ptr<Pending>> holder(static_cast<std::shared_ptr<Pending>*>(data));
    auto pending = *holder;
    pending->result = G_ASYNC_RESULT(g_object_ref(result));
    // The pump may be the caller (its own timeout slot), so it goes once control is back in Qt.
    if (pending->pump) pending->pump.release()->deleteLater();
    if (auto waiter = pending->waiter) {
        // Resume outside GLib's dispatch so the caller's next step does not run inside libsecret.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

gpointer handOver(const std::shared_ptr<Pending>& pending) {
    return new std::shared_ptr<Pending>(pending);
}

// Borrows the call: holding a shared_ptr in a co_await temporary trips a double destruction in GCC 12.
struct Completion {
    Pending* pending;
    bool await_ready() const noexcept { return pending->result != nullptr; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { pending->waiter = handle; }
    void await_resume() const noexcept {}
};

QString describe(const Pending& pending, GError* error, const char* what) {
    if (pending.timedOut) {
        return QStringLiteral("%1: the Secret Service did not answer within %2 seconds")
            .arg(QLatin1String(what))
            .arg(kAnswerTimeoutMs / 1000);
    }
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error"));
}

// Whether a failed store was the keyring refusing rather than breaking: its collection locked (an
// unlock prompt dismissed or impossible), the default collection never created (the prompt that
// creates a first keyring dismissed: the store then names a collection that does not exist), or a
// prompt left unanswered.
bool refusedByKeyring(const Pending& pending, GError* error) {
    if (pending.timedOut) return true;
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
    guard(pending);
    co_await Completion{pending.get()};

    GError* error = nullptr;
    const bool stored = secret_service_store_finish(nullptr, pending->result, &error);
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
    guard(pending);
    co_await Completion{pending.get()};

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
