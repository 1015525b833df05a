#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;

namespace palvo {

// The standard drop-down field: a box (64 high unless told) with the drop-down decoration, showing
// the chosen text; choosing an item (a click or a key) runs the action with its text.
class DropDownGeneralView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int height = 64;
        int leftPadding = 22;
        int rightPadding = 22;
        int topPadding = 16;
        std::optional<int> menuBorderRadius = std::nullopt;
        std::optional<int> menuMaxHeight = std::nullopt;
        std::optional<int> menuMaxWidth = std::nullopt;
    };
    DropDownGeneralView(const QStringList& items, std::function<void(const QString&)> onChosen,
                        const QString& chosen, const Options& options, QWidget* parent = nullptr);
    DropDownGeneralView(const QStringList& items, std::function<void(const QString&)> onChosen,
                        const QString& chosen, QWidget* parent = nullptr)
        : DropDownGeneralView(items, std::move(onChosen), chosen, Options{}, parent) {}

    QComboBox* comboBox() const { return combo_; }
    int boxHeight() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* box_;
    QComboBox* combo_;
};

}  // namespace palvo
