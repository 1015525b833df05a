#pragma once

// A query as SQL over the index entries: one entry drives the scan in result order (the first orderBy
// field, else a filter), every other filter and orderBy is a key lookup beside it, and documents are
// read only for the rows returned.

#include "platform/firestore/backend.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace palvo::firestore {

struct QueryPlan {
    QByteArray sql;  // selects path, data, update_time
    std::vector<std::variant<QString, QByteArray, std::int64_t>> binds;  // ?1, ?2, ... in order
};

// Expects a query that passed validateQuery. `fromFilter`: a query with an equality-like filter that
// orders by another field starts from that filter's matches and sorts them, instead of walking the
// ordering field's entries of the whole collection.
QueryPlan planQuery(const QuerySpec& query, bool fromFilter = false);
// For a query that may start from its filter: SQL that counts that filter's matches, up to `cap`. A
// limited query starts from its filter only when the matches are few; otherwise walking the ordering
// reaches the limit sooner.
std::optional<QueryPlan> filterMatchCount(const QuerySpec& query, int cap);

}  // namespace palvo::firestore
