/*
 * Builds a complete demo data set in memory: accounts, files and database documents for two gyms,
 * their members, a year of check-ins, and payments with invoices. Everything is drawn from one
 * seeded generator and dated relative to the given moment. The order of the steps matters:
 * pictures come first because documents hold their addresses, then subscription types, then
 * members, from whom the check-ins and payments pick. Since the draws follow one another in a
 * single sequence, adding, removing or moving one changes all the data drawn after it.
 */
#include "services/local/demo_data.h"

#include "services/local/invoice_pdf.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <random>

namespace palvo::services {

namespace {

// Deterministic draws: the standard distributions differ between libraries, so none is used.
class Dice {
public:
    explicit Dice(quint32 seed) : engine_(seed) {}
    // Both ends are included: between(8, 29) takes the remainder by 22, giving 0 to 21, and adds
    // 8. The range must hold at least one value; with high one below low the division would be by
    // zero.
    int between(int low, int high) { return low + int(engine_() % quint32(high - low + 1)); }
    // A roll of 1 to 100 makes chance(55) true for exactly 55 of the hundred values, chance(0)
    // false and chance(100) true.
    bool chance(int percent) { return between(1, 100) <= percent; }
    // The list must not be empty, or the range passed to between is empty too. The result refers
    // into the list, so the list has to outlive it.
    template <typename T>
    const T& pick(const std::vector<T>& items) { return items[size_t(between(0, int(items.size()) - 1))]; }
    QString id(int length) {
        static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        QString out;
        // The alphabet has 62 characters, so 61 is the last index; it must change together with
        // the alphabet.
        for (int i = 0; i < length; ++i) out += QLatin1Char(alphabet[between(0, 61)]);
        return out;
    }
    // Gives the layout of a random UUID. All 32 hex digits are drawn first, then digit 12 is
    // overwritten with 4, the version, and digit 16 with one of 8, 9, a or b, the variant. The
    // digits are then cut into groups of 8, 4, 4, 4 and 12.
    QString uuid() {
        QString hex;
        for (int i = 0; i < 32; ++i) hex += QString::number(between(0, 15), 16);
        hex[12] = '4';
        hex[16] = QString::number(8 + between(0, 3), 16)[0];
        return hex.mid(0, 8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' + hex.mid(20);
    }

private:
    std::mt19937 engine_;
};

// The date and time count as local time and are converted to epoch seconds, so the same seed and
// clock reading give other numbers in another time zone.
Value stamp(const QDateTime& local) { return Timestamp{local.toSecsSinceEpoch(), 0}; }
Value midnight(const QDate& date) { return stamp(QDateTime(date, QTime(0, 0))); }
// Day and month are padded here but the month in monthKey is not: 5 March 2024 gives "05_03_2024"
// and "3_2024". Both serve as document names, so the two forms must not be mixed.
QString dayId(const QDate& date) { return date.toString("dd_MM_yyyy"); }
QString monthKey(const QDate& date) { return QString::number(date.month()) + '_' + QString::number(date.year()); }
// Takes minutes since midnight and clamps them to the day: 615 gives "10:15", -5 gives "00:00" and
// 1450 gives "23:59". Without the clamp QTime would wrap round to the other end of the day.
QString hhmm(int minutes) { return QTime(0, 0).addSecs(qBound(0, minutes, 23 * 60 + 59) * 60).toString("HH:mm"); }

// Draws a square PNG: a diagonal gradient under a translucent white circle half as wide as the
// picture, so 256 pixels give a radius of 64.
QByteArray picture(QColor from, QColor to, int size) {
    QImage image(size, size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size, size);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 70));
    painter.drawEllipse(QPointF(size / 2.0, size / 2.0), size / 4.0, size / 4.0);
    // Painting has to be finished before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An absent sessions or restrictedHour means the type has no such limit and is written to the
// documents as null. The days are the length of one paid period, from which payment dates are
// counted back.
struct SubscriptionType {
    QString title;
    int price;
    std::optional<int> sessions;
    int days;
    std::optional<QString> restrictedHour;
    QString code;
};

struct Gym {
    QString name;
    int code;
    QString series;
    QString imageUrl;
};

struct Member {
    QString uid, name, email;
    // Index into the list of subscription types in buildDemoData, not a code or a title.
    int type = 0;
};

const std::vector<QString> kFirstNames = {
    "Andrei", "Maria", "Ioana", "Alexandru", "Elena", "Mihai", "Ana", "Stefan", "Cristina", "Vlad", "Diana",
    "Bogdan", "Laura", "Radu", "Irina", "Paul", "Oana", "Gabriel", "Roxana", "Tudor", "Bianca", "Matei",
    "Larisa", "Darius", "Anca", "Emil", "Sorina", "Luca", "Adela", "Victor", "Zsofia", "Levente"};
const std::vector<QString> kLastNames = {
    "Popescu", "Ionescu", "Popa", "Stan", "Dumitru", "Stoica", "Gheorghe", "Matei", "Ciobanu", "Rusu", "Munteanu",
    "Constantin", "Marin", "Tudor", "Dinu", "Lazar", "Florea", "Barbu", "Nistor", "Kovacs", "Toma", "Moldovan"};
const std::vector<QString> kCities = {"Cluj-Napoca", "Floresti", "Baciu", "Apahida", "Turda"};
const std::vector<QString> kJobs = {"Engineer", "Teacher", "Student", "Designer", "Nurse", "Accountant", "Driver", "Developer"};

// The extras hang on the exact title: "Student" gets the hours and age limits, "Premium" the spa
// and discount, "Standard" the recurring terms. Renaming a type without changing these tests would
// drop its extras. Fields that do not apply are written as null, not left out, so every type has
// the same keys.
ValueMap subscriptionTypeEntry(const SubscriptionType& t) {
    const bool premium = t.title == "Premium";
    const bool student = t.title == "Student";
    return ValueMap{
        {"title", t.title},
        {"price", QString::number(t.price) + " RON"},
        {"subscriptionCode", t.code},
        {"restrictedHour", t.restrictedHour ? Value(*t.restrictedHour) : Value()},
        {"restrictedHourStart", student ? Value("08:00") : Value()},
        {"numberOfSessions", t.sessions ? Value(*t.sessions) : Value()},
        {"ageRestriction", student ? Value("26") : Value()},
        {"ageRestrictionMin", student ? Value("16") : Value()},
        {"days", t.days},
        {"requirePartner", Value()},
        {"requireChild", Value()},
        {"disableGeneralAccess", Value()},
        {"levelTwoAccessTitle", premium ? Value("Spa") : Value()},
        {"levelTwoAccessCode", premium ? Value("SPA-01") : Value()},
        {"classicDiscountValue", premium ? Value("20 RON") : Value()},
        {"classicRecurringPeriod", t.title == "Standard" ? Value("6 months") : Value()},
        {"classicRecurringValue", t.title == "Standard" ? Value("15 RON") : Value()},
        {"classicRecurringWEPDiscountValue", Value()},
        {"classicRecurringWEPStartPeriod", Value()},
        {"classicRecurringWEPEndPeriod", Value()},
        {"isSubscriptionOnlyForThisGym", premium ? Value(true) : Value()},
        {"hasRecurringPayment", t.title == "Standard" ? Value(true) : Value()},
    };
}

// All the block flags are false, so neither demo administrator is restricted in either gym.
ValueMap gymAdminEntry(const Gym& gym) {
    return ValueMap{
        {"code", gym.code},          {"name", gym.name},          {"gymImagePath", gym.imageUrl},
        {"blockCheckInView", false}, {"blockPostNews", false},    {"blockPostDetailsAndSubscriptions", false},
        {"blockAccessMembersList", false}, {"blockAddMember", false}, {"blockStatistics", false},
        {"blockSendEmail", false},   {"blockSales", false},       {"blockSessionAdjustment", false},
    };
}

// Without a timeOut the member is still inside and both leaving times stay null. Spa times are
// derived from the visit, starting 20 minutes after arrival and ending 10 before departure: 10:00
// to 11:30 gives 10:20 to 11:20.
ValueMap checkInEntry(const Member& m, const QString& id, int timeIn, std::optional<int> timeOut,
                      const QDateTime& updated, bool spa) {
    return ValueMap{
        {"name", m.name},
        {"email", m.email},
        {"time_in", hhmm(timeIn)},
        {"time_out", timeOut ? Value(hhmm(*timeOut)) : Value()},
        {"image_path", ""},
        {"time_in_access_level_two", spa ? Value(hhmm(timeIn + 20)) : Value()},
        {"time_out_access_level_two", spa && timeOut ? Value(hhmm(*timeOut - 10)) : Value()},
        {"access_level_two_title", spa ? Value("Spa") : Value()},
        {"access_level_two_description", spa ? Value("Sauna and pool area") : Value()},
        {"dateUpdated", stamp(updated)},
        {"gymAccessUid", id},
    };
}

}  // namespace

// The caller supplies the clock reading and the function that turns a file name into its download
// address, so nothing here reads the time or knows where files are served. An empty desk e-mail
// leaves the desk account out.
DemoData buildDemoData(quint32 seed, const QDateTime& now, const DemoLogin& admin, const DemoLogin& desk,
                       const std::function<QString(const QString& fileName)>& urlOf) {
    Dice dice(seed);
    DemoData data;
    const QDate today = now.date();
    const int nowMinutes = now.time().hour() * 60 + now.time().minute();
    // Documents are appended in the order of the calls and nothing checks for a repeated path, so
    // each path has to be built unique.
    auto add = [&](QString path, ValueMap map) { data.documents.push_back({std::move(path), std::move(map)}); };

    // Pictures first: documents carry their download addresses.
    const QString& adminEmail = admin.email;
    data.admin = DemoAccount{dice.id(28), admin.email, admin.password};
    // Drawn apart, so that the rest of the data is the same with or without the desk.
    if (!desk.email.isEmpty()) data.desk = DemoAccount{Dice(seed ^ 0x0de5c0deu).id(28), desk.email, desk.password};
    const QString adminImage = "admins/" + data.admin.uid + "/profile.png";
    data.files.push_back({adminImage, picture(QColor(0x2b, 0x59, 0xc3), QColor(0x11, 0xbb, 0xaa), 256), "image/png"});
    // Position matters: index 0 is the principal gym, and the tests for g == 0 below rely on it.
    std::vector<Gym> gyms = {{kDemoPrincipalGym, 101, "PFC", {}}, {kDemoSecondGym, 102, "PFR", {}}};
    for (Gym& gym : gyms) {
        const QString file = "gyms/" + QString::number(gym.code) + "/cover.png";
        data.files.push_back({file, picture(QColor(0xff, 0x6b, 0x35), QColor(0x3b, 0x3b, 0x41), 512), "image/png"});
        // The address must be filled in before any document is built, because member,
        // administrator and gym entries copy it.
        gym.imageUrl = urlOf(file);
    }

    // Each type draws its code once here; payments and gym documents repeat that code, which ties
    // them together.
    const std::vector<SubscriptionType> types = {
        {"Standard", 150, std::nullopt, 30, std::nullopt, dice.uuid()},
        {"Student", 100, std::nullopt, 30, QString("16:00"), dice.uuid()},
        {"10 Sessions", 120, 10, 60, std::nullopt, dice.uuid()},
        {"Premium", 250, std::nullopt, 30, std::nullopt, dice.uuid()},
        {"Day pass", 30, std::nullopt, 1, std::nullopt, dice.uuid()},
    };
    // Percentages in the order of the types above. They have to add up to 100 and keep one entry
    // for each type.
    const std::vector<int> typeWeights = {45, 20, 15, 15, 5};
    // Subtracts the weights from the roll until it drops to zero or below. A roll of 50 leaves 5
    // after the first weight and -15 after the second, giving index 1, "Student"; a roll of 45
    // reaches 0 at once and gives index 0.
    auto drawType = [&] {
        int roll = dice.between(1, 100);
        for (int i = 0; i < int(typeWeights.size()); ++i)
            if ((roll -= typeWeights[size_t(i)]) <= 0) return i;
        // Not reached while the weights add up to 100.
        return 0;
    };

    // Members and their per-gym entries.
    std::vector<Member> members;
    // Collected for the principal gym's document, which lists its members by e-mail.
    ValueArray memberEmails;
    for (int i = 0; i < kDemoMemberCount; ++i) {
        Member m;
        m.uid = dice.id(28);
        const QString first = dice.pick(kFirstNames), last = dice.pick(kLastNames);
        m.name = first + ' ' + last;
        m.email = (first + '.' + last).toLower() + QString::number(i + 1) + "@example.com";
        m.type = drawType();
        members.push_back(m);
        memberEmails.push_back(m.email);

        const SubscriptionType& type = types[size_t(m.type)];
        const QDate registered = today.addDays(-dice.between(20, 900));
        // Subscription state: most active, some expiring within a week, some expired.
        const int state = dice.between(1, 100);
        // Out of 100 rolls, 60 put the next payment 8 to 29 days ahead, 18 put it today or within
        // 7 days, and 22 put it 1 to 120 days in the past.
        const QDate nextPayment = state <= 60 ? today.addDays(dice.between(8, 29))
                                  : state <= 78 ? today.addDays(dice.between(0, 7))
                                                : today.addDays(-dice.between(1, 120));
        // The last payment lies one period before the next: a Standard member due in 10 days, with
        // a period of 30, paid 20 days ago.
        const QDate lastPayment = nextPayment.addDays(-type.days);
        ValueArray payments;
        // Walks back one period at a time, stopping at the registration date or after eight
        // payments, and inserts at the front so that the oldest comes first. With a period of 30,
        // a last payment 20 days ago and registration 100 days ago, it records payments 80, 50 and
        // 20 days ago. If registration is later than the last payment, the list stays empty.
        for (QDate paid = lastPayment; paid >= registered && payments.size() < 8; paid = paid.addDays(-type.days))
            payments.insert(payments.begin(), ValueMap{
                {"type", dice.chance(55) ? "Card" : "Cash"},
                {"place", kDemoPrincipalGym},
                {"payment_date", stamp(QDateTime(paid, QTime(dice.between(7, 20), dice.between(0, 59))))},
                {"subscriptionCode", type.code},
            });
        // A full period after the last payment can lie in the future, so the check-in is capped at
        // today.
        const QDate lastCheckIn = std::min(today, lastPayment.addDays(dice.between(0, type.days)));
        ValueArray entries;
        // The entry for the principal gym carries the member's real state: the dates worked out
        // above, the type drawn and the payment history. A session count is drawn from 0 up to the
        // type's number, and is null for types without one.
        entries.push_back(ValueMap{
            {"code", gyms[0].code},
            {"last_payment", midnight(lastPayment)},
            {"name", gyms[0].name},
            {"gymImagePath", gyms[0].imageUrl},
            {"last_check_in", midnight(lastCheckIn)},
            {"next_payment", midnight(nextPayment)},
            {"subscriptionTypeName", type.title},
            {"timeSubscriptionRestriction", type.restrictedHour ? Value(*type.restrictedHour) : Value()},
            {"last_payment_check_date", midnight(today.addDays(-dice.between(0, 3)))},
            {"numberOfSessions", type.sessions ? Value(dice.between(0, *type.sessions)) : Value()},
            {"payment", payments},
            {"statistics", ValueMap{}},
        });
        // The other gym of the group holds the entry enrolment gives it.
        entries.push_back(ValueMap{
            {"code", gyms[1].code},
            {"last_payment", midnight(registered)},
            {"name", gyms[1].name},
            {"gymImagePath", gyms[1].imageUrl},
            {"last_check_in", midnight(registered)},
            {"next_payment", midnight(registered.addDays(-1))},
            {"subscriptionTypeName", "Standard"},
            {"timeSubscriptionRestriction", Value()},
            {"last_payment_check_date", midnight(registered)},
            {"numberOfSessions", Value()},
            {"payment", ValueArray{}},
            {"statistics", ValueMap{}},
        });
        // Repeating an entry weights the draw: three in five are "ro", one "en" and one "hu". One
        // member in ten on average has no locale at all.
        const std::vector<QString> locales = {"ro", "ro", "ro", "en", "hu"};
        // The birth date goes back whole years and then up to 364 days more, which makes members
        // at least 17. The registration date is ISO text here, unlike the other dates, which are
        // timestamps.
        add("users/" + m.uid, ValueMap{
            {"email", m.email},
            {"name", m.name},
            {"user_ID", m.uid},
            {"date_of_birth", midnight(today.addYears(-dice.between(17, 62)).addDays(-dice.between(0, 364)))},
            {"phone_number", "+4074" + QString::number(dice.between(1000000, 9999999))},
            {"city", dice.pick(kCities)},
            {"address", "Str. " + dice.pick(kLastNames) + " " + QString::number(dice.between(1, 140))},
            {"job_description", dice.pick(kJobs)},
            {"deviceToken", dice.chance(80) ? Value("demo-device-" + dice.id(22)) : Value()},
            {"localeCode", dice.chance(90) ? Value(dice.pick(locales)) : Value()},
            {"date_of_registration", QDateTime(registered, QTime(dice.between(8, 20), dice.between(0, 59))).toString(Qt::ISODate)},
            {"is_admin", false},
            {"onboarded", true},
            {"hasGDPR", true},
            {"hasPersonalAgreement", dice.chance(85)},
            {"current_gym", kDemoPrincipalGym},
            {"image_source", Value()},
            {"imagePath", Value()},
            {"partnerEmail", Value()},
            {"childName", Value()},
            {"gym_subscriptions", entries},
            {"gymIds", ValueArray{gyms[0].code, gyms[1].code}},
        });
    }

    // The administrator.
    add("admins/" + data.admin.uid, ValueMap{
        {"email", adminEmail},
        {"name", "Dana Pop"},
        {"user_ID", data.admin.uid},
        {"date_of_birth", midnight(QDate(today.year() - 34, 4, 12))},
        {"phone_number", "+40740123456"},
        {"city", "Cluj-Napoca"},
        {"job_description", "Gym manager"},
        {"deviceToken", Value()},
        {"localeCode", "en"},
        {"date_of_registration", today.addDays(-420).toString(Qt::ISODate)},
        {"is_admin", true},
        {"onboarded", true},
        {"is_approved", true},
        {"isSuperAdmin", false},
        {"current_gym", kDemoPrincipalGym},
        {"image_source", adminImage},
        {"imagePath", urlOf(adminImage)},
        {"gym_subscriptions", ValueArray{gymAdminEntry(gyms[0]), gymAdminEntry(gyms[1])}},
    });

    // This document matches the administrator's in its flags and gym entries, but has no picture.
    // It uses no draws.
    if (data.desk)
        add("admins/" + data.desk->uid, ValueMap{
            {"email", data.desk->email},
            {"name", "Mihai Ionescu"},
            {"user_ID", data.desk->uid},
            {"date_of_birth", midnight(QDate(today.year() - 27, 9, 3))},
            {"phone_number", "+40740654321"},
            {"city", "Cluj-Napoca"},
            {"job_description", "Front desk"},
            {"deviceToken", Value()},
            {"localeCode", "en"},
            {"date_of_registration", today.addDays(-90).toString(Qt::ISODate)},
            {"is_admin", true},
            {"onboarded", true},
            {"is_approved", true},
            {"isSuperAdmin", false},
            {"current_gym", kDemoPrincipalGym},
            {"image_source", Value()},
            {"imagePath", Value()},
            {"gym_subscriptions", ValueArray{gymAdminEntry(gyms[0]), gymAdminEntry(gyms[1])}},
        });

    // The gyms.
    ValueArray typeEntries;
    // Both gyms offer the same types under the same codes, so the list is built once.
    for (const SubscriptionType& t : types) typeEntries.push_back(subscriptionTypeEntry(t));
    const ValueArray locations = {ValueMap{{"name", kDemoPrincipalGym}, {"isPrincipal", true}},
                                  ValueMap{{"name", kDemoSecondGym}, {"isPrincipal", false}}};
    const QStringList newsTexts = {
        "New spinning classes every Tuesday and Thursday at 18:30. Places are limited, book at the reception.",
        "The sauna is closed on Monday morning for maintenance. Thank you for understanding!",
        "Summer offer: bring a friend and get 20% off your next monthly subscription.",
        "Welcome to our new trainers, Radu and Ioana! Ask them for a free technique session.",
    };
    // These names and e-mails repeat those of the administrator documents, and the news below
    // repeats the name again; they have to be changed together.
    ValueArray admins = {ValueMap{{"user_ID", data.admin.uid}, {"name", "Dana Pop"}, {"email", adminEmail}}};
    if (data.desk)
        admins.push_back(ValueMap{{"user_ID", data.desk->uid}, {"name", "Mihai Ionescu"}, {"email", data.desk->email}});
    for (size_t g = 0; g < gyms.size(); ++g) {
        const Gym& gym = gyms[g];
        const double latitude = g == 0 ? 46.7712 : 46.7785, longitude = g == 0 ? 23.6236 : 23.5991;
        ValueArray news;
        // Newest first: the items are 1, 10, 19 and 28 days old, at 09:15, 10:15, 11:15 and 12:15.
        for (int i = 0; i < newsTexts.size(); ++i)
            news.push_back(ValueMap{
                {"content", newsTexts[i]},
                {"date", stamp(QDateTime(today.addDays(-(i * 9 + 1)), QTime(9 + i, 15)))},
                {"adminName", "Dana Pop"},
                {"imageUrl", urlOf(adminImage)},
            });
        // Only the "text" details have a title of their own. The location is the coordinates as
        // text; QString::number keeps six significant digits by default, just enough for 46.7712,
        // so finer coordinates would be rounded there but not in the latitude and longitude
        // fields.
        const ValueArray details = {
            ValueMap{{"title", ""}, {"content", g == 0 ? "central@palvo-demo.local" : "riverside@palvo-demo.local"}, {"infoType", "email"}},
            ValueMap{{"title", ""}, {"content", g == 0 ? "+40264123456" : "+40264654321"}, {"infoType", "phone"}},
            ValueMap{{"title", ""}, {"content", "https://instagram.com/palvo.demo"}, {"infoType", "instagram"}},
            ValueMap{{"title", ""}, {"content", "https://facebook.com/palvo.demo"}, {"infoType", "facebook"}},
            ValueMap{{"title", ""}, {"content", QString::number(latitude) + ", " + QString::number(longitude)}, {"infoType", "location"}},
            ValueMap{{"title", "Opening hours"}, {"content", "Monday to Friday 06:00-23:00, weekends 08:00-20:00"}, {"infoType", "text"}},
            ValueMap{{"title", "Parking"}, {"content", "Free parking for members behind the building."}, {"infoType", "text"}},
        };
        // The gym's name is its document name and the start of the paths for check-ins, payments
        // and invoices below, so these must agree. hasGenerateInvoice is true just for the gym
        // that gets invoices further down.
        add("gyms/" + gym.name, ValueMap{
            {"code", gym.code},
            {"details", details},
            {"subscriptionTypes", typeEntries},
            {"locations", locations},
            {"sendEmailCountdown", stamp(QDateTime(today.addDays(7), QTime(8, 0)))},
            {"admins", admins},
            {"name", gym.name},
            {"paymentApiKey", Value()},
            {"deviceEndpoint", Value()},
            {"deviceEndpointOn", Value()},
            {"deviceEndpointOff2", Value()},
            {"invoiceSeries", gym.series},
            {"deviceEndpointOn2", Value()},
            {"hasInventoryAndSales", false},
            {"enableCardPaymentsBeforeEnding", true},
            {"news", news},
            {"hasGDPR", true},
            {"hasPersonalAgreement", true},
            {"hasMultipleSubscriptions", true},
            {"hasBirthdayCard", true},
            {"hasExpiringSubscriptionCard", true},
            {"hasTurnstileGate", false},
            {"hasNewsFeed", true},
            {"hasCheckIn", true},
            {"hasDetailsSection", true},
            {"hasPartnerControl", false},
            {"hasOnlinePayments", false},
            {"hasLocationService", true},
            {"hasSales", true},
            {"gymImagePath", gym.imageUrl},
            {"gymEnrolmentCode", gym.series + "-" + QString::number(gym.code) + "-2024"},
            {"latitude", latitude},
            {"longitude", longitude},
            {"turnstileDelay", 5},
            {"recurringAcceptancePeriod", 3},
            {"isRecurringOnlyForCardPayment", true},
            {"hasGenerateInvoice", g == 0},
            {"gymCurrency", "RON"},
            // The member list the enrolment keeps (principal gym only).
            {"members", g == 0 ? Value(memberEmails) : Value(ValueArray{})},
        });
    }

    // Check-ins: today's (some inside now, some gone) and a year of history.
    for (size_t g = 0; g < gyms.size(); ++g) {
        const QString base = "gyms/" + gyms[g].name + "/check_in/";
        // Both ends count, so this covers today and the 365 days before it.
        for (int back = 0; back <= 365; ++back) {
            const QDate day = today.addDays(-back);
            // Today's count is fixed, so the current view is well filled whatever the seed: of 24
            // visits 8 are still inside and 16 have left, and of 9 it is 3 and 6. Earlier days
            // draw their count.
            const int count = back == 0 ? (g == 0 ? 24 : 9) : dice.between(g == 0 ? 4 : 1, g == 0 ? 14 : 6);
            for (int i = 0; i < count; ++i) {
                // Members are drawn with repetition, so one can appear twice on the same day; the
                // fresh id keeps the entries apart.
                const Member& m = members[size_t(dice.between(0, int(members.size()) - 1))];
                const QString id = dice.id(20);
                const bool spa = types[size_t(m.type)].title == "Premium";
                int timeIn;
                std::optional<int> timeOut;
                if (back == 0) {
                    // A third inside the last 75 minutes and still in, the rest earlier and checked out.
                    if (i % 3 == 0) {
                        // Shortly after midnight the difference would be negative and belong to
                        // yesterday; 0 keeps the arrival within today.
                        timeIn = std::max(0, nowMinutes - dice.between(1, 70));
                    } else {
                        timeIn = std::max(0, nowMinutes - dice.between(80, 600));
                        // The departure may not lie ahead of the clock. At 14:00, an arrival at
                        // 12:40 and a stay of 110 minutes would end at 14:30, so 14:00 is stored.
                        timeOut = std::min(nowMinutes, timeIn + dice.between(45, 110));
                    }
                } else {
                    // Arrivals run from 06:00 to 21:00 and stays last at most two hours, so the
                    // latest departure is 23:00 and no visit crosses midnight.
                    timeIn = dice.between(6 * 60, 21 * 60);
                    timeOut = timeIn + dice.between(40, 120);
                }
                // The last change to the entry is the departure, or the arrival while the member
                // is still inside.
                const QDateTime updated(day, QTime(0, 0).addSecs(60 * (timeOut ? *timeOut : timeIn)));
                add(base + dayId(day) + "/gym_access_entries/" + id, checkInEntry(m, id, timeIn, timeOut, updated, spa));
            }
            // The day's own document stores the number of entries just written beneath it, so
            // count has to stay the loop's exact bound.
            add(base + dayId(day), ValueMap{{"date_key", dayId(day)}, {"numberOfAccess", count}});
        }
    }

    // Payment statistics of the last twelve months, and invoices (with their PDF files) of the last three.
    for (size_t g = 0; g < gyms.size(); ++g) {
        const Gym& gym = gyms[g];
        // Runs on across the months of one gym. As they are visited from oldest to newest, later
        // months get higher numbers.
        int invoiceNumber = 1;
        for (int back = 11; back >= 0; --back) {
            // Months are counted back from the first of the month, since a day such as the 31st
            // does not exist in all of them.
            const QDate first = QDate(today.year(), today.month(), 1).addMonths(-back);
            const QString key = monthKey(first);
            // The current month ends at today's date: on the 10th the offset drawn below is 0 to
            // 9, giving the 1st to the 10th.
            const int lastDay = back == 0 ? today.day() : first.daysInMonth();
            const int count = dice.between(g == 0 ? 25 : 8, g == 0 ? 45 : 18);
            // The sums are doubles although prices are whole numbers, so they are stored as reals,
            // while the counts are stored as integers.
            double cardTotal = 0, cashTotal = 0;
            int cardCount = 0, cashCount = 0, invoicesThisMonth = 0;
            const QString statistics = "gyms/" + gym.name + "/subscription_payment_statistics/" + key;
            for (int i = 0; i < count; ++i) {
                const Member& m = members[size_t(dice.between(0, int(members.size()) - 1))];
                // The type is drawn afresh for each payment, so it can differ from the member's
                // own subscription.
                const SubscriptionType& type = types[size_t(drawType())];
                const bool card = dice.chance(55);
                const QDateTime paid(first.addDays(dice.between(0, lastDay - 1)), QTime(dice.between(7, 20), dice.between(0, 59)));
                (card ? cardTotal : cashTotal) += type.price;
                ++(card ? cardCount : cashCount);
                const QString id = dice.id(20);
                add(statistics + "/payments/" + id, ValueMap{
                    {"userName", m.name},
                    {"userEmail", m.email},
                    {"subscriptionTitle", type.title},
                    {"subscriptionPrice", QString::number(type.price) + " RON"},
                    {"subscriptionSessions", type.sessions ? Value(QString::number(*type.sessions)) : Value()},
                    {"subscriptionRestrictedHour", type.restrictedHour ? Value(*type.restrictedHour) : Value()},
                    {"dateOfPayment", stamp(paid)},
                    {"transactionType", card ? "Card" : "Cash"},
                });
                // Invoices are made for card payments at the principal gym in the current month
                // and the two before it, at most ten a month. No dice are drawn past this point in
                // the loop, so changing these limits leaves the rest of the data as it was.
                if (g != 0 || back > 2 || !card || invoicesThisMonth >= 10) continue;
                ++invoicesThisMonth;
                // The seventh invoice, if it falls in 2024, becomes "PFC-2024-0007". The number
                // does not restart with a new year or month.
                const QString invoiceId = gym.series + "-" + QString::number(first.year()) + "-" +
                                          QString::number(invoiceNumber++).rightJustified(4, '0');
                const QString file = "invoices/" + QString::number(gym.code) + "/" + key + "/" + invoiceId + ".pdf";
                // The file name is used three times, for the stored PDF, the invoicePath and the
                // address in documentUrl, so that the document leads to its file.
                data.files.push_back({file,
                                      invoicePdf({"Invoice " + invoiceId, gym.name + ", Cluj-Napoca",
                                                  "Date: " + paid.date().toString("dd.MM.yyyy"), "Client: " + m.name,
                                                  "E-mail: " + m.email, "Subscription: " + type.title,
                                                  "Amount: " + QString::number(type.price) + " RON (card)",
                                                  "Thank you for training with us!"}),
                                      "application/pdf"});
                add("gyms/" + gym.name + "/invoices/" + key + "/invoices/" + invoiceId, ValueMap{
                    {"clientId", m.uid},
                    {"clientName", m.name},
                    {"documentUrl", urlOf(file)},
                    {"gymCode", gym.code},
                    {"invoiceId", invoiceId},
                    {"invoicePath", file},
                    {"price", QString::number(type.price) + " RON"},
                    {"subscriptionTypeName", type.title},
                    {"date", stamp(paid)},
                });
            }
            // Written after the loop, when the totals cover every payment stored for that month.
            add(statistics, ValueMap{{"monthKey", key}, {"cardTotal", cardTotal}, {"cashTotal", cashTotal},
                                     {"cardCount", cardCount}, {"cashCount", cashCount}});
            // The month's parent document is written for the same three months even if no card
            // payment produced an invoice in it.
            if (g == 0 && back <= 2) add("gyms/" + gym.name + "/invoices/" + key, ValueMap{{"monthKey", key}});
        }
    }
    return data;
}

}  // namespace palvo::services
