/*
 * Turns a monitor's DPI into a factor and applies it: 144 gives 1.5, so 101 becomes 151.
 */
#include "host/dpi_scale.h"

namespace palvo::host {

double ScaleFactorForDpi(unsigned dpi) { return dpi / 96.0; }

int ScaleToPhysical(int logical, double factor) { return static_cast<int>(logical * factor); }

}  // namespace palvo::host
