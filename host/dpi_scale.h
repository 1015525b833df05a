#pragma once

namespace palvo::host {

// Windows counts 96 dots per inch as scale 1.
double ScaleFactorForDpi(unsigned dpi);

// A logical coordinate or length in physical pixels at `factor`, truncated toward zero (17.5 gives 17),
// as the window was always placed.
int ScaleToPhysical(int logical, double factor);

}  // namespace palvo::host
