/*
 * Turns fuzz bytes into the documents and texts that the fuzz targets read. The first byte chooses
 * the road: zero takes the rest as JSON, anything else lets the rest steer a generator. There
 * buildMap and buildValue call each other, drawing every choice from one shared ByteSource, so the
 * same input gives the same document. Exceptions thrown by the reader pass through to the target.
 */
#include "fuzz_input.h"

#include "platform/value/json_codec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace palvo::fuzz {

namespace {

class ByteSource {
public:
    ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    // Past the end it yields zero instead of reading on, so callers need no length check and a
    // truncated input still gives a whole value.
    std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    template <class T>
    T raw() {
        unsigned char bytes[sizeof(T)] = {};
        for (auto& b : bytes) b = byte();
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    // At most 23 bytes; malformed UTF-8 becomes replacement characters.
    QString text() {
        const std::size_t length = byte() % 24;
        QByteArray bytes;
        for (std::size_t i = 0; i < length && !empty(); ++i) bytes.append(char(byte()));
        return QString::fromUtf8(bytes);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Texts that the date rules look at closely.
const char* const kTexts[] = {"2024-03-05", "2024-03-05T10:00:00Z", "1990-13-01", "1990-02-30T24:00+01:30",
                              "-000001-01-01", "+275760-09-13", "01.01.1990", "3_2024", "0_2024", "_", ""};

Value buildValue(ByteSource& in, const QStringList& keys, int depth);

ValueMap buildMap(ByteSource& in, const QStringList& keys, int depth) {
    ValueMap map;
    // Up to 31 entries at the top and 5 in a nested map: a byte of 32 gives 0 at the top but 2
    // below.
    const int count = in.byte() % (depth == 0 ? 32 : 6);
    for (int i = 0; i < count && !in.empty(); ++i) {
        const std::uint8_t pick = in.byte();
        // Seven picks in eight take a known key, the rest an invented one, so unknown fields are
        // covered too.
        const QString key = pick < 224 && !keys.isEmpty() ? keys.at(pick % keys.size()) : in.text();
        map.set(key, buildValue(in, keys, depth + 1));
    }
    return map;
}

Value buildValue(ByteSource& in, const QStringList& keys, int depth) {
    const std::uint8_t kind = in.byte();
    // The remainder chooses the type and the high bit a variant within some types: 1 gives false,
    // while 133, also remainder 1, gives true.
    switch (kind % 12) {
    case 0: return Value();
    case 1: return Value(bool(kind & 0x80));
    case 2: {
        const std::int64_t edges[] = {0, 1, -1, 7, std::numeric_limits<std::int64_t>::min(),
                                      std::numeric_limits<std::int64_t>::max()};
        // With the high bit set the number is raw input, otherwise a listed edge, which random
        // bytes would seldom hit.
        return kind & 0x80 ? Value(in.raw<std::int64_t>()) : Value(edges[in.byte() % 6]);
    }
    case 3: {
        const double edges[] = {45.0, 7.9, -7.9, -0.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(), 9.3e18};
        return kind & 0x80 ? Value(in.raw<double>()) : Value(edges[in.byte() % 8]);
    }
    case 4: return Value(in.text());
    case 5: return Value(QString(kTexts[in.byte() % std::size(kTexts)]));
    case 6: return Value::bytes(in.text().toUtf8());
    case 7: {
        const std::int64_t seconds[] = {0, -1, 1709629620, 253402300799, -62135596800, 8'640'000'000'000,
                                        8'640'000'000'001, std::numeric_limits<std::int64_t>::min()};
        const std::int64_t s = kind & 0x80 ? in.raw<std::int64_t>() : seconds[in.byte() % 8];
        // An odd byte takes raw nanoseconds, which may be negative or beyond a second; an even one
        // takes the largest regular value.
        const std::int32_t nanos = in.byte() & 1 ? in.raw<std::int32_t>() : 999'999'999;
        return Value(Timestamp{s, nanos});
    }
    case 8: return Value(GeoPoint{in.raw<double>(), in.raw<double>()});
    case 9:
    case 10: {
        // Bounds the recursion. An array adds one level and a map two, so maps nest at value
        // depths 1 and 3, and at 5 a null stands instead.
        if (depth > 4) return Value();
        ValueArray array;
        const int count = in.byte() % 5;
        for (int i = 0; i < count && !in.empty(); ++i) array.push_back(buildValue(in, keys, depth + 1));
        return Value(std::move(array));
    }
    default: return depth > 4 ? Value() : Value(buildMap(in, keys, depth + 1));
    }
}

}  // namespace

void withDocument(const std::uint8_t* data, std::size_t size, const QStringList& keys,
                  const std::function<void(const ValueMap&)>& read) {
    if (size == 0) return;
    if (data[0] == 0) {
        Value value;
        try {
            value = fromJson(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
        } catch (const JsonError&) {
            return;
        }
        // JSON whose root is no map is dropped, since the readers take only documents.
        if (value.isMap()) read(value.toMap());
        return;
    }
    ByteSource in(data + 1, size - 1);
    read(buildMap(in, keys, 0));
}

QString asText(const std::uint8_t* data, std::size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

void fault(const char* what) {
    std::fprintf(stderr, "fuzz fault: %s\n", what);
    // Aborting, unlike throwing, cannot be swallowed by a target's catch blocks.
    std::abort();
}

}  // namespace palvo::fuzz
