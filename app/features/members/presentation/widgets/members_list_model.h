#pragma once

#include "app/core/common_models/member.h"

#include <QAbstractListModel>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStringList>

// The gym's members, one row each, for the member list's view. The names are kept lowered once,
// so a search keystroke only compares.
class MembersListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, EmailRole, LoweredNameRole };

    explicit MembersListModel(QObject* parent = nullptr);

    void setMembers(const QList<palvo::MemberModel>& members);
    const QList<palvo::MemberModel>& members() const { return members_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<palvo::MemberModel> members_;
    QStringList loweredNames_;
};

// The rows whose member's name contains the search text, in the list's order.
class MembersSearchProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit MembersSearchProxy(QObject* parent = nullptr);

    void setSearchText(const QString& text);
    QString searchText() const { return lowered_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString lowered_;
};
