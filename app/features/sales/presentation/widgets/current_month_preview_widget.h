#pragma once

#include <QWidget>

class SalesController;

// The left panel of the Sales page: the card, cash and statistics buttons and the card/cash pies
// with their page dots.
class CurrentMonthPreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit CurrentMonthPreviewWidget(SalesController& controller, QWidget* parent = nullptr);
};
