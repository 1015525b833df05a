/*
 * Parses ISO-like date texts by trying year lengths of six, five and four digits in turn. Each
 * attempt scans the text afresh from the start, fills a Fields record, and succeeds only if the
 * time and zone part uses up the whole text. The first attempt that fits goes to
 * DateTime::fromFields, which gets the raw numbers, not checked for range here.
 */
#include "app/core/common_models/iso_date_parser.h"

namespace palvo {

namespace {

// A cursor over the text: a failed accept or digits call leaves the position where it was, so
// callers can try alternatives.
class Scanner {
public:
    // Keeps a reference, so the text must outlive the scanner.
    explicit Scanner(const QString& text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }
    bool accept(QChar c) {
        if (atEnd() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool acceptAny(const char* chars) {
        for (const char* c = chars; *c; ++c)
            if (accept(QLatin1Char(*c))) return true;
        return false;
    }
    bool digitAt(qsizetype i) const { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; }
    // Exactly `count` ASCII digits.
    std::optional<std::int64_t> digits(int count) {
        std::int64_t n = 0;
        for (int i = 0; i < count; ++i) {
            if (!digitAt(pos_ + i)) return std::nullopt;
            n = n * 10 + (text_[pos_ + i].unicode() - '0');
        }
        pos_ += count;
        return n;
    }
    // One or more digits, read as microseconds (only the first six count).
    std::optional<std::int64_t> fraction() {
        if (!digitAt(pos_)) return std::nullopt;
        std::int64_t micros = 0;
        // Missing places count as zeros: "5" gives 500000, and "1234567" gives 123456.
        for (int i = 0; i < 6; ++i) micros = micros * 10 + (digitAt(pos_ + i) ? text_[pos_ + i].unicode() - '0' : 0);
        while (digitAt(pos_)) ++pos_;
        return micros;
    }
    qsizetype pos() const { return pos_; }
    void seek(qsizetype pos) { pos_ = pos; }

private:
    const QString& text_;
    qsizetype pos_ = 0;
};

// Parts that the text leaves out stay zero, so a date alone means local midnight.
struct Fields {
    std::int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, micro = 0;
    bool utc = false;
};

// The time and zone after the date; true when the rest of the text is consumed.
bool parseTimeAndZone(Scanner& s, Fields& f) {
    if (s.atEnd()) return true;
    if (!s.acceptAny("T ")) return false;
    auto hour = s.digits(2);
    if (!hour) return false;
    f.hour = *hour;
    const auto backtrack = s.pos();
    s.accept(':');
    if (auto minute = s.digits(2)) {
        f.minute = *minute;
        const auto afterMinute = s.pos();
        s.accept(':');
        if (auto second = s.digits(2)) {
            f.second = *second;
            const auto afterSecond = s.pos();
            if (s.acceptAny(".,")) {
                auto micro = s.fraction();
                if (micro) f.micro = *micro;
                else s.seek(afterSecond);
            }
        } else {
            s.seek(afterMinute);
        }
    } else {
        // Gives back a colon that no minute followed, so that "10:+02" is refused instead of being
        // read as 10 o'clock with a zone.
        s.seek(backtrack);
    }
    if (s.atEnd()) return true;

    s.accept(' ');
    if (s.acceptAny("Zz")) {
        f.utc = true;
        return s.atEnd();
    }
    int sign = 0;
    if (s.accept('+')) sign = 1;
    else if (s.accept('-')) sign = -1;
    else return false;
    auto zoneHours = s.digits(2);
    if (!zoneHours) return false;
    std::int64_t zoneMinutes = 0;
    if (!s.atEnd()) {
        s.accept(':');
        auto m = s.digits(2);
        if (!m) return false;
        zoneMinutes = *m;
    }
    f.utc = true;
    // The offset is folded into the minutes, which may go negative: 10:30+02:00 gives hour 10 and
    // minute -90, which rolls over to 08:30 UTC.
    f.minute -= sign * (*zoneHours * 60 + zoneMinutes);
    return s.atEnd();
}

std::optional<Fields> parseWithYearDigits(const QString& text, int yearDigits) {
    Scanner s(text);
    Fields f;
    int sign = 1;
    if (s.accept('-')) sign = -1;
    else s.accept('+');
    auto year = s.digits(yearDigits);
    if (!year) return std::nullopt;
    f.year = sign * *year;
    s.accept('-');
    auto month = s.digits(2);
    if (!month) return std::nullopt;
    s.accept('-');
    auto day = s.digits(2);
    if (!day) return std::nullopt;
    f.month = *month;
    f.day = *day;
    if (!parseTimeAndZone(s, f)) return std::nullopt;
    return f;
}

}  // namespace

// For "20240315", six year digits leave only "15" and five leave "315", both too short for month
// and day, so four digits give 2024-03-15. Once a shape fits, its result is final, even if the
// instant is out of range.
std::optional<DateTime> parseIsoDateTime(const QString& text) {
    // The year takes as many digits as leave a well-formed rest, longest first.
    for (int yearDigits : {6, 5, 4}) {
        if (auto f = parseWithYearDigits(text, yearDigits))
            return DateTime::fromFields(f->year, f->month, f->day, f->hour, f->minute, f->second, f->micro, f->utc);
    }
    return std::nullopt;
}

}  // namespace palvo
