#pragma once

#include <cstddef>

// One configuration parameter as the library holds it: comma-separated decimal integers and the key
// pieces that turn them back into the value.
struct PalvoScrambledParam {
    const char* scrambled;
    const char* const* keyPieces;
    std::size_t keyPieceCount;
};

inline constexpr std::size_t kPalvoParamCount = 11;

// Written at configure time from the deployment settings (params.cmake), in the order of the fields
// of PalvoConfigParams.
extern const PalvoScrambledParam palvoScrambledParams[kPalvoParamCount];
