#include "host/local_backends.h"

namespace palvo::host {

void registerBackends() {}

}  // namespace palvo::host
