/*
 * Translates a query into SQL text with numbered placeholders and the values bound to them.
 * planQuery has three shapes: a plain listing of the documents table, a walk over the entries of
 * the first ordering field or of a filter, and a subquery that collects one filter's matches and
 * sorts them. filterMatchCount and planQuery choose through the same mayStartFromFilter and
 * startingFilter, so the count is about the very filter the plan would start from. The values
 * never enter the SQL text, so queries of the same shape give the same text.
 */
#include "platform/firestore/sqlite/query_plan.h"

#include "platform/firestore/sqlite/index_entries.h"

#include <cmath>

namespace palvo::firestore {

namespace {

bool isInequality(FilterOp op) {
    return op == FilterOp::LessThan || op == FilterOp::LessThanOrEqual || op == FilterOp::GreaterThan ||
           op == FilterOp::GreaterThanOrEqual;
}

// A range against null or NaN matches no value at all, so condition turns such a filter into a
// constant false.
bool ordersNothing(const Value& v) { return v.isNull() || (v.isDouble() && std::isnan(v.toDouble())); }

struct Builder {
    QueryPlan plan;

    // Returns the placeholder of the value just added, starting at ?1. Because placeholders carry
    // their number, the order in which they appear in the SQL, or in which C++ evaluates several
    // bind calls in one expression, does not matter.
    QString bind(std::variant<QString, QByteArray, std::int64_t> value) {
        plan.binds.push_back(std::move(value));
        return QString("?%1").arg(plan.binds.size());
    }

    // The condition a filter puts on the value column of entry alias `e`.
    QString condition(const QString& e, const QueryFilter& f) {
        const QString v = e + ".value";
        switch (f.op) {
        case FilterOp::Equal:
        case FilterOp::ArrayContains: return v + " = " + bind(encodeValue(f.value));
        case FilterOp::In: {
            QStringList values;
            for (const auto& x : f.value.toArray()) values << bind(encodeValue(x));
            return v + " IN (" + values.join(", ") + ")";
        }
        default: break;
        }
        // This comes after the equality-like operators, since null and NaN can still be matched by
        // equality.
        if (ordersNothing(f.value)) return "0";
        const QString operand = bind(encodeValue(f.value));
        switch (f.op) {
        // The lower bound keeps values of other types out: for a number below 5 it is 0F 01, which
        // also leaves out NaN, encoded 0F 00.
        case FilterOp::LessThan: return v + " >= " + bind(typeLowerBound(f.value)) + " AND " + v + " < " + operand;
        case FilterOp::LessThanOrEqual: return v + " >= " + bind(typeLowerBound(f.value)) + " AND " + v + " <= " + operand;
        // Types with higher tags sort after the operand as well, so an upper bound has to end the
        // range at the operand's own type.
        case FilterOp::GreaterThan: return v + " > " + operand + " AND " + v + " < " + bind(typeUpperBound(f.value));
        default: return v + " >= " + operand + " AND " + v + " < " + bind(typeUpperBound(f.value));
        }
    }

    // Ties `e` to the driving entry's document and names its field.
    QString join(const QString& e, const QStringList& field, bool element) {
        // SQLite keeps the tables of a CROSS JOIN in the written order, so e0 stays the outer loop
        // and its order survives. It is still an inner join: a document without an entry for the
        // field drops out, which is how ordering by a field excludes documents that lack it.
        return QString(" CROSS JOIN entries %1 ON %1.parent = e0.parent AND %1.id = e0.id AND %1.field = %2 AND %1.element = %3")
            .arg(e, bind(field.join('.')), element ? "1" : "0");
    }
};

// Without an explicit order, the field of the first range filter becomes an ascending order, and a
// query with neither keeps an empty list and is sorted by id alone.
std::vector<QueryOrder> effectiveOrders(const QuerySpec& query) {
    std::vector<QueryOrder> orders = query.orders;
    if (orders.empty())
        for (const auto& f : query.filters)
            if (isInequality(f.op)) {
                orders.push_back({f.field, false});
                break;
            }
    return orders;
}

// The filter a query orders elsewhere may start from: equality first, then array-contains, then `in`.
const QueryFilter* startingFilter(const QuerySpec& query) {
    // The operators form the outer loop, so an equality wins even when it stands after an `in` in
    // the query.
    for (FilterOp op : {FilterOp::Equal, FilterOp::ArrayContains, FilterOp::In})
        for (const auto& f : query.filters)
            if (f.op == op) return &f;
    return nullptr;
}

// Whether the query orders by a field that no filter narrows, while an equality-like filter does.
bool mayStartFromFilter(const QuerySpec& query) {
    const auto orders = effectiveOrders(query);
    if (orders.empty()) return false;
    for (const auto& f : query.filters)
        if (isInequality(f.op)) return false;  // its range is walked in order already
    const QueryFilter* f = startingFilter(query);
    // If the filter names the first ordering field, walking that field is already narrowed by the
    // filter and there is nothing to choose.
    return f && f->field != orders.front().field;
}

}  // namespace

std::optional<QueryPlan> filterMatchCount(const QuerySpec& query, int cap) {
    // No value means there is no choice to make, so the caller plans without a count.
    if (!mayStartFromFilter(query)) return std::nullopt;
    const QueryFilter* f = startingFilter(query);
    Builder b;
    const QString parent = b.bind(query.collectionPath);
    const QString field = b.bind(f->field.join('.'));
    const QString condition = b.condition("e0", *f);
    // The inner LIMIT stops the scan at the cap, so the result lies between 0 and the cap, and a
    // result equal to the cap means that many or more.
    b.plan.sql = QString("SELECT count(*) FROM (SELECT 1 FROM entries e0 WHERE e0.parent = %1 AND e0.field = %2 AND e0.element = %3 AND %4 LIMIT %5)")
                     .arg(parent, field, f->op == FilterOp::ArrayContains ? "1" : "0", condition, b.bind(std::int64_t(cap)))
                     .toUtf8();
    return b.plan;
}

QueryPlan planQuery(const QuerySpec& query, bool fromFilter) {
    if (fromFilter && mayStartFromFilter(query)) {
        // The filter's matches, each with its ordering values found by id, sorted; documents are read
        // only for the rows kept.
        Builder b;
        const QString parent = b.bind(query.collectionPath);
        const QueryFilter* driver = startingFilter(query);
        const auto orders = effectiveOrders(query);
        // Documents with equal ordering values are sorted by id in the direction of the last
        // ordering.
        const QString idOrder = orders.back().descending ? " DESC" : "";
        QStringList where{"e0.parent = " + parent, "e0.field = " + b.bind(driver->field.join('.')),
                          QString("e0.element = %1").arg(driver->op == FilterOp::ArrayContains ? 1 : 0), b.condition("e0", *driver)};
        QString joins;
        int alias = 0;
        for (const auto& f : query.filters) {
            // Compared by address, not by contents: a second filter equal to the driver still gets
            // its own join.
            if (&f == driver) continue;
            const bool element = f.op == FilterOp::ArrayContains;
            const QString e = QString("f%1").arg(++alias);
            joins += b.join(e, f.field, element) + " AND " + b.condition(e, f);
        }
        QStringList keys, inner, outer;
        // Each ordering value is selected as k0, k1 and so on, so that the outer statement can
        // sort by it again after the documents are joined.
        for (std::size_t i = 0; i < orders.size(); ++i) {
            const QString o = QString("o%1").arg(i);
            joins += b.join(o, orders[i].field, false);
            keys << QString("%1.value AS k%2").arg(o).arg(i);
            const QString direction = orders[i].descending ? " DESC" : "";
            inner << QString("k%1").arg(i) + direction;
            outer << QString("s.k%1").arg(i) + direction;
        }
        inner << "e0.id" + idOrder;
        outer << "s.id" + idOrder;
        QString sql = "SELECT d.path, d.data, d.update_time FROM (SELECT e0.parent AS parent, e0.id AS id, " + keys.join(", ") +
                      " FROM entries e0" + joins + " WHERE " + where.join(" AND ") + " ORDER BY " + inner.join(", ");
        // The limit sits inside the subquery, so the documents table is touched only for rows that
        // will be returned.
        if (query.limit) sql += " LIMIT " + b.bind(std::int64_t(*query.limit));
        // SQL does not promise that a subquery's order survives a join, hence the second ORDER BY.
        // The document's path is put together again from parent and id, since entries do not store
        // it.
        sql += ") s CROSS JOIN documents d ON d.path = s.parent || '/' || s.id ORDER BY " + outer.join(", ");
        b.plan.sql = sql.toUtf8();
        return b.plan;
    }

    Builder b;
    const QString parent = b.bind(query.collectionPath);
    const std::vector<QueryOrder> orders = effectiveOrders(query);
    const bool lastDescending = !orders.empty() && orders.back().descending;
    const QString idOrder = lastDescending ? " DESC" : "";

    // With no filter and no order, the documents table answers alone, in id order through its
    // index on parent and id.
    if (orders.empty() && query.filters.empty()) {
        QString sql = "SELECT path, data, update_time FROM documents WHERE parent = " + parent + " ORDER BY id" + idOrder;
        if (query.limit) sql += " LIMIT " + b.bind(std::int64_t(*query.limit));
        b.plan.sql = sql.toUtf8();
        return b.plan;
    }

    // The driving entry: the first orderBy field gives the order for free; else an equality-like filter.
    const QueryFilter* driver = nullptr;
    QStringList driverField;
    bool driverElement = false;
    if (!orders.empty()) {
        driverField = orders.front().field;
    } else {
        // With no order there is no range filter either, as effectiveOrders would have made an
        // order of it. The driver is therefore one of these three kinds, and the first match in
        // this order is kept.
        for (FilterOp op : {FilterOp::Equal, FilterOp::ArrayContains, FilterOp::In})
            for (const auto& f : query.filters)
                if (!driver && f.op == op) driver = &f;
        driverField = driver->field;
        driverElement = driver->op == FilterOp::ArrayContains;
    }

    QStringList where{"e0.parent = " + parent, "e0.field = " + b.bind(driverField.join('.')),
                      QString("e0.element = %1").arg(driverElement ? 1 : 0)};
    QString joins;
    int alias = 0;
    for (const auto& f : query.filters) {
        const bool element = f.op == FilterOp::ArrayContains;
        // A filter on the driving field's whole value narrows the scan itself: age > 5 ordered by
        // age is one range of entries. An array-contains on that field cannot, because it looks at
        // element entries while an ordering walks whole values.
        if (&f == driver || (!orders.empty() && !element && f.field == driverField)) {
            where << b.condition("e0", f);
            continue;
        }
        const QString e = QString("f%1").arg(++alias);
        joins += b.join(e, f.field, element) + " AND " + b.condition(e, f);
    }
    QStringList orderBy;
    for (std::size_t i = 0; i < orders.size(); ++i) {
        // The first ordering reads the driving entry itself. The entries' primary key continues
        // with value and id, so SQLite can deliver this order without sorting when there is no
        // further ordering.
        QString e = "e0";
        if (i > 0) {
            e = QString("o%1").arg(i);
            joins += b.join(e, orders[i].field, false);
        }
        orderBy << e + ".value" + (orders[i].descending ? " DESC" : "");
    }
    orderBy << "e0.id" + idOrder;

    QString sql = "SELECT d.path, d.data, d.update_time FROM entries e0" + joins +
                  " CROSS JOIN documents d ON d.path = e0.parent || '/' || e0.id WHERE " + where.join(" AND ") +
                  " ORDER BY " + orderBy.join(", ");
    if (query.limit) sql += " LIMIT " + b.bind(std::int64_t(*query.limit));
    b.plan.sql = sql.toUtf8();
    return b.plan;
}

}  // namespace palvo::firestore
