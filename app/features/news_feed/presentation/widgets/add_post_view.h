#pragma once

#include "platform/value/value.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class QStackedLayout;

namespace palvo {
class PalvoForm;
class PalvoRegularButton;
}  // namespace palvo

// The post editor, shown in a dialog: one text and a button that publishes a new post or saves the
// edited text. While the post is being written it shows the loading indicator; it closes once the
// post has been written and stays open, with the text as typed, when it could not be.
class AddPostView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool isEdit = false;
        QString content = {};       // edit: the post's text as stored
        palvo::Value date = {};     // edit: the post's stored date
        QString adminImageSource = {};  // add: the storage path of the author's picture
        QString adminName = {};     // add
        QString gymName = {};
    };

    explicit AddPostView(Options options, QWidget* parent = nullptr);

    palvo::PalvoForm* form() const { return form_; }
    palvo::PalvoRegularButton* actionButton() const { return button_; }
    // What the button does.
    void submit();

private:
    static QCoro::Task<void> create(QPointer<AddPostView> view, QString content, Options options);
    static QCoro::Task<void> edit(QPointer<AddPostView> view, QString content, Options options);

    Options options_;
    palvo::PalvoForm* form_;
    palvo::PalvoRegularButton* button_;
    bool busy_ = false;
};
