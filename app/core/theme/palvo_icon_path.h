#pragma once

#include <QString>

namespace palvo {

// The file of an asset named by its path under the program's data ("assets/general_icons/bin.svg"):
// beside the application library when the build copied it there, else in the source tree.
// Returns the path beside the library when neither exists.
QString palvoIconPath(const QString& assetPath);

}  // namespace palvo
