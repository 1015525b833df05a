#pragma once

#include "app/core/common_models/date_time.h"
#include "platform/value/value.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace palvo {

// Keys that a gym reader may leave unread: a set flag leaves its key's field empty, and the document
// need not hold the key.
struct GymReadFlags {
    bool blockCollectAdmins = false;
    bool blockCollectBirthdayCard = false;
    bool blockCollectDetails = false;
    bool blockCollectExpiringSubs = false;
    bool blockCollectHasGDPR = false;
    bool blockCollectHasMultipleSubs = false;
    bool blockCollectHasPersonalAgreement = false;
    bool blockCollectHasTurnstileGate = false;
    bool blockCollectLocations = false;
    bool blockCollectNews = false;
    bool blockCollectSubscriptionDetails = false;
    bool blockDeviceEndpoint = false;
    bool blockHasCheckIn = false;
    bool blockHasDetailsSection = false;
    bool blockHasNewsFeed = false;
    bool blockHasOnlinePayments = false;

    // Every flag set: the light model of the gym list.
    static GymReadFlags all();
};

// One gym document, gyms/<gym name>. Every field may be empty; the model built with no arguments
// stands for "no gym". The text form masks paymentApiKey: never log a gym any other way.
struct GymFullModel {
    std::optional<std::int64_t> code;
    std::optional<QList<ValueMap>> details;
    std::optional<QList<ValueMap>> subscriptionTypes;
    std::optional<QList<ValueMap>> locations;
    std::optional<DateTime> sendEmailCountdown;
    std::optional<QList<ValueMap>> admins;
    std::optional<QString> name;
    std::optional<QString> paymentApiKey;
    std::optional<QString> deviceEndpoint;
    std::optional<QString> deviceEndpointOn;
    std::optional<QString> deviceEndpointOff2;
    std::optional<QString> invoicesSeries;  // stored as "invoiceSeries"
    std::optional<QString> deviceEndpointOn2;
    std::optional<bool> hasInventoryAndSales;
    std::optional<bool> enableCardPaymentsBeforeEnding;
    std::optional<QList<ValueMap>> news;
    std::optional<bool> hasGDPR;
    std::optional<bool> hasPersonalAgreement;
    std::optional<bool> hasMultipleSubscriptions;
    std::optional<bool> hasBirthdayCard;
    std::optional<bool> hasExpiringSubscriptionCard;
    std::optional<bool> hasTurnstileGate;
    std::optional<bool> hasNewsFeed;
    std::optional<bool> hasCheckIn;
    std::optional<bool> hasDetailsSection;
    std::optional<bool> hasPartnerControl;
    std::optional<bool> hasOnlinePayments;
    std::optional<bool> hasLocationService;
    std::optional<bool> hasSales;
    std::optional<QString> gymImagePath;
    std::optional<QString> gymEnrolmentCode;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<std::int64_t> turnstileDelay;
    std::optional<std::int64_t> recurringAcceptancePeriod;
    std::optional<bool> isRecurringOnlyForCardPayment;
    std::optional<bool> hasGenerateInvoice;
    std::optional<QString> gymCurrency;

    // Reads every key the flags do not skip; a missing key or a value of another kind (nothing is
    // converted: 45 is not a real number) throws ModelReadError.
    static GymFullModel fromDocumentSnapshot(const ValueMap& data, const QString& documentPath,
                                             const GymReadFlags& flags = {});
    ValueMap toJson() const;
    QString toString() const;
    std::size_t hash() const;
    bool operator==(const GymFullModel&) const = default;
};

}  // namespace palvo

template <>
struct std::hash<palvo::GymFullModel> {
    std::size_t operator()(const palvo::GymFullModel& m) const noexcept { return m.hash(); }
};
