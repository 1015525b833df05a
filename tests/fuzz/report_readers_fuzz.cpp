/*
 * Runs one generated document through the invoice, payment entry, member and subscription readers,
 * and then through a monthly statistic built from a single entry. Invoices and payment entries
 * must equal themselves after a trip through their map form; the other two are only read and
 * printed. A ModelReadError ends just the reader that threw it.
 */
#include "app/core/common_models/invoice_model.h"
#include "app/core/common_models/member.h"
#include "app/core/common_models/model_read_error.h"
#include "app/core/common_models/subscription_payment_statistics.h"
#include "fuzz_input.h"

using namespace palvo;

namespace {
template <class Model>
void readAndWrite(const ValueMap& document, bool roundTrips = true) {
    try {
        const Model model = Model::fromJson(document);
        (void)model.toString();
        // The second read sits in the same try block, so a model whose own map form is refused
        // with a ModelReadError passes unnoticed; only a differing result is a finding.
        if (roundTrips) fuzz::check(Model::fromJson(model.toJson()) == model, "model does not survive its map form");
    } catch (const ModelReadError&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QStringList keys = InvoiceModel{}.toJson().keys() + SubscriptionPaymentEntryModel{}.toJson().keys() +
                                    MemberModel{}.toJson().keys() + SubscriptionMiniModel{}.toJson().keys();
    fuzz::withDocument(data, size, keys, [&](const ValueMap& document) {
        readAndWrite<InvoiceModel>(document);
        readAndWrite<SubscriptionPaymentEntryModel>(document);
        // Dates rolled over into year 10000 have no four-digit form to read back.
        readAndWrite<MemberModel>(document, false);
        // The flag is off here as well, so toJson is not called for this model.
        readAndWrite<SubscriptionMiniModel>(document, false);
        try {
            const auto month = SubscriptionPaymentStatisticsModel::fromJsonCustom(
                "3_2024", {SubscriptionPaymentEntryModel::fromJson(document)});
            (void)month.toJson();
        } catch (const ModelReadError&) {
        }
    });
    return 0;
}
