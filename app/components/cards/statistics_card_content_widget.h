#pragma once

#include <QWidget>
#include <utility>

#include "app/components/common_custom_widgts/elided_label.h"
#include "app/components/common_custom_widgts/round_network_photo.h"
#include "app/core/common_models/checked_in_model.h"

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace palvo {

// One check-in record: name, e-mail and the clock rows of both access levels on the left, the
// member's round photo on the right. Absent fields take no room. A name or address too long for its
// two lines ends in "…" with the whole text as tool tip; a card too narrow for the clock rows beside
// the photo puts the photo above them, so no text is ever cut off.
class StatisticsCardContentWidget : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsCardContentWidget(const CheckedInModel& model, PhotoLoader loader = loadCachedNetworkImage,
                                         QWidget* parent = nullptr);

    ElidedLabel* name() const { return name_; }
    ElidedLabel* email() const { return email_; }
    bool isPhotoAbove() const;
    // As narrow as the clock rows allow, the photo then going on top.
    QSize minimumSizeHint() const override;
    // The time labels of the clock rows, in order (at most four).
    QList<QLabel*> times() const { return times_; }
    RoundNetworkPhoto* photo() const { return photo_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int widestRow() const;
    QWidget* clockRow(const QString& iconPath, const QString& word, const QString& time, bool followsWindow);

    QBoxLayout* row_;
    QVBoxLayout* column_;
    ElidedLabel* name_;
    ElidedLabel* email_;
    QList<QLabel*> times_;
    QList<std::pair<QLabel*, QLabel*>> windowSizedRows_;  // word and time of the first level
    RoundNetworkPhoto* photo_;
};

}  // namespace palvo
