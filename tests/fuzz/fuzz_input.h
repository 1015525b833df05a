#pragma once

#include "platform/value/value.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace palvo::fuzz {

// Turns fuzzer bytes into a document: a first byte of 0 reads the rest as JSON (malformed JSON is
// skipped), anything else builds a Value tree whose map keys are mostly drawn from `keys`, so that
// the readers meet their own keys holding every kind of value.
void withDocument(const std::uint8_t* data, std::size_t size, const QStringList& keys,
                  const std::function<void(const ValueMap&)>& read);

// The input as text (UTF-8, invalid sequences replaced).
QString asText(const std::uint8_t* data, std::size_t size);

// Stops the run: a fuzz finding in both the libFuzzer and the replay builds.
[[noreturn]] void fault(const char* what);
inline void check(bool condition, const char* what) {
    if (!condition) fault(what);
}

}  // namespace palvo::fuzz
