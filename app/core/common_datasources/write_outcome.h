#pragma once

#include <QString>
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

// What the user is told of a failed write: its outcome and, for one that was not saved because the
// store on this machine could not write (a full disk, a read-only or locked file), the store's words,
// which say what is wrong and what to do. Without them the screen says it in its own words.
struct FailedWrite {
    FailedWrite(WriteOutcome outcome = WriteOutcome::notSaved, QString reason = {})
        : outcome(outcome), reason(std::move(reason)) {}

    WriteOutcome outcome;
    QString reason;

    // Refused for a cause the store did not name: the only failure a screen may explain by its own guess
    // (an account that cannot be found, say).
    bool isUnexplainedRefusal() const { return outcome == WriteOutcome::notSaved && reason.isEmpty(); }
};

// What a write's error tells: the store's MaybeSaved, the store's own fault on this machine, a store or
// service that could not be reached, a WriteFailure's own outcome; anything else was not saved.
FailedWrite failedWriteOf(const std::exception& error);

}  // namespace palvo
