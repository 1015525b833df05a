#pragma once

// A query as SQL over the index entries: one entry drives the scan in result order (the first orderBy
// field, else a filter), every other filter and orderBy is a key lookup beside it, and documents are
// read only for the rows returned.

#include "platform/firestore/backend.h"

#include <QByteArray>
#include <QString>
#include <variant>
#include <vector>

namespace palvo::firestore {

struct QueryPlan {
    QByteArray sql;  // selects path, data, update_time
    std::vector<std::variant<QString, QByteArray, std::int64_t>> binds;  // ?1, ?2, ... in order
};

// Expects a query that passed validateQuery.
QueryPlan planQuery(const QuerySpec& query);

}  // namespace palvo::firestore
