/*
 * Wraps a one-line or multi-line Qt editor in the standard frame and keeps it in step with an
 * optional controller. User input goes through edited(), which updates the controller, validates
 * and then reports the change. Text set by the program goes through setValue(), which silences the
 * editor so that it does not count as typing. The interacted_ flag separates the two: setValue()
 * validates only a field the user has already typed in.
 */
#include "app/components/text_fields/regular_text_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/components/text_fields/input_frame.h"
#include "app/components/text_fields/text_editing_controller.h"
#include "app/core/theme/themes.h"

namespace palvo {

namespace {
// Colours the selection highlight of the editor.
const QColor kCursorBlue = QColor::fromRgba(0xFF529DFF);
}

RegularTextField::RegularTextField(Options options, QWidget* parent)
    : FormField(options.name, parent), options_(std::move(options)), controller_(options_.controller) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new InputFrame(PalvoStyles::instance().textFieldStandardDecoration(options_.label, options_.hint), this);
    layout->addWidget(frame_);

    const TextStyle textStyle = Themes::text(ThemeText::titleSmall);
    const int lines = options_.maxLines.value_or(1);
    QWidget* editor = nullptr;
    // Zero and negative line counts also give the one-line editor; only this branch applies
    // obscureText and onSubmitted.
    if (lines <= 1) {
        line_ = new QLineEdit(frame_);
        line_->setEchoMode(options_.obscureText ? QLineEdit::Password : QLineEdit::Normal);
        connect(line_, &QLineEdit::textEdited, this, &RegularTextField::edited);
        connect(line_, &QLineEdit::returnPressed, this, [this] {
            if (options_.onSubmitted) options_.onSubmitted(value());
        });
        editor = line_;
    } else {
        plain_ = new QPlainTextEdit(frame_);
        // Tab moves on to the next field instead of inserting a tab character.
        plain_->setTabChangesFocus(true);
        const int lineHeight = QFontMetrics(textStyle.font).lineSpacing();
        // Room for the given number of lines plus 8 pixels: 3 lines with a spacing of 20 give 68.
        plain_->setFixedHeight(lineHeight * lines + 8);
        // setValue blocks the editor's signals, so every change seen here is the user's.
        connect(plain_, &QPlainTextEdit::textChanged, this, [this] { edited(plain_->toPlainText()); });
        editor = plain_;
    }
    applyTextStyle(editor, textStyle);
    QPalette p = editor->palette();
    p.setColor(QPalette::Highlight, kCursorBlue);
    editor->setPalette(p);
    editor->setEnabled(options_.enabled);
    editor->installEventFilter(this);
    frame_->setEditor(editor);
    frame_->row()->addWidget(editor, 1);
    if (options_.suffix) {
        // The frame becomes the suffix's parent, so it also deletes it.
        options_.suffix->setParent(frame_);
        options_.suffix->setMinimumSize(24, 24);
        frame_->row()->addWidget(options_.suffix, 0, Qt::AlignVCenter);
    }
    frame_->setEnabled(options_.enabled);

    // A controller, when given, is the only source of the start value.
    setValue(controller_ ? controller_->text() : options_.initialValue);
    if (controller_)
        connect(controller_, &TextEditingController::textChanged, this, [this](const QString& text) {
            // Typing comes back here through the controller with the text the editor already
            // holds. Without this check each keystroke would run setValue, which moves the cursor
            // to the end.
            if (text != value()) setValue(text);
        });
}

// The constructor creates exactly one of the two editors, so a null line_ means plain_ is set.
QWidget* RegularTextField::editor() const { return line_ ? static_cast<QWidget*>(line_) : plain_; }

QString RegularTextField::value() const { return line_ ? line_->text() : plain_->toPlainText(); }

void RegularTextField::setValue(const QString& text) {
    // Without the block, the multi-line editor's textChanged would call edited() and mark the
    // field as touched.
    const QSignalBlocker blocker(editor());
    if (line_) {
        line_->setText(text);
    } else {
        plain_->setPlainText(text);
        // As a one-line field does: what is typed next goes after the text, not before it.
        plain_->moveCursor(QTextCursor::End);
    }
    frame_->setEmpty(text.isEmpty());
    // A field the program empties (a form that was sent) starts over: no message until typed in again.
    if (text.isEmpty()) {
        interacted_ = false;
        frame_->setErrorText(QString());
    }
    if (interacted_) validate();
}

void RegularTextField::edited(const QString& text) {
    // Text the user deletes keeps the flag set, so a required field shows its message; only
    // emptying through setValue resets it.
    interacted_ = true;
    frame_->setEmpty(text.isEmpty());
    if (controller_) controller_->setText(text);
    validate();
    if (options_.onChanged) options_.onChanged(text);
}

bool RegularTextField::validate() {
    // A field without a validator is valid whatever it holds.
    const QString message = options_.validator ? options_.validator(value()) : QString();
    frame_->setErrorText(message);
    return message.isEmpty();
}

QString RegularTextField::errorText() const { return frame_->errorText(); }

bool RegularTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor() && event->type() == QEvent::MouseButtonPress && options_.onTap) options_.onTap();
    // The base class's answer is returned, so a tap still reaches the editor after onTap has run.
    return FormField::eventFilter(watched, event);
}

}  // namespace palvo
