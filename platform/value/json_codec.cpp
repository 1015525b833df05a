#include "platform/value/json_codec.h"

#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <deque>
#include <iterator>
#include <memory>
#include <optional>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Every document the store keeps and every reply of the local services goes through this codec, so it
// reads straight into Values in one pass and writes straight from them: no intermediate JSON tree, and
// the path of a value is spelled out only when there is an error to report.

namespace palvo {

namespace {

constexpr int kMaxDepth = 256;

const QString kTimestamp = QStringLiteral("__timestamp__");
const QString kBytes = QStringLiteral("__bytes__");
const QString kGeoPoint = QStringLiteral("__geopoint__");
const QString kDouble = QStringLiteral("__double__");
const QString kMap = QStringLiteral("__map__");

bool isTag(const QString& key) {
    return key.startsWith(QLatin1String("__")) &&
           (key == kTimestamp || key == kBytes || key == kGeoPoint || key == kDouble || key == kMap);
}

// ---- reading --------------------------------------------------------------------------------------

// Keys met before, made into strings once per thread: the store reads thousands of small documents
// that all use the same few keys. Bounded, so maps keyed by ids do not make it grow without end.
class KeyCache {
public:
    const QString* find(std::string_view text) {
        auto known = keys_.find(text);
        if (known != keys_.end()) return &known->second;
        if (keys_.size() >= 4096) return nullptr;
        return &keys_.emplace(std::string(text), QString::fromLatin1(text.data(), qsizetype(text.size()))).first->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> keys_;
};

class Reader {
public:
    Reader(const char* begin, const char* end) : begin_(begin), p_(begin), end_(end), path_(steps()) { path_.clear(); }

    Value document() {
        if (end_ - p_ >= 3 && std::string_view(p_, 3) == "\xEF\xBB\xBF") p_ += 3;  // a UTF-8 byte order mark
        skipSpace();
        Value result = value(0);
        skipSpace();
        if (p_ != end_) malformed("unexpected text after the value");
        return result;
    }

private:
    // One step of the path from the document's root to the value being read.
    struct Step {
        const QString* key = nullptr;  // null: an array index
        std::size_t index = 0;
    };

    [[noreturn]] void malformed(const char* what) const {
        throw JsonError("malformed JSON: " + std::string(what) + " at byte " + std::to_string(p_ - begin_));
    }

    [[noreturn]] void fail(const std::string& what) const {
        std::string where = "$";
        for (const Step& step : path_) {
            // Appended piece by piece: GCC 12 warns (-Wrestrict) on a literal + temporary string here.
            if (step.key) {
                where += '.';
                where += step.key->toStdString();
            } else {
                where += '[';
                where += std::to_string(step.index);
                where += ']';
            }
        }
        throw JsonError("JSON value at " + where + ": " + what);
    }

    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    void expect(char c, const char* what) {
        skipSpace();
        if (p_ == end_ || *p_ != c) malformed(what);
        ++p_;
    }

    bool literal(std::string_view word) {
        if (std::size_t(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    Value value(int depth) {
        if (depth > kMaxDepth) fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
        if (p_ == end_) malformed("unexpected end of input");
        switch (*p_) {
        case '{': return object(depth);
        case '[': return array(depth);
        case '"': return Value(string());
        case 't': if (literal("true")) return Value(true); break;
        case 'f': if (literal("false")) return Value(false); break;
        case 'n': if (literal("null")) return Value(); break;
        default:
            if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return number();
        }
        malformed("unexpected character");
    }

    Value array(int depth) {
        ++p_;  // [
        ValueArray items;
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return Value(std::move(items));
        }
        path_.push_back(Step{});
        for (;;) {
            path_.back().index = items.size();
            skipSpace();
            items.push_back(value(depth + 1));
            skipSpace();
            if (p_ != end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            expect(']', "expected ',' or ']'");
            break;
        }
        path_.pop_back();
        return Value(std::move(items));
    }

    // The entries of an object whose opening brace has been read, every key taken as it stands. With
    // entries already read, the input stands after their ','.
    ValueMap entries(int depth, ValueMap map = {}) {
        skipSpace();
        if (map.empty() && p_ != end_ && *p_ == '}') {
            ++p_;
            return map;
        }
        // Gathered first, so the map is allocated once at its final size.
        thread_local std::deque<std::vector<ValueMap::Entry>> scratch;  // per depth, kept in place as it grows
        if (scratch.size() <= std::size_t(depth)) scratch.resize(depth + 1);
        std::vector<ValueMap::Entry>& gathered = scratch[depth];
        gathered.clear();
        for (auto& entry : map) gathered.push_back(std::move(entry));
        for (;;) {
            skipSpace();
            if (p_ == end_ || *p_ != '"') malformed("expected a key");
            QString key = this->key();
            expect(':', "expected ':'");
            skipSpace();
            path_.push_back(Step{&key});
            Value item = value(depth + 1);
            path_.pop_back();
            gathered.emplace_back(std::move(key), std::move(item));
            skipSpace();
            if (p_ != end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            expect('}', "expected ',' or '}'");
            // Repeated keys are merged by the map: the last of them holds, in the first one's place.
            ValueMap result(std::vector<ValueMap::Entry>(std::make_move_iterator(gathered.begin()),
                                                         std::make_move_iterator(gathered.end())));
            gathered.clear();
            return result;
        }
    }

    // Documents repeat the same few keys over and over; each is made into a string once.
    QString key() {
        const char* start = p_ + 1;
        const char* q = start;
        while (q != end_ && *q != '"' && *q != '\\' && static_cast<unsigned char>(*q) >= 0x20 &&
               static_cast<unsigned char>(*q) < 0x80)
            ++q;
        if (q == end_ || *q != '"' || q - start > 64) return string();
        thread_local KeyCache cache;
        const QString* known = cache.find(std::string_view(start, std::size_t(q - start)));
        if (!known) return string();
        p_ = q + 1;
        return *known;
    }

    // An object of one entry whose key is a tag. What it stands for depends on where it stands: the
    // tagged value, or, as the body of a map tag, a plain map of that one entry; which of the two shows
    // only at the next character after the enclosing object's first value. Both stay possible until
    // then, so nothing is read twice.
    struct TagEntry {
        QString tag;
        Value body;                       // the body as any value reads,
        std::unique_ptr<TagEntry> inner;  // or, for a map tag, the body when it is itself such an object
    };

    struct ObjectRead {
        Value map;                     // a plain map, unless
        std::optional<TagEntry> entry;  // the object is one tag entry
    };

    Value object(int depth) {
        ObjectRead read = objectOrTagEntry(depth);
        return read.entry ? tagged(*read.entry) : std::move(read.map);
    }

    ObjectRead objectOrTagEntry(int depth) {
        if (depth > kMaxDepth) fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
        ++p_;  // {
        skipSpace();
        if (p_ == end_ || *p_ != '"') return {Value(entries(depth)), std::nullopt};
        const char* keyStart = p_;
        QString key = this->key();
        if (!isTag(key)) {
            p_ = keyStart;
            return {Value(entries(depth)), std::nullopt};
        }
        expect(':', "expected ':'");
        skipSpace();
        TagEntry entry{std::move(key), Value(), nullptr};
        path_.push_back(Step{&entry.tag});
        if (entry.tag == kMap && p_ != end_ && *p_ == '{') {
            ObjectRead body = objectOrTagEntry(depth + 1);
            entry.body = std::move(body.map);
            if (body.entry) entry.inner = std::make_unique<TagEntry>(std::move(*body.entry));
        } else {
            entry.body = value(depth + 1);
        }
        skipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            path_.pop_back();
            return {Value(), std::move(entry)};
        }
        Value first = bodyOf(entry);  // a plain map after all: its first value is read as any other
        path_.pop_back();
        expect(',', "expected ',' or '}'");
        ValueMap map;
        map.set(entry.tag, std::move(first));
        return {Value(entries(depth, std::move(map))), std::nullopt};
    }

    // The value of a tag entry's body where it stands as any value.
    Value bodyOf(TagEntry& entry) { return entry.inner ? tagged(*entry.inner) : std::move(entry.body); }

    // What a tag entry stands for as a value of its own.
    Value tagged(TagEntry& entry) {
        path_.push_back(Step{&entry.tag});
        Value result;
        if (entry.tag != kMap) result = interpret(entry.tag, bodyOf(entry));
        else if (entry.inner) result = Value(plainMap(*entry.inner));
        else if (entry.body.isMap()) result = std::move(entry.body);  // the body was a plain object
        else fail("expected an object");
        path_.pop_back();
        return result;
    }

    // A tag entry as a map of that one entry.
    ValueMap plainMap(TagEntry& entry) {
        path_.push_back(Step{&entry.tag});
        Value body = bodyOf(entry);
        path_.pop_back();
        ValueMap map;
        map.set(entry.tag, std::move(body));
        return map;
    }

    const Value& member(const ValueMap& map, const QString& key) {
        const Value* found = map.find(key);
        if (!found) fail("missing \"" + key.toStdString() + "\"");
        return *found;
    }

    std::int64_t integerAt(const ValueMap& map, const QString& key) {
        const Value& found = member(map, key);
        path_.push_back(Step{&key});
        if (!found.isInt()) fail("expected an integer within 64 bits");
        path_.pop_back();
        return found.toInt();
    }

    double numberAt(const ValueMap& map, const QString& key) {
        const Value& found = member(map, key);
        path_.push_back(Step{&key});
        if (!found.isNumber()) fail("expected a number");
        path_.pop_back();
        return found.toDouble();
    }

    // The value a tag other than the map tag and its body stand for.
    Value interpret(const QString& tag, const Value& body) {
        if (tag == kBytes) {
            if (!body.isString()) fail("expected a base64 string");
            auto result = QByteArray::fromBase64Encoding(body.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!result) fail("invalid base64");
            return Value::bytes(*result);
        }
        if (tag == kTimestamp) {
            if (!body.isMap() || body.toMap().size() != 2) fail("expected {\"seconds\":S,\"nanos\":N}");
            static const QString seconds = QStringLiteral("seconds"), nanos = QStringLiteral("nanos");
            const std::int64_t s = integerAt(body.toMap(), seconds);
            const std::int64_t n = integerAt(body.toMap(), nanos);
            if (n < 0 || n > 999'999'999) {
                path_.push_back(Step{&nanos});
                fail("out of range 0..999999999");
            }
            return Value(Timestamp{s, std::int32_t(n)});
        }
        if (tag == kGeoPoint) {
            if (!body.isMap() || body.toMap().size() != 2) fail("expected {\"latitude\":LAT,\"longitude\":LNG}");
            static const QString latitude = QStringLiteral("latitude"), longitude = QStringLiteral("longitude");
            const double lat = numberAt(body.toMap(), latitude);
            return Value(GeoPoint{lat, numberAt(body.toMap(), longitude)});
        }
        // kDouble
        if (body.isString()) {
            const QString& word = body.toString();
            if (word == QLatin1String("NaN")) return Value(std::numeric_limits<double>::quiet_NaN());
            if (word == QLatin1String("Infinity")) return Value(std::numeric_limits<double>::infinity());
            if (word == QLatin1String("-Infinity")) return Value(-std::numeric_limits<double>::infinity());
        }
        fail("expected \"NaN\", \"Infinity\" or \"-Infinity\"");
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    char16_t hexQuad() {
        if (end_ - p_ < 4) malformed("incomplete \\u escape");
        int code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(p_[i]);
            if (digit < 0) malformed("invalid \\u escape");
            code = code * 16 + digit;
        }
        p_ += 4;
        return char16_t(code);
    }

    void appendUtf8(QString& out, const char* from, const char* to) {
        // A U+FEFF is text like any other here, not a byte order mark to drop.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        out += decoder(QByteArrayView(from, to - from));
        if (decoder.hasError()) malformed("invalid UTF-8 in a string");
    }

    // Reads a string whose opening quote is at p_. Most strings are plain ASCII without escapes; they
    // are copied in one go.
    QString string() {
        ++p_;  // "
        const char* run = p_;
        bool ascii = true;
        while (p_ != end_ && *p_ != '"' && *p_ != '\\') {
            const auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20) malformed("control character in a string");
            if (c >= 0x80) ascii = false;
            ++p_;
        }
        if (p_ == end_) malformed("unterminated string");
        if (*p_ == '"') {
            QString out = ascii ? QString::fromLatin1(run, p_ - run) : QString();
            if (!ascii) appendUtf8(out, run, p_);
            ++p_;
            return out;
        }

        QString out;
        appendUtf8(out, run, p_);
        while (true) {
            if (p_ == end_) malformed("unterminated string");
            const char c = *p_;
            if (c == '"') {
                ++p_;
                return out;
            }
            if (c == '\\') {
                if (++p_ == end_) malformed("unterminated string");
                switch (*p_++) {
                case '"': out += QLatin1Char('"'); break;
                case '\\': out += QLatin1Char('\\'); break;
                case '/': out += QLatin1Char('/'); break;
                case 'b': out += QLatin1Char('\b'); break;
                case 'f': out += QLatin1Char('\f'); break;
                case 'n': out += QLatin1Char('\n'); break;
                case 'r': out += QLatin1Char('\r'); break;
                case 't': out += QLatin1Char('\t'); break;
                case 'u': {
                    const char16_t unit = hexQuad();
                    if (QChar::isLowSurrogate(unit)) malformed("lone low surrogate in a \\u escape");
                    out += QChar(unit);
                    if (QChar::isHighSurrogate(unit)) {
                        if (!literal("\\u")) malformed("high surrogate not followed by a low one");
                        const char16_t low = hexQuad();
                        if (!QChar::isLowSurrogate(low)) malformed("high surrogate not followed by a low one");
                        out += QChar(low);
                    }
                    break;
                }
                default: malformed("invalid escape in a string");
                }
                continue;
            }
            const char* start = p_;
            while (p_ != end_ && *p_ != '"' && *p_ != '\\') {
                if (static_cast<unsigned char>(*p_) < 0x20) malformed("control character in a string");
                ++p_;
            }
            appendUtf8(out, start, p_);
        }
    }

    Value number() {
        const char* start = p_;
        if (*p_ == '-') ++p_;
        auto digits = [&] {
            const char* from = p_;
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            return p_ - from;
        };
        if (p_ == end_) malformed("invalid number");
        if (*p_ == '0') ++p_;
        else if (digits() == 0) malformed("invalid number");
        bool real = false;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (digits() == 0) malformed("invalid number");
            real = true;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (digits() == 0) malformed("invalid number");
            real = true;
        }
        if (!real) {
            std::int64_t integer = 0;
            const auto [end, error] = std::from_chars(start, p_, integer);
            if (error != std::errc() || end != p_) fail("expected an integer within 64 bits");
            return Value(integer);
        }
        double d = 0;
        const auto [end, error] = std::from_chars(start, p_, d);
        if (error == std::errc::result_out_of_range) {
            if (aboveOne(start, p_)) malformed("number out of range");
            return Value(*start == '-' ? -0.0 : 0.0);  // too small for a double: it is zero
        }
        if (error != std::errc() || end != p_) malformed("invalid number");
        return Value(d);
    }

    // Whether a well-formed real is at least 1 in magnitude, however it is spelled (1e400, or 1 and 400
    // zeros then e-1): the power of ten of its first significant digit tells, not the exponent alone.
    static bool aboveOne(const char* p, const char* end) {
        if (*p == '-') ++p;
        std::int64_t power = 0;  // of the first significant digit, before the exponent
        bool significant = false, fraction = false;
        for (; p != end && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                fraction = true;
            } else if (!significant && *p == '0') {
                if (fraction) --power;
            } else if (!significant) {
                significant = true;
                if (fraction) --power;
            } else if (!fraction) {
                ++power;
            }
        }
        if (!significant) return false;
        std::int64_t exponent = 0;
        bool negative = false;
        if (p != end) {
            ++p;  // e
            if (*p == '+' || *p == '-') negative = *p++ == '-';
            for (; p != end; ++p) exponent = std::min<std::int64_t>(exponent * 10 + (*p - '0'), 1'000'000'000);
        }
        return power + (negative ? -exponent : exponent) >= 0;
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    static std::vector<Step>& steps() {
        thread_local std::vector<Step> kept;  // its room is reused from one document to the next
        return kept;
    }
    std::vector<Step>& path_;
};

// ---- writing --------------------------------------------------------------------------------------

class Writer {
public:
    explicit Writer(bool indented) : indented_(indented) {}

    std::string take() { return std::move(out_); }

    void value(const Value& v) {
        switch (v.type()) {
        case Value::Type::Null: out_ += "null"; return;
        case Value::Type::Bool: out_ += v.toBool() ? "true" : "false"; return;
        case Value::Type::Int: integer(v.toInt()); return;
        case Value::Type::Double: real(v.toDouble()); return;
        case Value::Type::String: string(v.toString()); return;
        case Value::Type::Bytes:
            tagged(kBytes, [&] { latin1String(v.toBytes().toBase64()); });
            return;
        case Value::Type::Timestamp: {
            const Timestamp t = v.toTimestamp();
            tagged(kTimestamp, [&] {
                open('{');
                key("seconds", true);
                integer(t.seconds);
                key("nanos", false);
                integer(t.nanos);
                close('}');
            });
            return;
        }
        case Value::Type::GeoPoint: {
            const GeoPoint g = v.toGeoPoint();
            tagged(kGeoPoint, [&] {
                open('{');
                key("latitude", true);
                real(g.latitude);
                key("longitude", false);
                real(g.longitude);
                close('}');
            });
            return;
        }
        case Value::Type::Array: {
            const ValueArray& items = v.toArray();
            if (items.empty()) {
                out_ += "[]";
                return;
            }
            open('[');
            bool first = true;
            for (const Value& item : items) {
                separator(first);
                value(item);
                first = false;
            }
            close(']');
            return;
        }
        case Value::Type::Map: {
            const ValueMap& map = v.toMap();
            if (map.size() == 1 && isTag(map.begin()->first)) tagged(kMap, [&] { entries(map); });
            else entries(map);
            return;
        }
        }
    }

private:
    void entries(const ValueMap& map) {
        if (map.empty()) {
            out_ += "{}";
            return;
        }
        open('{');
        bool first = true;
        for (const auto& [name, item] : map) {
            separator(first);
            string(name);
            out_ += indented_ ? ": " : ":";
            value(item);
            first = false;
        }
        close('}');
    }

    template <typename Body>
    void tagged(const QString& tag, Body body) {
        open('{');
        separator(true);
        latin1String(tag.toLatin1());
        out_ += indented_ ? ": " : ":";
        body();
        close('}');
    }

    void open(char bracket) {
        out_ += bracket;
        ++level_;
    }

    void close(char bracket) {
        --level_;
        newline();
        out_ += bracket;
    }

    void separator(bool first) {
        if (!first) out_ += ',';
        newline();
    }

    void key(const char* name, bool first) {
        separator(first);
        out_ += '"';
        out_ += name;
        out_ += indented_ ? "\": " : "\":";
    }

    void newline() {
        if (!indented_) return;
        out_ += '\n';
        out_.append(std::size_t(level_) * 2, ' ');
    }

    void integer(std::int64_t i) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, i);
        out_.append(buffer, result.ptr);
    }

    // The shortest text that reads back as the same double, always with a '.' or an exponent so that
    // it reads back as a real and not as an integer.
    void real(double d) {
        if (std::isnan(d)) return tagged(kDouble, [&] { out_ += "\"NaN\""; });
        if (std::isinf(d)) return tagged(kDouble, [&] { out_ += d > 0 ? "\"Infinity\"" : "\"-Infinity\""; });
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
        const std::string_view text(buffer, result.ptr - buffer);
        out_ += text;
        if (text.find_first_of(".e") == std::string_view::npos) out_ += ".0";
    }

    void latin1String(const QByteArray& text) {
        out_ += '"';
        out_.append(text.constData(), std::size_t(text.size()));
        out_ += '"';
    }

    // Written through a cursor into room made beforehand: at most six bytes per UTF-16 unit (\u001f).
    void string(const QString& text) {
        static constexpr char kHex[] = "0123456789abcdef";
        const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype n = text.size();
        const std::size_t start = out_.size();
        out_.resize(start + std::size_t(n) * 6 + 2);
        char* w = out_.data() + start;
        *w++ = '"';
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = s[i];
            if (c >= 0x80) {
                char32_t code = c;
                if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
                    code = QChar::surrogateToUcs4(c, s[++i]);
                else if (QChar::isSurrogate(c))
                    code = 0xFFFD;  // a lone surrogate has no UTF-8 form
                w = utf8(w, code);
                continue;
            }
            const char* escape = nullptr;
            switch (c) {
            case '"': escape = "\\\""; break;
            case '\\': escape = "\\\\"; break;
            case '\b': escape = "\\b"; break;
            case '\f': escape = "\\f"; break;
            case '\n': escape = "\\n"; break;
            case '\r': escape = "\\r"; break;
            case '\t': escape = "\\t"; break;
            default:
                if (c < 0x20) {
                    for (char e : {'\\', 'u', '0', '0'}) *w++ = e;
                    *w++ = kHex[c >> 4];
                    *w++ = kHex[c & 0xF];
                } else {
                    *w++ = char(c);
                }
                continue;
            }
            *w++ = escape[0];
            *w++ = escape[1];
        }
        *w++ = '"';
        out_.resize(std::size_t(w - out_.data()));
    }

    static char* utf8(char* w, char32_t code) {
        if (code < 0x800) {
            *w++ = char(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
            *w++ = char(0xE0 | (code >> 12));
            *w++ = char(0x80 | ((code >> 6) & 0x3F));
        } else {
            *w++ = char(0xF0 | (code >> 18));
            *w++ = char(0x80 | ((code >> 12) & 0x3F));
            *w++ = char(0x80 | ((code >> 6) & 0x3F));
        }
        *w++ = char(0x80 | (code & 0x3F));
        return w;
    }

    std::string out_;
    bool indented_;
    int level_ = 0;
};

}  // namespace

Value fromJson(const QByteArray& json) {
    return Reader(json.constData(), json.constData() + json.size()).document();
}

QByteArray toJson(const Value& value, bool indented) {
    Writer writer(indented);
    writer.value(value);
    const std::string text = writer.take();
    return QByteArray(text.data(), qsizetype(text.size()));
}

}  // namespace palvo
