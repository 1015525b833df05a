#pragma once

#include <QString>

namespace palvo::package_info {

// The program's version ("1.2.0") and build number ("1"), from the top-level CMakeLists.txt.
QString version();
QString buildNumber();
// "1.2.0+1"
QString fullVersion();

}  // namespace palvo::package_info
