#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;

namespace palvo {

// A check box (ticked 0xFF004AFF, no hover or press highlight) followed by its label, regular 14.
class PalvoCheckBox : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool value = false;
        std::function<void(bool)> onChanged = nullptr;
        QString label = {};
        int left = 0, right = 0, top = 0, bottom = 0;
    };
    explicit PalvoCheckBox(const Options& options, QWidget* parent = nullptr);
    QCheckBox* checkBox() const { return checkBox_; }

private:
    QCheckBox* checkBox_;
};

}  // namespace palvo
