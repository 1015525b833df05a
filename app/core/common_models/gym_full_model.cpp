/*
 * Reads a gym document into a model of 38 optional fields, of which the caller can switch off
 * sixteen through GymReadFlags. A set flag means the key is not looked at, so it costs no
 * conversion and cannot fail; the other 22 keys must exist, though they may be null. toJson writes
 * every field back, and the text form and the hash share the list built by fieldsOf. A new field
 * therefore has to be added to the reader, the writer and that list together.
 */
#include "app/core/common_models/gym_full_model.h"

#include "app/core/common_models/field_reader.h"
#include "app/core/common_models/model_support.h"

namespace palvo {

GymReadFlags GymReadFlags::all() {
    // Filled by position, one true for each flag that fromDocumentSnapshot consults. True means
    // skip, so this set asks for the smallest read, not the fullest. A flag added to the struct
    // needs its own true here, or it keeps its default.
    return {true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true};
}

namespace {
auto fieldsOf(const GymFullModel& m) {
    using model::field;
    // Only the payment key goes through secretField; a further credential added to the model
    // should be listed the same way to stay out of the text form. The defaulted choice for other
    // fields is plain field, which passes their values on to the text form.
    return std::tuple{
        field("code", m.code), field("details", m.details), field("subscriptionTypes", m.subscriptionTypes),
        field("locations", m.locations), field("sendEmailCountdown", m.sendEmailCountdown),
        field("admins", m.admins), field("name", m.name), model::secretField("paymentApiKey", m.paymentApiKey),
        field("deviceEndpoint", m.deviceEndpoint), field("deviceEndpointOn", m.deviceEndpointOn),
        field("deviceEndpointOff2", m.deviceEndpointOff2), field("invoicesSeries", m.invoicesSeries),
        field("deviceEndpointOn2", m.deviceEndpointOn2), field("hasInventoryAndSales", m.hasInventoryAndSales),
        field("enableCardPaymentsBeforeEnding", m.enableCardPaymentsBeforeEnding), field("news", m.news),
        field("hasGDPR", m.hasGDPR), field("hasPersonalAgreement", m.hasPersonalAgreement),
        field("hasMultipleSubscriptions", m.hasMultipleSubscriptions), field("hasBirthdayCard", m.hasBirthdayCard),
        field("hasExpiringSubscriptionCard", m.hasExpiringSubscriptionCard),
        field("hasTurnstileGate", m.hasTurnstileGate), field("hasNewsFeed", m.hasNewsFeed),
        field("hasCheckIn", m.hasCheckIn), field("hasDetailsSection", m.hasDetailsSection),
        field("hasPartnerControl", m.hasPartnerControl), field("hasOnlinePayments", m.hasOnlinePayments),
        field("hasLocationService", m.hasLocationService), field("hasSales", m.hasSales),
        field("gymImagePath", m.gymImagePath), field("gymEnrolmentCode", m.gymEnrolmentCode),
        field("latitude", m.latitude), field("longitude", m.longitude), field("turnstileDelay", m.turnstileDelay),
        field("recurringAcceptancePeriod", m.recurringAcceptancePeriod),
        field("isRecurringOnlyForCardPayment", m.isRecurringOnlyForCardPayment),
        field("hasGenerateInvoice", m.hasGenerateInvoice), field("gymCurrency", m.gymCurrency)};
}
}  // namespace

GymFullModel GymFullModel::fromDocumentSnapshot(const ValueMap& data, const QString& documentPath,
                                                const GymReadFlags& flags) {
    // Fails makes a key that is absent and not blocked an error, so a gym document has to store
    // null for a setting it does not use.
    const FieldReader r(data, documentPath, FieldReader::MissingKey::Fails);
    // Returns an empty optional of the type the getter would give, without calling the getter.
    // decltype only inspects that type and runs nothing. With blockCollectNews set, a document
    // with no "news" key, or with text in its place, still reads, and news stays empty.
    auto unless = [](bool skip, auto read) { return skip ? decltype(read()){} : read(); };
    GymFullModel m;
    m.code = r.integer("code");
    m.details = unless(flags.blockCollectDetails, [&] { return r.mapList("details"); });
    m.subscriptionTypes = unless(flags.blockCollectSubscriptionDetails, [&] { return r.mapList("subscriptionTypes"); });
    m.locations = unless(flags.blockCollectLocations, [&] { return r.mapList("locations"); });
    // No flag covers this key, so it is read even when the caller blocks everything that can be
    // blocked.
    m.sendEmailCountdown = r.timestamp("sendEmailCountdown");
    m.admins = unless(flags.blockCollectAdmins, [&] { return r.mapList("admins"); });
    m.name = r.text("name");
    m.paymentApiKey = r.text("paymentApiKey");
    // The flag covers this endpoint alone. The three keys deviceEndpointOn, deviceEndpointOff2 and
    // deviceEndpointOn2 are read regardless and must exist.
    m.deviceEndpoint = unless(flags.blockDeviceEndpoint, [&] { return r.text("deviceEndpoint"); });
    m.deviceEndpointOn = r.text("deviceEndpointOn");
    m.deviceEndpointOff2 = r.text("deviceEndpointOff2");
    // The stored key is "invoiceSeries", while the member and its label in the text form say
    // invoicesSeries. toJson uses the stored spelling as well; changing it in one place only would
    // break reading or writing.
    m.invoicesSeries = r.text("invoiceSeries");
    m.deviceEndpointOn2 = r.text("deviceEndpointOn2");
    m.hasInventoryAndSales = r.boolean("hasInventoryAndSales");
    m.enableCardPaymentsBeforeEnding = r.boolean("enableCardPaymentsBeforeEnding");
    m.news = unless(flags.blockCollectNews, [&] { return r.mapList("news"); });
    m.hasGDPR = unless(flags.blockCollectHasGDPR, [&] { return r.boolean("hasGDPR"); });
    m.hasPersonalAgreement = unless(flags.blockCollectHasPersonalAgreement, [&] { return r.boolean("hasPersonalAgreement"); });
    // After a read an empty field can mean blocked or stored as null, so code that passes flags
    // must not take empty for false.
    m.hasMultipleSubscriptions = unless(flags.blockCollectHasMultipleSubs, [&] { return r.boolean("hasMultipleSubscriptions"); });
    m.hasBirthdayCard = unless(flags.blockCollectBirthdayCard, [&] { return r.boolean("hasBirthdayCard"); });
    m.hasExpiringSubscriptionCard = unless(flags.blockCollectExpiringSubs, [&] { return r.boolean("hasExpiringSubscriptionCard"); });
    m.hasTurnstileGate = unless(flags.blockCollectHasTurnstileGate, [&] { return r.boolean("hasTurnstileGate"); });
    m.hasNewsFeed = unless(flags.blockHasNewsFeed, [&] { return r.boolean("hasNewsFeed"); });
    m.hasCheckIn = unless(flags.blockHasCheckIn, [&] { return r.boolean("hasCheckIn"); });
    m.hasDetailsSection = unless(flags.blockHasDetailsSection, [&] { return r.boolean("hasDetailsSection"); });
    m.hasPartnerControl = r.boolean("hasPartnerControl");
    m.hasOnlinePayments = unless(flags.blockHasOnlinePayments, [&] { return r.boolean("hasOnlinePayments"); });
    m.hasLocationService = r.boolean("hasLocationService");
    m.hasSales = r.boolean("hasSales");
    m.gymImagePath = r.text("gymImagePath");
    m.gymEnrolmentCode = r.text("gymEnrolmentCode");
    // The coordinates have to be stored as real numbers: 45.5 reads, while an integer 45 throws a
    // ModelReadError.
    m.latitude = r.real("latitude");
    m.longitude = r.real("longitude");
    // Here the rule is the reverse of the coordinates: only an integer is accepted, and a real
    // number such as 2.5 throws instead of being truncated as integerPart would do.
    m.turnstileDelay = r.integer("turnstileDelay");
    m.recurringAcceptancePeriod = r.integer("recurringAcceptancePeriod");
    m.isRecurringOnlyForCardPayment = r.boolean("isRecurringOnlyForCardPayment");
    m.hasGenerateInvoice = r.boolean("hasGenerateInvoice");
    m.gymCurrency = r.text("gymCurrency");
    return m;
}

ValueMap GymFullModel::toJson() const {
    using model::orNull;
    // Fields that were blocked on reading come out as null, just like stored nulls, so a map made
    // from a partial read does not show which values the document really holds. The countdown is
    // read as a timestamp but written as ISO text. The payment key is included as it is, unlike in
    // the text form.
    return ValueMap{
        {"code", orNull(code)}, {"details", orNull(details)}, {"subscriptionTypes", orNull(subscriptionTypes)},
        {"locations", orNull(locations)}, {"sendEmailCountdown", model::isoOrNull(sendEmailCountdown)},
        {"admins", orNull(admins)}, {"name", orNull(name)}, {"paymentApiKey", orNull(paymentApiKey)},
        {"deviceEndpoint", orNull(deviceEndpoint)}, {"deviceEndpointOn", orNull(deviceEndpointOn)},
        {"deviceEndpointOff2", orNull(deviceEndpointOff2)}, {"invoiceSeries", orNull(invoicesSeries)},
        {"deviceEndpointOn2", orNull(deviceEndpointOn2)}, {"hasInventoryAndSales", orNull(hasInventoryAndSales)},
        {"enableCardPaymentsBeforeEnding", orNull(enableCardPaymentsBeforeEnding)}, {"news", orNull(news)},
        {"hasGDPR", orNull(hasGDPR)}, {"hasPersonalAgreement", orNull(hasPersonalAgreement)},
        {"hasMultipleSubscriptions", orNull(hasMultipleSubscriptions)}, {"hasBirthdayCard", orNull(hasBirthdayCard)},
        {"hasExpiringSubscriptionCard", orNull(hasExpiringSubscriptionCard)},
        {"hasTurnstileGate", orNull(hasTurnstileGate)}, {"hasNewsFeed", orNull(hasNewsFeed)},
        {"hasCheckIn", orNull(hasCheckIn)}, {"hasDetailsSection", orNull(hasDetailsSection)},
        {"hasPartnerControl", orNull(hasPartnerControl)}, {"hasOnlinePayments", orNull(hasOnlinePayments)},
        {"hasLocationService", orNull(hasLocationService)}, {"hasSales", orNull(hasSales)},
        {"gymImagePath", orNull(gymImagePath)}, {"gymEnrolmentCode", orNull(gymEnrolmentCode)},
        {"latitude", orNull(latitude)}, {"longitude", orNull(longitude)}, {"turnstileDelay", orNull(turnstileDelay)},
        {"recurringAcceptancePeriod", orNull(recurringAcceptancePeriod)},
        {"isRecurringOnlyForCardPayment", orNull(isRecurringOnlyForCardPayment)},
        {"hasGenerateInvoice", orNull(hasGenerateInvoice)}, {"gymCurrency", orNull(gymCurrency)}};
}

QString GymFullModel::toString() const { return model::textForm("GymFullModel", fieldsOf(*this)); }
std::size_t GymFullModel::hash() const { return model::hashFields(fieldsOf(*this)); }

}  // namespace palvo
