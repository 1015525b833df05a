/*
 * Puts one try block around Qt's event dispatch, so the handlers it calls need no catch of their
 * own.
 */
#include "host/palvo_application.h"

#include "platform/async/async.h"

namespace palvo::host {

PalvoApplication::PalvoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool PalvoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        presentError(QStringLiteral("Unhandled error in an event handler: ") + describeError(std::current_exception()));
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}

}  // namespace palvo::host
