#pragma once

#include "platform/value/value.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace palvo::services {

struct DemoDocument {
    QString path;  // "gyms/<name>", "users/<uid>", ...
    ValueMap data;
};

struct DemoFile {
    QString name;  // path under the storage root
    QByteArray bytes;
    QString contentType;
};

struct DemoAccount {
    QString uid;
    QString email;
    QString password;
};

// The e-mail and password of a demo login; empty for none.
struct DemoLogin {
    QString email;
    QString password;
};

// The demo gym business: two gyms of one location group, their approved administrator (and, given a
// `desk` login, a second one at the front desk, so that two desks share the gyms), a few hundred
// members, today's check-ins and a year of history, monthly payment statistics, invoices with their PDF
// files, news, subscription types and contact entries. Every date is relative to `now`; the same seed
// and the same `now` give the same data. `urlOf` gives the download address a stored file will have.
struct DemoData {
    DemoAccount admin;
    std::optional<DemoAccount> desk;
    std::vector<DemoFile> files;
    std::vector<DemoDocument> documents;
};

DemoData buildDemoData(quint32 seed, const QDateTime& now, const DemoLogin& admin, const DemoLogin& desk,
                       const std::function<QString(const QString& fileName)>& urlOf);

constexpr int kDemoMemberCount = 320;
inline const QString kDemoPrincipalGym = QStringLiteral("Palvo Fitness Central");
inline const QString kDemoSecondGym = QStringLiteral("Palvo Fitness Riverside");

}  // namespace palvo::services
