#pragma once

#include <QRandomGenerator>

namespace palvo {

// A fast generator seeded from the operating system's entropy, so no two runs draw alike.
QRandomGenerator seededRandomGenerator();

}  // namespace palvo
