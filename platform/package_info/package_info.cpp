/*
 * Turns the version and build-number macros into strings and joins them with a plus sign.
 */
#include "platform/package_info/package_info.h"

namespace palvo::package_info {

QString version() { return QStringLiteral(PALVO_VERSION); }
QString buildNumber() { return QStringLiteral(PALVO_BUILD_NUMBER); }
QString fullVersion() { return version() + QLatin1Char('+') + buildNumber(); }

}  // namespace palvo::package_info
