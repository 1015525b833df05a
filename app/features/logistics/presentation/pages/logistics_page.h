#pragma once

#include "app/core/common_models/checked_in_model.h"

#include <QWidget>
#include <vector>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
namespace palvo { class StatisticsCardView; }

// Today's check-ins of the current gym: the blocked message, the empty text, or the count and one
// card per entry. Every change of the list or of the rights redraws in place: cards of entries that
// did not change are kept with their photos, and the scroll position stays where the user left it.
class LogisticsPage : public QWidget {
    Q_OBJECT
public:
    explicit LogisticsPage(QWidget* parent = nullptr);

private:
    void redraw();
    void showEntries(const std::vector<palvo::CheckedInModel>& entries);

    struct Card {
        palvo::CheckedInModel model;
        palvo::StatisticsCardView* view;
    };

    QStackedLayout* stack_;
    QWidget* blocked_;
    QWidget* empty_;
    QWidget* list_;
    QLabel* count_;
    QScrollArea* scroll_;
    QVBoxLayout* cardColumn_;
    std::vector<Card> cards_;
};
