/*
 * Declares the general text field and the options that shape it. The options are fixed at
 * construction, where the line count decides which of two editors exists for the field's whole
 * life.
 */
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "app/components/text_fields/form_validators.h"
#include "app/components/text_fields/palvo_form.h"

class QLineEdit;
class QPlainTextEdit;

namespace palvo {

class InputFrame;
class TextEditingController;

// The one text field of every form, in the standard input decoration.
class RegularTextField : public FormField {
    Q_OBJECT
public:
    struct Options {
        QString name;  // required: the form keeps the value under it
        QString label;
        QString hint;
        // Given the text, returns the message to show; an empty message means valid.
        FieldValidator validator;
        TextEditingController* controller = nullptr;  // the caller's; its text wins over initialValue
        QString initialValue;
        bool enabled = true;
        bool obscureText = false;
        std::optional<int> maxLines;  // none: 1
        std::function<void(const QString&)> onChanged;
        std::function<void(const QString&)> onSubmitted;
        std::function<void()> onTap;
        // Placed to the right of the editor; the field's frame takes ownership.
        QWidget* suffix = nullptr;
    };

    explicit RegularTextField(Options options, QWidget* parent = nullptr);

    QString value() const override;
    void setValue(const QString& text);
    bool validate() override;
    QString errorText() const override;
    bool isMultiLine() const { return plain_ != nullptr; }
    QWidget* editor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited(const QString& text);

    Options options_;
    InputFrame* frame_ = nullptr;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    // Becomes null when the caller destroys the controller, and the field then works without it.
    // It must stay declared after options_, from which it is initialised.
    QPointer<TextEditingController> controller_;
    bool interacted_ = false;
};

}  // namespace palvo
