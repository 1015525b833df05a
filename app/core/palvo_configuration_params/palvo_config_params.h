#pragma once

#include <QString>

// The eleven configuration parameters of the deployment, turned back from their scrambled form each
// time a set is built. Immutable; the only way to get one is production().
class PalvoConfigParams {
public:
    static PalvoConfigParams production();

    const QString updatePaymentToken;
    const QString getMembersToken;
    const QString apiKey;
    const QString authDomain;
    const QString projectId;
    const QString storageBucket;
    const QString messagingSenderId;
    const QString appId;
    const QString measurementId;
    const QString privateToken;
    const QString cloudFunctionsToken;

private:
    PalvoConfigParams(QString updatePaymentToken, QString getMembersToken, QString apiKey, QString authDomain,
                      QString projectId, QString storageBucket, QString messagingSenderId, QString appId,
                      QString measurementId, QString privateToken, QString cloudFunctionsToken);
};
