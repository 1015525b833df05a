#include "platform/firestore/sqlite/query_plan.h"

#include "platform/firestore/sqlite/index_entries.h"

#include <cmath>

namespace palvo::firestore {

namespace {

bool isInequality(FilterOp op) {
    return op == FilterOp::LessThan || op == FilterOp::LessThanOrEqual || op == FilterOp::GreaterThan ||
           op == FilterOp::GreaterThanOrEqual;
}

bool ordersNothing(const Value& v) { return v.isNull() || (v.isDouble() && std::isnan(v.toDouble())); }

struct Builder {
    QueryPlan plan;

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
        if (ordersNothing(f.value)) return "0";
        const QString operand = bind(encodeValue(f.value));
        switch (f.op) {
        case FilterOp::LessThan: return v + " >= " + bind(typeLowerBound(f.value)) + " AND " + v + " < " + operand;
        case FilterOp::LessThanOrEqual: return v + " >= " + bind(typeLowerBound(f.value)) + " AND " + v + " <= " + operand;
        case FilterOp::GreaterThan: return v + " > " + operand + " AND " + v + " < " + bind(typeUpperBound(f.value));
        default: return v + " >= " + operand + " AND " + v + " < " + bind(typeUpperBound(f.value));
        }
    }

    // Ties `e` to the driving entry's document and names its field.
    QString join(const QString& e, const QStringList& field, bool element) {
        return QString(" CROSS JOIN entries %1 ON %1.parent = e0.parent AND %1.id = e0.id AND %1.field = %2 AND %1.element = %3")
            .arg(e, bind(field.join('.')), element ? "1" : "0");
    }
};

}  // namespace

QueryPlan planQuery(const QuerySpec& query) {
    Builder b;
    const QString parent = b.bind(query.collectionPath);
    std::vector<QueryOrder> orders = query.orders;
    if (orders.empty())
        for (const auto& f : query.filters)
            if (isInequality(f.op)) {
                orders.push_back({f.field, false});
                break;
            }
    const bool lastDescending = !orders.empty() && orders.back().descending;
    const QString idOrder = lastDescending ? " DESC" : "";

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
        if (&f == driver || (!orders.empty() && !element && f.field == driverField)) {
            where << b.condition("e0", f);
            continue;
        }
        const QString e = QString("f%1").arg(++alias);
        joins += b.join(e, f.field, element) + " AND " + b.condition(e, f);
    }
    QStringList orderBy;
    for (std::size_t i = 0; i < orders.size(); ++i) {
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
