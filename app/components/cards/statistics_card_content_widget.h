#pragma once

#include <QWidget>
#include <utility>

#include "app/components/common_custom_widgts/round_network_photo.h"
#include "app/core/common_models/checked_in_model.h"

class QLabel;

namespace palvo {

// One check-in record: name, e-mail and the clock rows of both access levels on the left, the
// member's round photo on the right. Absent fields take no room.
class StatisticsCardContentWidget : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsCardContentWidget(const CheckedInModel& model, PhotoLoader loader = loadCachedNetworkImage,
                                         QWidget* parent = nullptr);

    QLabel* name() const { return name_; }
    QLabel* email() const { return email_; }
    // The time labels of the clock rows, in order (at most four).
    QList<QLabel*> times() const { return times_; }
    RoundNetworkPhoto* photo() const { return photo_; }

private:
    QWidget* clockRow(const QString& iconPath, const QString& word, const QString& time, bool followsWindow);

    QLabel* name_;
    QLabel* email_;
    QList<QLabel*> times_;
    QList<std::pair<QLabel*, QLabel*>> windowSizedRows_;  // word and time of the first level
    RoundNetworkPhoto* photo_;
};

}  // namespace palvo
