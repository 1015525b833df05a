#pragma once

#include <QCoroTask>
#include <QDate>
#include <QWidget>
#include <optional>

class QPushButton;

namespace palvo {

class WheelColumn;

// A date chosen on three wheels (year, month as a number, day) between a first and a last day, with
// an "OK" button that confirms it.
class WheelDatePicker : public QWidget {
    Q_OBJECT
public:
    WheelDatePicker(QDate first, QDate last, QDate initial, QWidget* parent = nullptr);

    QDate date() const;
    void setDate(QDate date);
    WheelColumn* yearWheel() const { return year_; }
    WheelColumn* monthWheel() const { return month_; }
    WheelColumn* dayWheel() const { return day_; }
    QPushButton* confirmButton() const { return ok_; }

    // Shows a picker in the overlay of `context`'s window; gives the confirmed date, or nothing when
    // the picker was dismissed.
    static QCoro::Task<std::optional<QDate>> pick(QWidget* context, QDate first, QDate last, QDate initial);

signals:
    void confirmed(QDate date);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void clampWheels();

    QDate first_;
    QDate last_;
    WheelColumn* year_;
    WheelColumn* month_;
    WheelColumn* day_;
    QPushButton* ok_;
};

}  // namespace palvo
