#include "platform/firestore/firestore.h"

#include "platform/firestore/backend.h"
#include "platform/firestore/transaction.h"
#include "platform/firestore/write_batch.h"

#include "platform/clock/clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCoroTimer>
#include <QMetaObject>
#include <QObject>
#include <QRandomGenerator>
#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <malloc.h>
#include <coroutine>
#include <map>
#include <mutex>
#include <type_traits>

namespace palvo {

namespace firestore {

using Code = FirestoreError::Code;

struct Listener {
    std::uint64_t id = 0;
    bool isQuery = false;
    QString documentPath;
    QuerySpec spec;
    DocumentListener onDocument;
    QueryListener onQuery;
    std::uint64_t watch = 0;   // the back end's watch
    bool active = true;
    bool initialized = false;  // a first snapshot (or error) was delivered
    std::optional<DocumentSnapshot> lastDocument;
    // The result last delivered, in query order, shared with the snapshots that hold it: while none
    // does, an event changes it in place.
    std::shared_ptr<std::vector<DocumentSnapshot>> documents;
    QHash<QString, DocumentSnapshot> byPath;  // the same documents
    QString lastError;
};

// A watch event as the UI thread takes it: the snapshots are built (and a reset's put in query order)
// on the back end's thread.
struct Step {
    bool reset = false;
    std::vector<DocumentSnapshot> documents;
    QStringList removed;
    std::optional<FirestoreError> error;
};

// Where a coroutine that awaits the store resumes: the event loop of the thread it awaited on. That
// loop may be gone by the time the store answers (the console closed during a slow call, its back end
// ending the call as it is destroyed): the answer is then dropped, never posted to a freed loop.
class Home {
public:
    // The calling thread's.
    static std::shared_ptr<Home> here() {
        thread_local std::shared_ptr<Home> cached;
        QObject* loop = QAbstractEventDispatcher::instance();
        if (!loop) loop = QCoreApplication::instance();
        if (cached && cached->is(loop)) return cached;
        cached = std::make_shared<Home>(loop);
        if (loop) {
            std::weak_ptr<Home> weak = cached;
            QObject::connect(loop, &QObject::destroyed, [weak] {
                if (auto home = weak.lock()) home->gone();
            });
        }
        return cached;
    }

    explicit Home(QObject* loop) : loop_(loop) {}

    // From any thread; `work` runs on the loop's thread, or never once the loop is gone.
    template <typename F>
    void post(F work) {
        std::lock_guard lock(mutex_);
        if (loop_) QMetaObject::invokeMethod(loop_, std::move(work), Qt::QueuedConnection);
    }

private:
    bool is(QObject* loop) {
        std::lock_guard lock(mutex_);
        return loop_ && loop_ == loop;
    }
    // Called as the loop is destroyed, on its thread; a post in progress finishes first.
    void gone() {
        std::lock_guard lock(mutex_);
        loop_ = nullptr;
    }

    std::mutex mutex_;
    QObject* loop_;
};

// Awaits `work` on the store's thread (Backend::execute) and resumes on the awaiting thread.
template <typename T>
class StoreCall {
public:
    StoreCall(Backend& backend, std::function<T()> work) : backend_(backend), work_(std::move(work)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        backend_.execute([this, awaiting, home = Home::here()] {
            try {
                if constexpr (std::is_void_v<T>) work_();
                else result_.emplace(work_());
            } catch (...) {
                error_ = std::current_exception();
            }
            home->post([awaiting] { awaiting.resume(); });
        });
    }
    T await_resume() {
        if (error_) std::rethrow_exception(error_);
        if constexpr (!std::is_void_v<T>) return std::move(*result_);
    }

private:
    Backend& backend_;
    std::function<T()> work_;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result_{};
    std::exception_ptr error_;
};

// Awaits a commit made where the store works; resumes on the awaiting thread once it is durable.
class CommitCall {
public:
    CommitCall(Backend& backend, std::vector<Write> writes, Timestamp now)
        : backend_(backend), writes_(std::move(writes)), now_(now) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        backend_.commitAsync(std::move(writes_), now_, [this, awaiting, home = Home::here()](std::exception_ptr error) {
            error_ = error;
            home->post([awaiting] { awaiting.resume(); });
        });
    }
    void await_resume() {
        if (error_) std::rethrow_exception(error_);
    }

private:
    Backend& backend_;
    std::vector<Write> writes_;
    Timestamp now_;
    std::exception_ptr error_;
};

namespace {

// Built on the store's thread, so that the UI thread only takes the finished snapshots.
std::vector<DocumentSnapshot> snapshotsOf(std::vector<StoredDocument> stored) {
    std::vector<DocumentSnapshot> docs;
    docs.reserve(stored.size());
    for (auto& d : stored) docs.emplace_back(std::move(d.path), std::move(d.data));
    return docs;
}

// Where `doc` goes in a list sorted by the query's order.
std::size_t insertionPoint(const std::vector<DocumentSnapshot>& list, const DocumentSnapshot& doc, const QuerySpec& spec) {
    return std::size_t(std::lower_bound(list.begin(), list.end(), doc,
                                        [&](const DocumentSnapshot& a, const DocumentSnapshot& b) {
                                            return compareInQuery(a.path(), a.data(), b.path(), b.data(), spec) < 0;
                                        }) -
                       list.begin());
}

qsizetype indexOfPath(const std::vector<DocumentSnapshot>& list, const QString& path) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].path() == path) return qsizetype(i);
    return -1;
}

void sortForQuery(std::vector<DocumentSnapshot>& docs, const QuerySpec& spec) {
    const auto before = [&](const DocumentSnapshot& a, const DocumentSnapshot& b) {
        return compareInQuery(a.path(), a.data(), b.path(), b.data(), spec) < 0;
    };
    if (!std::is_sorted(docs.begin(), docs.end(), before)) std::stable_sort(docs.begin(), docs.end(), before);
}

// A result's documents; a large one gives its memory back to the system when the last holder lets it
// go, so that a big read does not leave the process's footprint behind it.
constexpr std::size_t kLargeResult = 50000;

std::shared_ptr<std::vector<DocumentSnapshot>> sharedDocuments(std::vector<DocumentSnapshot> docs) {
    return std::shared_ptr<std::vector<DocumentSnapshot>>(new std::vector<DocumentSnapshot>(std::move(docs)),
                                                          [](std::vector<DocumentSnapshot>* list) {
                                                              const bool large = list->size() >= kLargeResult;
                                                              delete list;
                                                              if (large) malloc_trim(0);
                                                          });
}

}  // namespace

// Step by step, as the database reports them: removals first, then additions and modifications in the
// new order, each index counted in the list as the steps before it left it. A document whose data is
// unchanged is not reported, even when others moved it.
std::vector<DocumentChange> changesBetween(const std::vector<DocumentSnapshot>& before, const std::vector<DocumentSnapshot>& after,
                                           const QuerySpec& spec) {
    std::vector<DocumentChange> changes;
    if (before.empty()) {
        changes.reserve(after.size());
        for (std::size_t i = 0; i < after.size(); ++i) changes.push_back({DocumentChange::Type::Added, after[i], -1, int(i)});
        return changes;
    }
    std::vector<std::pair<qsizetype, QString>> removed, changed;  // (index in before / after, path)
    QHash<QString, qsizetype> oldIndex;
    for (std::size_t i = 0; i < before.size(); ++i) oldIndex.insert(before[i].path(), qsizetype(i));
    QSet<QString> kept;
    for (std::size_t i = 0; i < after.size(); ++i) {
        kept.insert(after[i].path());
        const auto it = oldIndex.constFind(after[i].path());
        if (it == oldIndex.constEnd() || !(before[std::size_t(*it)] == after[i])) changed.emplace_back(qsizetype(i), after[i].path());
    }
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!kept.contains(before[i].path())) removed.emplace_back(qsizetype(i), before[i].path());
    if (removed.empty() && changed.empty()) return changes;
    std::sort(removed.begin(), removed.end());
    std::sort(changed.begin(), changed.end());
    std::vector<DocumentSnapshot> list = before;
    for (const auto& [b, path] : removed) {
        const auto i = indexOfPath(list, path);
        changes.push_back({DocumentChange::Type::Removed, before[std::size_t(b)], int(i), -1});
        list.erase(list.begin() + i);
    }
    for (const auto& [a, path] : changed) {
        const DocumentSnapshot& d = after[std::size_t(a)];
        const auto old = indexOfPath(list, path);
        if (old >= 0) list.erase(list.begin() + old);
        const auto at = insertionPoint(list, d, spec);
        list.insert(list.begin() + qsizetype(at), d);
        changes.push_back({old >= 0 ? DocumentChange::Type::Modified : DocumentChange::Type::Added, d, int(old), int(at)});
    }
    return changes;
}

// Shared state of one Firestore instance: the back end and the active listeners (UI thread only).
// Each listener watches its target through the back end and keeps the result it last delivered.
class Core : public std::enable_shared_from_this<Core> {
public:
    explicit Core(std::shared_ptr<Backend> b) : backend(std::move(b)) {}

    ~Core() { release(); }

    // The store's last owner let it go: its listeners stop, and the back end goes with it (unless the
    // caller shares it), ending the calls in flight, though references and awaiting coroutines still
    // hold this core.
    void release() {
        const auto stopped = std::exchange(listeners, {});
        if (!backend) return;
        for (const auto& [id, l] : stopped) {
            l->active = false;
            backend->unwatch(l->watch);
        }
        backend.reset();
    }

    Backend& store() const {
        if (!backend) throw FirestoreError(Code::Unavailable, "the store was closed");
        return *backend;
    }

    ListenerRegistration add(std::shared_ptr<Listener> listener) {
        Backend& b = store();
        listener->id = ++nextId;
        listeners[listener->id] = listener;
        std::weak_ptr<Core> weakCore = weak_from_this();
        std::weak_ptr<Listener> weak = listener;
        // Events come on any thread; the listener is brought up to date on the UI thread, so even the
        // first snapshot arrives later, on the event loop.
        const std::optional<QuerySpec> spec = listener->isQuery ? std::optional<QuerySpec>(listener->spec) : std::nullopt;
        WatchHandler handler = [weakCore, weak, spec, home = Home::here()](WatchEvent event) {
            Step step{event.reset, snapshotsOf(std::move(event.documents)), std::move(event.removed), std::move(event.error)};
            if (spec && step.reset) sortForQuery(step.documents, *spec);
            home->post([weakCore, weak, step = std::move(step)]() mutable {
                auto core = weakCore.lock();
                auto l = weak.lock();
                if (core && l && l->active) core->apply(l, std::move(step));
            });
        };
        WatchTarget target;
        target.documentPath = listener->documentPath;
        if (listener->isQuery) target.query = listener->spec;
        listener->watch = b.watch(target, std::move(handler));
        ListenerRegistration reg;
        reg.core_ = weak_from_this();
        reg.id_ = listener->id;
        return reg;
    }

    void remove(std::uint64_t id) {
        auto it = listeners.find(id);
        if (it == listeners.end()) return;
        auto l = it->second;
        l->active = false;
        listeners.erase(it);
        if (backend) backend->unwatch(l->watch);
    }

    bool isActive(std::uint64_t id) const { return listeners.count(id) != 0; }

    void apply(const std::shared_ptr<Listener>& l, Step step) {
        if (step.error) {
            deliverError(l, *step.error);
            // A transient error is followed by the target brought up to date; any other ends the listener.
            if (step.error->code() != Code::Unavailable) remove(l->id);
            return;
        }
        if (!l->isQuery) {
            const bool exists = !step.documents.empty();
            deliverDocument(l, exists ? std::move(step.documents.back()) : DocumentSnapshot(l->documentPath, std::nullopt));
            return;
        }
        if (step.reset || !l->documents) return deliverResult(l, std::move(step.documents));
        applyChanges(l, std::move(step));
    }

    // A whole result: compared with the one before it (a first snapshot has every document as Added).
    void deliverResult(const std::shared_ptr<Listener>& l, std::vector<DocumentSnapshot> docs) {
        const bool first = !l->initialized || !l->documents;
        auto changes = changesBetween(first ? std::vector<DocumentSnapshot>{} : *l->documents, docs, l->spec);
        if (!first && l->lastError.isEmpty() && changes.empty()) return;
        l->byPath.clear();
        for (const auto& d : docs) l->byPath.insert(d.path(), d);
        l->documents = sharedDocuments(std::move(docs));
        deliverQuery(l, std::move(changes));
    }

    // Brings the result up to date from the changed documents alone: each is found by its path and
    // placed by binary search, so the work grows with the changes, not with the result.
    void applyChanges(const std::shared_ptr<Listener>& l, Step step) {
        const QuerySpec& spec = l->spec;
        if (l->documents.use_count() > 1) l->documents = sharedDocuments(*l->documents);  // a snapshot still holds it
        std::vector<DocumentSnapshot>& list = *l->documents;
        auto indexOf = [&](const DocumentSnapshot& d) { return qsizetype(insertionPoint(list, d, spec)); };
        std::vector<DocumentChange> changes;
        std::vector<std::pair<qsizetype, QString>> gone;
        for (const auto& path : std::as_const(step.removed))
            if (auto it = l->byPath.constFind(path); it != l->byPath.constEnd()) gone.emplace_back(indexOf(*it), path);
        std::sort(gone.begin(), gone.end());
        qsizetype shift = 0;
        for (const auto& [index, path] : gone) {
            const qsizetype at = index - shift++;
            changes.push_back({DocumentChange::Type::Removed, list[std::size_t(at)], int(at), -1});
            list.erase(list.begin() + at);
            l->byPath.remove(path);
        }
        // Additions and modifications in their new order, each placed among the rest as they stand.
        std::vector<DocumentSnapshot> changed;
        for (auto& d : step.documents) {
            auto it = l->byPath.constFind(d.path());
            if (it == l->byPath.constEnd() || !(*it == d)) changed.push_back(std::move(d));
        }
        sortForQuery(changed, spec);
        for (auto& d : changed) {
            qsizetype old = -1;
            if (auto it = l->byPath.constFind(d.path()); it != l->byPath.constEnd()) {
                old = indexOf(*it);
                list.erase(list.begin() + old);
            }
            const qsizetype at = indexOf(d);
            list.insert(list.begin() + at, d);
            l->byPath.insert(d.path(), d);
            changes.push_back({old >= 0 ? DocumentChange::Type::Modified : DocumentChange::Type::Added, std::move(d), int(old), int(at)});
        }
        if (l->lastError.isEmpty() && changes.empty()) return;
        deliverQuery(l, std::move(changes));
    }

    void deliverQuery(const std::shared_ptr<Listener>& l, std::vector<DocumentChange> changes) {
        QuerySnapshot snapshot(std::shared_ptr<const std::vector<DocumentSnapshot>>(l->documents), std::move(changes));
        settle(l);
        call(l, [&](Listener& x) { x.onQuery(snapshot, std::nullopt); });
    }

    void deliverDocument(const std::shared_ptr<Listener>& l, DocumentSnapshot snapshot) {
        if (l->initialized && l->lastError.isEmpty() && l->lastDocument && *l->lastDocument == snapshot) return;
        l->lastDocument = snapshot;
        settle(l);
        call(l, [&](Listener& x) { x.onDocument(snapshot, std::nullopt); });
    }

    void deliverError(const std::shared_ptr<Listener>& l, const FirestoreError& e) {
        const QString text = QString::fromUtf8(e.what());
        if (l->initialized && text == l->lastError) return;
        l->initialized = true;
        l->lastError = text;
        call(l, [&](Listener& x) {
            if (x.isQuery) x.onQuery(QuerySnapshot(), e);
            else x.onDocument(DocumentSnapshot(), e);
        });
    }

    static void settle(const std::shared_ptr<Listener>& l) {
        l->initialized = true;
        l->lastError.clear();
    }

    template <typename F>
    static void call(const std::shared_ptr<Listener>& l, F f) {
        if (!l->active) return;
        try {
            f(*l);
        } catch (const std::exception& e) {
            qWarning() << "firestore: a snapshot listener threw:" << e.what();
        } catch (...) {
            qWarning() << "firestore: a snapshot listener threw";
        }
    }

    std::shared_ptr<Backend> backend;
    std::map<std::uint64_t, std::shared_ptr<Listener>> listeners;
    std::uint64_t nextId = 0;
};

namespace {
std::unique_ptr<Firestore>& defaultInstance() {
    static std::unique_ptr<Firestore> instance;
    return instance;
}

QString checkedPath(const QString& path, bool document) {
    const QStringList parts = splitPath(path);
    if ((parts.size() % 2 == 0) != document)
        throw FirestoreError(Code::InvalidArgument,
                             QString("\"%1\" is a %2 path, not a %3 path (%4 segments)")
                                 .arg(path, document ? "collection" : "document", document ? "document" : "collection")
                                 .arg(parts.size()));
    return path;
}
}  // namespace

QCoro::Task<void> commitWrites(std::shared_ptr<Core> core, std::vector<Write> writes) {
    for (const auto& w : writes) validateWrite(w);
    // serverTimestamp is the kit's clock as the caller reads it.
    const Timestamp now = clock::nowTimestamp();
    // The awaitable is built before the co_await: g++ 12 miscompiles a lambda capture inside one.
    CommitCall call(core->store(), std::move(writes), now);
    co_await call;
}

QCoro::Task<std::optional<ValueMap>> readDocument(std::shared_ptr<Core> core, QString path) {
    Backend* store = &core->store();
    StoreCall<std::optional<ValueMap>> call(*store, [store, path] { return store->getDocument(path); });
    co_return co_await call;
}

QCoro::Task<std::optional<StoredDocument>> readStored(std::shared_ptr<Core> core, QString path) {
    Backend* store = &core->store();
    StoreCall<std::optional<StoredDocument>> call(*store, [store, path] { return std::move(store->getDocuments({path}).at(0)); });
    co_return co_await call;
}

QCoro::Task<QuerySnapshot> runQuery(std::shared_ptr<Core> core, QuerySpec spec) {
    Backend* store = &core->store();
    StoreCall<QuerySnapshot> call(*store, [store, spec] {
        auto docs = sharedDocuments(snapshotsOf(store->runQuery(spec)));
        auto changes = changesBetween({}, *docs, spec);
        return QuerySnapshot(std::shared_ptr<const std::vector<DocumentSnapshot>>(std::move(docs)), std::move(changes));
    });
    co_return co_await call;
}

}  // namespace firestore

using firestore::Core;

// ---- ListenerRegistration

void ListenerRegistration::remove() {
    if (auto core = core_.lock()) core->remove(id_);
    core_.reset();
}

bool ListenerRegistration::isActive() const {
    auto core = core_.lock();
    return core && core->isActive(id_);
}

// ---- Firestore

Firestore::Firestore(std::shared_ptr<Backend> backend) {
    if (!backend) throw FirestoreError(FirestoreError::Code::InvalidArgument, "no back end");
    core_ = std::make_shared<Core>(std::move(backend));
    owner_ = std::shared_ptr<void>(nullptr, [core = core_](void*) { core->release(); });
}

Firestore& Firestore::instance() {
    auto& instance = firestore::defaultInstance();
    if (!instance)
        throw FirestoreError(FirestoreError::Code::FailedPrecondition, "no default Firestore: call Firestore::setDefault first");
    return *instance;
}

void Firestore::setDefault(std::shared_ptr<Backend> backend) {
    firestore::defaultInstance() = std::make_unique<Firestore>(std::move(backend));
}

bool Firestore::hasDefault() { return firestore::defaultInstance() != nullptr; }

CollectionReference Firestore::collection(const QString& path) const {
    return CollectionReference(core_, firestore::checkedPath(path, false));
}

DocumentReference Firestore::doc(const QString& path) const {
    return DocumentReference(core_, firestore::checkedPath(path, true));
}

Backend& Firestore::backend() const { return core_->store(); }

WriteBatch Firestore::batch() const { return WriteBatch(core_); }

namespace firestore {

// Transactions that ran into each other would meet again if they ran again at once: each waits a
// while that grows with every attempt, drawn at random so that they spread apart.
std::chrono::milliseconds pauseBeforeAttempt(int attempt) {
    constexpr double kFirstPauseMs = 500, kMaxPauseMs = 10000;
    const double base = std::min(kMaxPauseMs, kFirstPauseMs * std::pow(2.0, attempt - 2));
    return std::chrono::milliseconds(std::llround(base * (0.5 + QRandomGenerator::global()->generateDouble())));
}

}  // namespace firestore

QCoro::Task<void> Firestore::runTransaction(std::function<QCoro::Task<void>(Transaction&)> body, int maxAttempts) const {
    if (maxAttempts < 1) throw FirestoreError(FirestoreError::Code::InvalidArgument, "a transaction needs at least one attempt");
    return attemptTransaction(core_, std::move(body), maxAttempts);
}

// A plain coroutine over copies: g++ 12 loses `this` in a coroutine member that takes a std::function.
QCoro::Task<void> Firestore::attemptTransaction(std::shared_ptr<firestore::Core> core,
                                                std::function<QCoro::Task<void>(Transaction&)> body, int maxAttempts) {
    for (int attempt = 1;; ++attempt) {
        Transaction transaction(core);
        co_await body(transaction);
        auto writes = transaction.writesToCommit();
        if (writes.empty()) co_return;
        try {
            co_await firestore::commitWrites(core, std::move(writes));
            co_return;
        } catch (const FirestoreError& e) {
            if (e.code() != FirestoreError::Code::Aborted || attempt >= maxAttempts) throw;
        }
        co_await QCoro::sleepFor(firestore::pauseBeforeAttempt(attempt + 1));
    }
}

// ---- Query

Query::Query(std::shared_ptr<Core> core, QString collectionPath) : core_(std::move(core)) {
    auto spec = std::make_shared<QuerySpec>();
    spec->collectionPath = std::move(collectionPath);
    spec_ = std::move(spec);
}

Query Query::where(const QString& fieldPath, const Value& isEqualTo) const {
    return where(fieldPath, FilterOp::Equal, isEqualTo);
}

Query Query::where(const QString& fieldPath, FilterOp op, const Value& value) const {
    Query q = *this;
    auto spec = std::make_shared<QuerySpec>(*spec_);
    spec->filters.push_back({firestore::splitFieldPath(fieldPath), firestore::storedForm(value), op});
    firestore::validateQuery(*spec);
    q.spec_ = std::move(spec);
    return q;
}

Query Query::orderBy(const QString& fieldPath, bool descending) const {
    Query q = *this;
    auto spec = std::make_shared<QuerySpec>(*spec_);
    spec->orders.push_back({firestore::splitFieldPath(fieldPath), descending});
    firestore::validateQuery(*spec);
    q.spec_ = std::move(spec);
    return q;
}

Query Query::limit(int count) const {
    if (count < 0) throw FirestoreError(FirestoreError::Code::InvalidArgument, "limit must not be negative");
    Query q = *this;
    auto spec = std::make_shared<QuerySpec>(*spec_);
    spec->limit = count;
    q.spec_ = std::move(spec);
    return q;
}

QCoro::Task<QuerySnapshot> Query::get() const {
    auto core = core_;
    auto spec = spec_;
    co_return co_await firestore::runQuery(core, *spec);
}

ListenerRegistration Query::onSnapshot(QueryListener listener) const {
    auto l = std::make_shared<firestore::Listener>();
    l->isQuery = true;
    l->spec = *spec_;
    l->onQuery = std::move(listener);
    return core_->add(std::move(l));
}

// ---- CollectionReference

CollectionReference::CollectionReference(std::shared_ptr<Core> core, QString path)
    : Query(std::move(core), path), path_(std::move(path)) {}

QString CollectionReference::id() const { return firestore::idOf(path_); }

DocumentReference CollectionReference::doc(const QString& id) const {
    firestore::checkSegment(id, "document id");
    return DocumentReference(core_, path_ + "/" + id);
}

DocumentReference CollectionReference::doc() const { return doc(firestore::generateId()); }

QCoro::Task<DocumentReference> CollectionReference::add(WriteData data) const {
    DocumentReference ref = doc();
    co_await ref.set(std::move(data));
    co_return ref;
}

std::optional<DocumentReference> CollectionReference::parent() const {
    if (!path_.contains('/')) return std::nullopt;
    return DocumentReference(core_, firestore::collectionPathOf(path_));
}

// ---- DocumentReference

DocumentReference::DocumentReference(std::shared_ptr<Core> core, QString path)
    : core_(std::move(core)), path_(std::move(path)) {}

QString DocumentReference::id() const { return firestore::idOf(path_); }

CollectionReference DocumentReference::collection(const QString& id) const {
    firestore::checkSegment(id, "collection id");
    return CollectionReference(core_, path_ + "/" + id);
}

CollectionReference DocumentReference::parent() const {
    return CollectionReference(core_, firestore::collectionPathOf(path_));
}

QCoro::Task<DocumentSnapshot> DocumentReference::get() const {
    auto core = core_;
    QString path = path_;
    auto document = co_await firestore::readDocument(core, path);
    co_return DocumentSnapshot(path, std::move(document));
}

QCoro::Task<void> DocumentReference::commit(int kind, WriteData data) const {
    std::vector<Write> writes{Write{Write::Kind(kind), path_, std::move(data)}};
    return firestore::commitWrites(core_, std::move(writes));
}

QCoro::Task<void> DocumentReference::set(WriteData data, SetOptions options) const {
    return commit(int(options.merge ? Write::Kind::Merge : Write::Kind::Set), std::move(data));
}

QCoro::Task<void> DocumentReference::update(WriteData data) const {
    return commit(int(Write::Kind::Update), std::move(data));
}

QCoro::Task<void> DocumentReference::remove() const { return commit(int(Write::Kind::Delete), {}); }

ListenerRegistration DocumentReference::onSnapshot(DocumentListener listener) const {
    auto l = std::make_shared<firestore::Listener>();
    l->documentPath = path_;
    l->onDocument = std::move(listener);
    return core_->add(std::move(l));
}

// ---- DocumentSnapshot

DocumentSnapshot::DocumentSnapshot(QString path, std::optional<ValueMap> data)
    : path_(std::move(path)),
      exists_(data.has_value()),
      data_(data ? std::make_shared<const ValueMap>(std::move(*data)) : emptyData()) {}

std::shared_ptr<const std::vector<DocumentSnapshot>> QuerySnapshot::noDocuments() {
    static const auto none = std::make_shared<const std::vector<DocumentSnapshot>>();
    return none;
}

std::shared_ptr<const ValueMap> DocumentSnapshot::emptyData() {
    static const auto empty = std::make_shared<const ValueMap>();
    return empty;
}

QString DocumentSnapshot::id() const { return firestore::idOf(path_); }

const Value* DocumentSnapshot::field(const QString& fieldPath) const {
    return firestore::fieldAt(*data_, firestore::splitFieldPath(fieldPath));
}

const Value& DocumentSnapshot::get(const QString& fieldPath) const {
    const Value* v = field(fieldPath);
    if (!v)
        throw FirestoreError(FirestoreError::Code::NotFound,
                             QString("field \"%1\" does not exist in %2").arg(fieldPath, path_.isEmpty() ? "the snapshot" : path_));
    return *v;
}

DocumentReference DocumentSnapshot::reference() const { return Firestore::instance().doc(path_); }

}  // namespace palvo
