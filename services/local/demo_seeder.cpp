#include "services/local/demo_seeder.h"

#include "platform/firestore/backend.h"
#include "services/local/demo_data.h"
#include "services/local/file_hosting.h"

#include <QHash>
#include <algorithm>

namespace palvo::services {

bool seedDemo(Backend& documents, ServiceStore& store, const QString& storageBase, const QString& bucket,
              const DemoLogin& admin, const DemoLogin& desk, const QDateTime& now, quint32 seed) {
    if (store.mark("demo-seeded") || !documents.listCollection("gyms").empty()) return false;
    if (admin.email.isEmpty() || admin.password.isEmpty())
        throw StoreError("the deployment settings name no demo login (\"demo\": adminEmail, adminPassword)");

    // Download tokens are drawn here, so the documents can carry the addresses before the files are stored.
    QHash<QString, QString> tokens;
    const DemoData demo = buildDemoData(seed, now, admin, desk, [&](const QString& name) {
        if (!tokens.contains(name)) tokens.insert(name, randomToken(16));
        return downloadUrl(storageBase, bucket, StoredFile{name, {}, 0, tokens.value(name)});
    });
    for (const DemoFile& file : demo.files) store.putFile(file.name, file.bytes, file.contentType, tokens.value(file.name));
    store.putAccount(demo.admin.uid, demo.admin.email, demo.admin.password);
    if (demo.desk) store.putAccount(demo.desk->uid, demo.desk->email, demo.desk->password);

    // The cloud database takes at most 500 writes in one commit. The gyms go last: until they are
    // there the deployment counts as empty, so a seed cut short is simply done again.
    std::vector<Write> writes;
    writes.reserve(demo.documents.size());
    for (const DemoDocument& document : demo.documents)
        writes.push_back(Write{Write::Kind::Set, document.path, WriteData(document.data)});
    std::stable_partition(writes.begin(), writes.end(),
                          [](const Write& write) { return firestore::splitPath(write.path).size() != 2 ||
                                                          !write.path.startsWith("gyms/"); });
    constexpr size_t kMaxWritesPerCommit = 500;
    for (size_t at = 0; at < writes.size(); at += kMaxWritesPerCommit)
        documents.commit(std::vector<Write>(writes.begin() + std::ptrdiff_t(at),
                                            writes.begin() + std::ptrdiff_t(std::min(writes.size(), at + kMaxWritesPerCommit))));
    store.setMark("demo-seeded", now.toString(Qt::ISODate));
    return true;
}

}  // namespace palvo::services
