/*
 * Gives every caller its own generator, seeded with 256 bits of system randomness.
 */
#include "app/core/common_algorithms/seeded_random.h"

namespace palvo {

QRandomGenerator seededRandomGenerator() {
    quint32 seed[8];
    QRandomGenerator::system()->fillRange(seed);
    return QRandomGenerator(seed, 8);
}

}  // namespace palvo
