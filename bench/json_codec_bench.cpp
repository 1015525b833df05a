// The JSON codec on its hot paths (a stored document, the member list of a 10,000-member gym) and on
// the bodies that once made its reading cost more than linear (many keys, nested map tags).
#include "platform/value/json_codec.h"

#include <QCoreApplication>
#include "bench/bench_main.h"

using namespace palvo;

namespace {

// A member's document as the store keeps it.
ValueMap memberDocument(int i) {
    const QString uid = QStringLiteral("m%1").arg(i, 5, 10, QLatin1Char('0'));
    const ValueMap entry{{"code", 1}, {"name", "Central"}, {"subscriptionTypeName", "Standard"},
                         {"next_payment", Timestamp{1718000000 + i * 86400LL, 0}}};
    return ValueMap{{"email", uid + "@example.test"},
                    {"name", QStringLiteral("Ioana Ionescu %1").arg(i)},
                    {"user_ID", uid},
                    {"date_of_birth", Timestamp{631152000 + i * 86400LL, 0}},
                    {"gym_subscriptions", ValueArray{entry}},
                    {"gymIds", ValueArray{1}}};
}

// The member-list service's answer for 10,000 members.
QByteArray memberList() {
    ValueArray members;
    for (int i = 0; i < 10000; ++i) {
        const QString uid = QStringLiteral("m%1").arg(i, 5, 10, QLatin1Char('0'));
        members.push_back(ValueMap{{"id", uid},
                                   {"name", QStringLiteral("Ioana Ionescu %1").arg(i)},
                                   {"email", uid + "@example.test"},
                                   {"date_of_birth", "1990-01-01"},
                                   {"subscription", ValueMap{{"subscriptionTypeName", "Standard"}, {"next_payment", "2024-06-30"}}}});
    }
    return toJson(ValueMap{{"members", members}});
}

// One object of 100,000 distinct keys: about 1 MB.
QByteArray manyKeys() {
    QByteArray body = "{";
    for (int i = 0; i < 100000; ++i) body += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":1";
    return body + "}";
}

// The map tag nested 34 times, each level a plain map after all.
QByteArray nestedMapTags() {
    QByteArray body = "{\"a\":1}";
    for (int i = 0; i < 34; ++i) body = "{\"__map__\":" + body + ",\"x\":1}";
    return body;
}

void read(benchmark::State& state, const QByteArray& json) {
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(fromJson(json));
        } catch (const JsonError&) {
        }
    }
    state.SetBytesProcessed(state.iterations() * json.size());
}

void BM_ReadStoreDocument(benchmark::State& state) { read(state, toJson(Value(memberDocument(4242)))); }
BENCHMARK(BM_ReadStoreDocument)->Unit(benchmark::kMicrosecond);

void BM_WriteStoreDocument(benchmark::State& state) {
    const Value document(memberDocument(4242));
    for (auto _ : state) benchmark::DoNotOptimize(toJson(document));
}
BENCHMARK(BM_WriteStoreDocument)->Unit(benchmark::kMicrosecond);

void BM_ReadMemberList10000(benchmark::State& state) { read(state, memberList()); }
BENCHMARK(BM_ReadMemberList10000)->Unit(benchmark::kMillisecond);

void BM_Read100000Keys(benchmark::State& state) { read(state, manyKeys()); }
BENCHMARK(BM_Read100000Keys)->Unit(benchmark::kMillisecond);

void BM_Read34NestedMapTags(benchmark::State& state) { read(state, nestedMapTags()); }
BENCHMARK(BM_Read34NestedMapTags)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks<QCoreApplication>(argc, argv); }
