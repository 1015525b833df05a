/*
 * Builds the set of configuration strings from the scrambled table. production() decodes the
 * entries in table order and passes the results to the private constructor, which moves them into
 * const fields. Each call decodes the whole table again.
 */
#include "app/core/palvo_configuration_params/palvo_config_params.h"

#include <QStringList>
#include <utility>

#include "app/core/palvo_configuration_params/palvo_obfuscator_impl.h"
#include "app/core/palvo_configuration_params/palvo_scrambled_params.h"

namespace {

// The key pieces are gathered in array order, since the decoder joins them into one key and
// another order would give other key bytes.
QString decode(const PalvoScrambledParam& param) {
    QStringList pieces;
    for (std::size_t i = 0; i < param.keyPieceCount; ++i) pieces.append(QString::fromUtf8(param.keyPieces[i]));
    return PalvoObfuscator::instance().decodeWithPalvo(QString::fromUtf8(param.scrambled), pieces);
}

}  // namespace

// Every parameter is a QString, so the compiler cannot notice two that are swapped.
PalvoConfigParams::PalvoConfigParams(QString updatePaymentToken, QString getMembersToken, QString apiKey,
                                     QString authDomain, QString projectId, QString storageBucket,
                                     QString messagingSenderId, QString appId, QString measurementId,
                                     QString privateToken, QString cloudFunctionsToken)
    : updatePaymentToken(std::move(updatePaymentToken)),
      getMembersToken(std::move(getMembersToken)),
      apiKey(std::move(apiKey)),
      authDomain(std::move(authDomain)),
      projectId(std::move(projectId)),
      storageBucket(std::move(storageBucket)),
      messagingSenderId(std::move(messagingSenderId)),
      appId(std::move(appId)),
      measurementId(std::move(measurementId)),
      privateToken(std::move(privateToken)),
      cloudFunctionsToken(std::move(cloudFunctionsToken)) {}

PalvoConfigParams PalvoConfigParams::production() {
    // Braced initialisation keeps the calls in field order; nothing is cached between builds.
    const auto* p = palvoScrambledParams;
    // Position alone ties an entry to its field: p[0] becomes updatePaymentToken and p[10]
    // cloudFunctionsToken. Table, constructor and this list have to change together.
    return PalvoConfigParams{decode(p[0]), decode(p[1]), decode(p[2]), decode(p[3]),
                             decode(p[4]), decode(p[5]), decode(p[6]), decode(p[7]),
                             decode(p[8]), decode(p[9]), decode(p[10])};
}
