/*
 * Passes the parent on to QObject and defines the destructor out of line.
 */
#include "platform/registry/controller.h"

namespace palvo {

Controller::Controller(QObject* parent) : QObject(parent) {}
Controller::~Controller() = default;

}  // namespace palvo
