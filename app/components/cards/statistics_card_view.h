#pragma once

#include <QWidget>
#include <functional>

#include "app/components/cards/statistics_card_content_widget.h"

namespace palvo {

class DecoratedBox;

// A check-in record in a standard card (with its shadow), 12 below the element above, 25 below it.
class StatisticsCardView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        CheckedInModel model = {};
        std::function<void()> onTap = nullptr;
        int left = 22, right = 22;
        PhotoLoader loader = loadCachedNetworkImage;
    };
    explicit StatisticsCardView(const Options& options, QWidget* parent = nullptr);
    DecoratedBox* card() const { return card_; }
    StatisticsCardContentWidget* content() const { return content_; }

private:
    DecoratedBox* card_;
    StatisticsCardContentWidget* content_;
};

}  // namespace palvo
