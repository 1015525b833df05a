#pragma once

// The errors of the embedded store when the machine stops its writes, exactly as the store throws
// them: made once per kind and program on a store in a temporary folder, under a real full disk or
// read-only file system (disk_fault.h) or a real lock held by another connection.

#include "platform/firestore/firestore_error.h"
#include "platform/firestore/sqlite/sqlite_backend.h"
#include "tests/support/disk_fault.h"

#include <QTemporaryDir>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>

namespace palvo::test {

enum class StoreFault { diskFull, readOnly, locked };

// A locked store is one whose write lock another connection holds past the store's wait (5 s): the
// first call for it takes that long.
inline FirestoreError storeFaultError(StoreFault kind) {
    static std::map<StoreFault, FirestoreError> made;
    if (const auto it = made.find(kind); it != made.end()) return it->second;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("firestore.sqlite"));
    const std::shared_ptr<SqliteBackend> store = SqliteBackend::open(file);
    store->commit({Write{Write::Kind::Set, "gyms/Faulty", WriteData(ValueMap{{"name", "Faulty"}})}});
    std::optional<FirestoreError> error;
    const auto attempt = [&] {
        try {
            store->commit({Write{Write::Kind::Set, "gyms/Faulty", WriteData(ValueMap{{"name", QString(4096, 'x')}})}});
        } catch (const FirestoreError& e) {
            error = e;
        }
    };
    switch (kind) {
    case StoreFault::diskFull: {
        const DiskFault fault(DiskFault::Kind::Full);
        attempt();
        break;
    }
    case StoreFault::readOnly: {
        const DiskFault fault(DiskFault::Kind::ReadOnly);
        attempt();
        break;
    }
    case StoreFault::locked: {
        sqlite3* other = nullptr;
        sqlite3_open(file.toUtf8().constData(), &other);
        const bool holding = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (holding) attempt();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        if (!holding) throw std::logic_error("the other connection could not lock the store");
        break;
    }
    }
    if (!error) throw std::logic_error("the store wrote in spite of the fault");
    return made.emplace(kind, *error).first->second;
}

// The words the store gives for the fault.
inline QString storeFaultWords(StoreFault kind) { return storeFaultError(kind).message(); }

}  // namespace palvo::test
