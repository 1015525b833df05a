#pragma once

#include "app/features/sales/domain/sales_pie_slice.h"

#include <QWidget>
#include <cstdint>
#include <vector>

class QPieSeries;

// One pie of card or cash sales with its total below. Every title gets an equal share of the
// circle whatever its count; the count is the label, the title shows on the section under the
// pointer.
class PieChartSalesHistory : public QWidget {
    Q_OBJECT
public:
    PieChartSalesHistory(std::vector<SalesPieSlice> slices, const QString& kind, std::int64_t totalCents,
                         QWidget* parent = nullptr);

    int touchedIndex() const { return touched_; }
    // What the pointer is over: a section's index, or −1.
    void setTouchedIndex(int index);
    QPieSeries* series() const { return series_; }

private:
    void paintSections();

    std::vector<SalesPieSlice> slices_;
    QPieSeries* series_;
    int touched_ = -1;
};

// "350.0 RON": the total in its shortest decimal form with at least one decimal digit.
QString salesTotalText(std::int64_t totalCents);
