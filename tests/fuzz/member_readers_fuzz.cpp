/*
 * Runs one generated document through the user, gym entry and payment history readers in turn. The
 * user is only read and written out, while the entry and the payment must also equal themselves
 * after a trip through their map form. Each reader has its own try block, so a document that one
 * refuses still reaches the next.
 */
#include "app/core/common_models/gym_user_entry.h"
#include "app/core/common_models/model_read_error.h"
#include "app/core/common_models/payment_history.h"
#include "app/core/common_models/regular_user_model.h"
#include "fuzz_input.h"

using namespace palvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QStringList keys =
        RegularUserModel{}.toJson().keys() + GymUserEntryModel{}.toJson().keys() + PaymentHistoryModel{}.toJson().keys();
    fuzz::withDocument(data, size, keys, [&](const ValueMap& document) {
        try {
            const RegularUserModel user = RegularUserModel::fromDocumentSnapshot(document, "users/fuzz");
            (void)user.toString();
            (void)user.toJson();
            (void)isRegularUserNullOrEmpty(user);
            // A user without subscriptions yields an empty list here, so the loop simply does not
            // run.
            for (const ValueMap& entry : user.gym_subscriptions.value_or(QList<ValueMap>{})) {
                // Caught per entry, so one malformed subscription does not keep the later ones
                // from being read.
                try {
                    (void)GymUserEntryModel::fromJson(entry).toString();
                } catch (const ModelReadError&) {
                }
            }
        } catch (const ModelReadError&) {
        }
        try {
            const GymUserEntryModel entry = GymUserEntryModel::fromJson(document);
            fuzz::check(GymUserEntryModel::fromJson(entry.toJson()) == entry, "entry does not survive its map form");
            // Compares a reread copy with the entry, because two objects built separately must
            // still hash alike.
            fuzz::check(std::hash<GymUserEntryModel>{}(GymUserEntryModel::fromJson(entry.toJson())) ==
                            std::hash<GymUserEntryModel>{}(entry),
                        "hash disagrees with ==");
        } catch (const ModelReadError&) {
        }
        try {
            const PaymentHistoryModel payment = PaymentHistoryModel::fromJson(document);
            fuzz::check(PaymentHistoryModel::fromJson(payment.toJson()) == payment, "payment does not survive its map form");
        } catch (const ModelReadError&) {
        }
    });
    return 0;
}
