/*
 * Holds the members as list rows and filters them by name. The model keeps a lowered copy of each
 * name beside the members, and the proxy compares its lowered search text with that copy through
 * LoweredNameRole.
 */
#include "app/features/members/presentation/widgets/members_list_model.h"

#include "app/features/members/domain/member_search.h"

MembersListModel::MembersListModel(QObject* parent) : QAbstractListModel(parent) {}

void MembersListModel::setMembers(const QList<palvo::MemberModel>& members) {
    beginResetModel();
    members_ = members;
    // Both lists are refilled inside the reset and must keep equal length and order, as data uses
    // one row number for both. A member without a name therefore still gets an empty entry.
    loweredNames_.clear();
    loweredNames_.reserve(members_.size());
    for (const palvo::MemberModel& member : members_) loweredNames_.append(member.name.value_or(QString()).toLower());
    endResetModel();
}

// Rows have no children, so a valid parent yields 0.
int MembersListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(members_.size()); }

QVariant MembersListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= members_.size()) return {};
    const palvo::MemberModel& member = members_[index.row()];
    switch (role) {
        case Qt::DisplayRole: return member.name.value_or(QString());
        case IdRole: return member.id ? QVariant(*member.id) : QVariant();
        case EmailRole: return member.email.value_or(QString());
        case LoweredNameRole: return loweredNames_[index.row()];
        default: return {};
    }
}

MembersSearchProxy::MembersSearchProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

void MembersSearchProxy::setSearchText(const QString& text) {
    const QString lowered = text.toLower();
    // Typing "ANA" over "ana" changes nothing and skips the filtering.
    if (lowered == lowered_) return;
    lowered_ = lowered;
    invalidateRowsFilter();
}

bool MembersSearchProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (lowered_.isEmpty()) return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    // Matches anywhere in the name: "an" finds "Ioana".
    return index.data(MembersListModel::LoweredNameRole).toString().contains(lowered_);
}
