#pragma once

#include <stdexcept>

namespace palvo {

// What a failed write left behind, as far as the console can know. The user is told which: a write
// that may have been saved and is made again becomes a second payment or a second check-in.
enum class WriteOutcome {
    notSaved,    // refused, or failed before anything was stored
    notSent,     // the database or the service could not be reached: nothing was sent
    maybeSaved,  // sent, and the answer was lost: it may have been saved
};

// A failed write whose outcome a data source learnt outside the database client (from an HTTP
// service's answer, or from its lack).
class WriteFailure : public std::runtime_error {
public:
    WriteFailure(WriteOutcome outcome, const std::string& message) : std::runtime_error(message), outcome_(outcome) {}
    WriteOutcome outcome() const { return outcome_; }

private:
    WriteOutcome outcome_;
};

// The outcome that a write's error tells: the store's MaybeSaved, a store or service that could not be
// reached, a WriteFailure's own; anything else is a write that was not saved.
WriteOutcome writeOutcomeOf(const std::exception& error);

}  // namespace palvo
