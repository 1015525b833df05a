#pragma once

#include <QString>
#include <QWidget>

#include "app/core/theme/palvo_styles.h"

class QHBoxLayout;
class QLabel;

namespace palvo {

// Draws the standard input decoration around an editor: the filled box with its state border,
// the label (inside while the field is empty and unfocused, small at the top otherwise), the hint
// and the error message under the box.
class InputFrame : public QWidget {
    Q_OBJECT
public:
    InputFrame(const InputDecoration& decoration, QWidget* parent = nullptr);

    // The row inside the box where the field puts its prefix, editor and suffix.
    QHBoxLayout* row() const { return row_; }
    void setEditor(QWidget* editor);
    void setEmpty(bool empty);
    void setErrorText(const QString& message);
    QString errorText() const { return errorText_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect boxRect() const;
    bool floated() const;
    void refreshHint();

    InputDecoration decoration_;
    QHBoxLayout* row_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* editor_ = nullptr;
    QString errorText_;
    bool empty_ = true;
    bool focused_ = false;
};

}  // namespace palvo
