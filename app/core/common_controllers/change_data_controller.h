#pragma once

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class QWidget;

namespace palvo {

// Labels and hints of the editable profile fields, and the opening of the field's edit dialog. The
// texts are taken from the registered localised texts once, at creation.
class ChangeDataController {
public:
    static ChangeDataController& instance();

    // The field's label or hint; the empty text for a key without one.
    QString searchCurrentLabel(const QString& key) const;
    QString searchCurrentHint(const QString& key) const;

    // Opens the edit dialog of one field over `context`'s window and completes when it has closed.
    // `origin` is "Profile" for a field that is saved (the administrator's own, or a member's with
    // `isTriggerFromAdminsMembers`); "Member" only closes the dialog.
    QCoro::Task<void> showAlertModal(QString origin, QWidget* context, QString key, std::optional<QString> initialText,
                                     bool isTriggerFromAdminsMembers, QString title, std::optional<QString> uid);

private:
    ChangeDataController();
    static QString search(const QList<QPair<QString, QString>>& entries, const QString& key);

    QList<QPair<QString, QString>> labels_;
    QList<QPair<QString, QString>> hints_;
};

}  // namespace palvo
