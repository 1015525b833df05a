#include "platform/firestore/firestore.h"

#include "platform/firestore/backend.h"
#include "platform/firestore/transaction.h"
#include "platform/firestore/write_batch.h"

#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QtDebug>

#include <map>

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
    bool active = true;
    bool initialized = false;
    std::optional<DocumentSnapshot> lastDocument;
    std::vector<DocumentSnapshot> lastDocuments;
    QString lastError;
};

// Shared state of one Firestore instance: the back end and the active listeners.
class Core : public std::enable_shared_from_this<Core> {
public:
    explicit Core(std::shared_ptr<Backend> b) : backend(std::move(b)) {}

    void attach() {
        std::weak_ptr<Core> weak = weak_from_this();
        backend->setChangeHandler([weak](const ChangeNotice& notice) {
            if (auto core = weak.lock()) core->onChange(notice);
        });
    }

    ListenerRegistration add(std::shared_ptr<Listener> listener) {
        listener->id = ++nextId;
        listeners[listener->id] = listener;
        std::weak_ptr<Listener> weak = listener;
        std::weak_ptr<Core> weakCore = weak_from_this();
        // The first snapshot: always later, on the event loop, never inside this call.
        QMetaObject::invokeMethod(
            &context,
            [weak, weakCore] {
                auto l = weak.lock();
                auto core = weakCore.lock();
                if (l && core && l->active && !l->initialized) core->evaluate(l, /*deliverNow=*/true);
            },
            Qt::QueuedConnection);
        ListenerRegistration reg;
        reg.core_ = weak_from_this();
        reg.id_ = listener->id;
        return reg;
    }

    void remove(std::uint64_t id) {
        auto it = listeners.find(id);
        if (it == listeners.end()) return;
        it->second->active = false;
        listeners.erase(it);
    }

    bool isActive(std::uint64_t id) const { return listeners.count(id) != 0; }

    void onChange(const ChangeNotice& notice) {
        QSet<QString> paths, collections;
        for (const auto& p : notice.documentPaths) {
            paths.insert(p);
            collections.insert(collectionPathOf(p));
        }
        // Copy: a callback is never run here, but stay safe against changes of the map.
        std::vector<std::shared_ptr<Listener>> current;
        for (const auto& [id, l] : listeners) current.push_back(l);
        for (const auto& l : current) {
            if (!l->active || !l->initialized) continue;
            const bool affected = notice.everything ||
                                  (l->isQuery ? collections.contains(l->spec.collectionPath) : paths.contains(l->documentPath));
            if (affected) evaluate(l, /*deliverNow=*/false);
        }
    }

    // Reads the listener's target; delivers a snapshot when it is the first or differs from the last.
    void evaluate(const std::shared_ptr<Listener>& l, bool deliverNow) {
        const bool first = !l->initialized;
        l->initialized = true;
        try {
            if (l->isQuery) {
                auto stored = backend->runQuery(l->spec);
                std::vector<DocumentSnapshot> docs;
                docs.reserve(stored.size());
                for (auto& d : stored) docs.emplace_back(d.path, std::move(d.data));
                if (!first && l->lastError.isEmpty() && docs == l->lastDocuments) return;
                auto changes = diff(l->lastDocuments, docs);
                l->lastDocuments = docs;
                l->lastError.clear();
                QuerySnapshot snapshot(std::move(docs), std::move(changes));
                deliver(l, deliverNow, [snapshot](Listener& x) { x.onQuery(snapshot, std::nullopt); });
            } else {
                DocumentSnapshot snapshot(l->documentPath, backend->getDocument(l->documentPath));
                if (!first && l->lastError.isEmpty() && l->lastDocument && *l->lastDocument == snapshot) return;
                l->lastDocument = snapshot;
                l->lastError.clear();
                deliver(l, deliverNow, [snapshot](Listener& x) { x.onDocument(snapshot, std::nullopt); });
            }
        } catch (const FirestoreError& e) {
            const QString text = QString::fromUtf8(e.what());
            if (text == l->lastError) return;
            l->lastError = text;
            deliver(l, deliverNow, [e](Listener& x) {
                if (x.isQuery) x.onQuery(QuerySnapshot(), e);
                else x.onDocument(DocumentSnapshot(), e);
            });
        }
    }

    static std::vector<DocumentChange> diff(const std::vector<DocumentSnapshot>& before,
                                            const std::vector<DocumentSnapshot>& after) {
        std::vector<DocumentChange> changes;
        QHash<QString, int> oldIndex, newIndex;
        for (int i = 0; i < int(before.size()); ++i) oldIndex.insert(before[i].path(), i);
        for (int i = 0; i < int(after.size()); ++i) newIndex.insert(after[i].path(), i);
        for (int i = 0; i < int(before.size()); ++i)
            if (!newIndex.contains(before[i].path()))
                changes.push_back({DocumentChange::Type::Removed, before[i], i, -1});
        for (int i = 0; i < int(after.size()); ++i) {
            auto it = oldIndex.find(after[i].path());
            if (it == oldIndex.end()) changes.push_back({DocumentChange::Type::Added, after[i], -1, i});
            else if (!(before[*it] == after[i]) || *it != i)
                changes.push_back({DocumentChange::Type::Modified, after[i], *it, i});
        }
        return changes;
    }

    template <typename F>
    void deliver(const std::shared_ptr<Listener>& l, bool now, F call) {
        auto run = [weak = std::weak_ptr<Listener>(l), call] {
            auto x = weak.lock();
            if (!x || !x->active) return;
            try {
                call(*x);
            } catch (const std::exception& e) {
                qWarning() << "firestore: a snapshot listener threw:" << e.what();
            } catch (...) {
                qWarning() << "firestore: a snapshot listener threw";
            }
        };
        if (now) run();
        else QMetaObject::invokeMethod(&context, run, Qt::QueuedConnection);
    }

    void commit(const std::vector<Write>& writes) {
        for (const auto& w : writes) validateWrite(w);
        backend->commit(writes);
    }

    std::shared_ptr<Backend> backend;
    QObject context;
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
    core->commit(writes);
    co_return;
}

QCoro::Task<std::optional<ValueMap>> readDocument(std::shared_ptr<Core> core, QString path) {
    co_return core->backend->getDocument(path);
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
    core_->attach();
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

Backend& Firestore::backend() const { return *core_->backend; }

WriteBatch Firestore::batch() const { return WriteBatch(core_); }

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
    }
}

// ---- Query

Query::Query(std::shared_ptr<Core> core, QString collectionPath) : core_(std::move(core)) {
    auto spec = std::make_shared<QuerySpec>();
    spec->collectionPath = std::move(collectionPath);
    spec_ = std::move(spec);
}

Query Query::where(const QString& fieldPath, const Value& isEqualTo) const {
    Query q = *this;
    auto spec = std::make_shared<QuerySpec>(*spec_);
    spec->filters.push_back({firestore::splitFieldPath(fieldPath), isEqualTo});
    q.spec_ = std::move(spec);
    return q;
}

Query Query::orderBy(const QString& fieldPath, bool descending) const {
    Query q = *this;
    auto spec = std::make_shared<QuerySpec>(*spec_);
    spec->orders.push_back({firestore::splitFieldPath(fieldPath), descending});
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
    auto stored = core->backend->runQuery(*spec);
    std::vector<DocumentSnapshot> docs;
    docs.reserve(stored.size());
    for (auto& d : stored) docs.emplace_back(d.path, std::move(d.data));
    auto changes = Core::diff({}, docs);
    co_return QuerySnapshot(std::move(docs), std::move(changes));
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
    co_return DocumentSnapshot(path, core->backend->getDocument(path));
}

QCoro::Task<void> DocumentReference::commit(int kind, WriteData data) const {
    auto core = core_;
    core->commit({Write{Write::Kind(kind), path_, std::move(data)}});
    co_return;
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
    : path_(std::move(path)), exists_(data.has_value()), data_(data ? std::move(*data) : ValueMap{}) {}

QString DocumentSnapshot::id() const { return firestore::idOf(path_); }

const Value* DocumentSnapshot::field(const QString& fieldPath) const {
    return firestore::fieldAt(data_, firestore::splitFieldPath(fieldPath));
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
