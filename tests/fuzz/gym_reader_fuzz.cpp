/*
 * Reads each generated document as a gym model twice per flag set, once with default flags and
 * once with all of them. Equal models must hash alike, the text form must mask the payment key,
 * and the map form must keep its size. A ModelReadError is an accepted answer to a bad document.
 */
#include "app/core/common_models/gym_full_model.h"
#include "app/core/common_models/model_read_error.h"
#include "fuzz_input.h"

using namespace palvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QStringList keys = GymFullModel{}.toJson().keys() << "paymentApiKey" << "name" << "news";
    fuzz::withDocument(data, size, keys, [&](const ValueMap& document) {
        for (const GymReadFlags& flags : {GymReadFlags{}, GymReadFlags::all()}) {
            try {
                const GymFullModel a = GymFullModel::fromDocumentSnapshot(document, "gyms/fuzz", flags);
                const GymFullModel b = GymFullModel::fromDocumentSnapshot(document, "gyms/fuzz", flags);
                // Equality itself is not demanded here, only that equal models share a hash.
                fuzz::check(!(a == b) || std::hash<GymFullModel>{}(a) == std::hash<GymFullModel>{}(b), "hash disagrees with ==");
                const QString text = a.toString();
                // The mask must be followed at once by the next field, so key text printed after
                // the asterisks fails too.
                fuzz::check(!a.paymentApiKey || text.contains("paymentApiKey: ***, deviceEndpoint: "),
                            "the text form shows the payment key");
                fuzz::check(a.toJson().size() == 38, "map form without 38 keys");
            } catch (const ModelReadError&) {
            }
        }
    });
    return 0;
}
