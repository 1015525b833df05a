/*
 * Builds identifiers from one shared generator, seeded once when the instance is first used, so
 * each call continues the same random sequence.
 */
#include "app/core/common_algorithms/string_randomize.h"

#include "app/core/common_algorithms/seeded_random.h"

namespace palvo {

namespace {
constexpr char kAlphabet[] = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz1234567890";
// The terminating zero is left out of the count, so `bounded` picks indexes 0 to 61.
constexpr int kAlphabetSize = sizeof(kAlphabet) - 1;
static_assert(kAlphabetSize == 62);
}  // namespace

StringRandomize::StringRandomize() : generator_(seededRandomGenerator()) {}

StringRandomize& StringRandomize::instance() {
    static StringRandomize randomize;
    return randomize;
}

QString StringRandomize::getRandomString() {
    QString text;
    text.reserve(10);
    for (int i = 0; i < 10; ++i) text += QLatin1Char(kAlphabet[generator_.bounded(kAlphabetSize)]);
    return text;
}

}  // namespace palvo
