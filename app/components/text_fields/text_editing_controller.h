#pragma once

#include <QObject>
#include <QString>

namespace palvo {

// The text of a field, owned by the caller, readable and settable from outside the field.
class TextEditingController : public QObject {
    Q_OBJECT
public:
    explicit TextEditingController(const QString& text = {}, QObject* parent = nullptr)
        : QObject(parent), text_(text) {}

    QString text() const { return text_; }
    void setText(const QString& text) {
        if (text == text_) return;
        text_ = text;
        emit textChanged(text_);
    }
    void clear() { setText({}); }

signals:
    void textChanged(const QString& text);

private:
    QString text_;
};

}  // namespace palvo
