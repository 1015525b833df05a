#pragma once

#include "app/core/common_models/date_time.h"
#include "app/core/common_models/model_read_error.h"
#include "platform/value/value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace palvo {

// Reads the fields of one stored document or map for a model. Every getter gives an empty field for
// a stored null. A missing key fails a document reader and gives an empty field to a map reader.
// A value of another kind fails both, with a ModelReadError naming the document and the key.
class FieldReader {
public:
    enum class MissingKey { Fails, IsEmpty };

    FieldReader(const ValueMap& data, QString document, MissingKey missing);

    std::optional<QString> text(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<std::int64_t> integer(const QString& key) const;      // an integer only
    std::optional<std::int64_t> integerPart(const QString& key) const;  // any number, truncated toward zero
    std::optional<double> real(const QString& key) const;               // a real number only
    // A database timestamp as a local date and time, to the microsecond.
    std::optional<DateTime> timestamp(const QString& key) const;
    // A year-month-day text (see DateOnlyConverter); text of another shape gives nothing.
    std::optional<QDate> dateOnly(const QString& key) const;
    // A registration date: text that parseIsoDateTime reads; null or anything else fails.
    DateTime requiredIsoDate(const QString& key) const;
    std::optional<ValueMap> map(const QString& key) const;
    std::optional<QList<ValueMap>> mapList(const QString& key) const;
    std::optional<QList<std::int64_t>> integerList(const QString& key) const;

    // The document (or map) name for errors of nested readers.
    QString nested(const QString& key, qsizetype index = -1) const;
    [[noreturn]] void fail(const QString& key, const QString& reason) const;

private:
    const Value* lookup(const QString& key) const;  // nullptr for an empty field
    template <class T, class F>
    std::optional<T> read(const QString& key, F convert) const;

    const ValueMap& data_;
    QString document_;
    MissingKey missing_;
};

}  // namespace palvo
