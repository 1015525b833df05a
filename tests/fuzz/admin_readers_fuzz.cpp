/*
 * Reads one fuzzed document first as an administrator with its nested gym entries, then as a
 * single gym entry. The keys come from both models' default map forms, so generated documents
 * often hit fields the readers know. ModelReadError is an accepted refusal; any other exception or
 * a failed check ends the run.
 */
#include "app/core/common_models/admin_gym_entry_model.h"
#include "app/core/common_models/admin_model.h"
#include "app/core/common_models/model_read_error.h"
#include "fuzz_input.h"

using namespace palvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QStringList keys = AdminModel{}.toJson().keys() + GymAdminEntryModel{}.toJson().keys();
    fuzz::withDocument(data, size, keys, [&](const ValueMap& document) {
        try {
            const AdminModel admin = AdminModel::fromDocument(document, "admins/fuzz");
            (void)admin.toString();
            (void)admin.toJson();
            fuzz::check(admin == AdminModel::fromDocument(document, "admins/fuzz"), "reading twice differs");
            for (const ValueMap& entry : admin.gym_subscriptions.value_or(QList<ValueMap>{})) {
                try {
                    (void)GymAdminEntryModel::fromJson(entry).toString();
                } catch (const ModelReadError&) {
                }
            }
        } catch (const ModelReadError&) {
        }
        // Has its own try, so a document refused as an administrator is still read as an entry.
        try {
            const GymAdminEntryModel entry = GymAdminEntryModel::fromJson(document);
            fuzz::check(GymAdminEntryModel::fromJson(entry.toJson()) == entry, "entry does not survive its map form");
            (void)entry.toString();
        } catch (const ModelReadError&) {
        }
    });
    return 0;
}
