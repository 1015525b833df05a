#pragma once

#include <QString>
#include <exception>

namespace palvo {

// Whether a failure means that a service or the database could not be reached or gave no answer in
// time, as opposed to a refusal: the user must not be told that the input was wrong when it never got
// checked.
bool isUnreachable(const std::exception& error);

// The notice's text for it, in the active language: "... cannot be reached. Check your connection and
// try again."
QString serviceUnreachableMessage();

}  // namespace palvo
