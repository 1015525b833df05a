#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace palvo {

class DecoratedBox;
class ElidedLabel;
class SvgPicture;

// A labelled value of a profile or a payment on a card. An editable row opens the edit dialog of
// its one field when tapped.
class DisplayDataButton : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString source = {};    // "Profile" (saved) or "Member"
        QString fieldKey = {};  // "name", "city", "partnerEmail", ...
        bool editable = false;
        QString label = {};
        QString value = {};
        bool blockScaling = false;            // keeps the card 64 high whatever the texts' lengths
        std::optional<QString> icon = {};          // default: the edit pencil
        std::optional<QString> initialTextValue = {};  // what the edit dialog starts from
        bool isFirstEntry = false;            // 25 above the row
        bool isTriggerFromAdminsMembers = false;  // the field is a member's
        bool showIconWithoutEdit = false;
        std::optional<QColor> textColor = {};      // of the value; default white
        std::optional<QString> uid = {};           // of the edited document
    };

    explicit DisplayDataButton(Options options, QWidget* parent = nullptr);

    const Options& options() const { return options_; }
    DecoratedBox* card() const { return card_; }
    QLabel* labelText() const { return label_; }
    ElidedLabel* valueText() const { return value_; }
    SvgPicture* icon() const { return icon_; }

    // Opens the field's edit dialog (what a tap on an editable row does).
    void onTapStandard();

private:
    void setTextSize(int pixelSize);

    Options options_;
    DecoratedBox* card_;
    QLabel* label_;
    ElidedLabel* value_;
    SvgPicture* icon_ = nullptr;
};

}  // namespace palvo
