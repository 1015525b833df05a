#pragma once

#include <QWidget>
#include <functional>

class QLabel;

// One gym of the selector: its round picture and its name; the current gym on a light grey ground.
class SelectGymContainer : public QWidget {
    Q_OBJECT
public:
    SelectGymContainer(const QString& name, const QString& imagePath, bool selected, std::function<void()> onTap,
                       QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    QLabel* nameText() const { return name_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool selected_;
    std::function<void()> onTap_;
    QLabel* name_;
};
