#pragma once

#include "app/components/buttons/data_button_with_column/detail_information_type_box.h"
#include "app/components/containers/decorated_box.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <QString>
#include <functional>
#include <optional>

class QLabel;

namespace palvo {

struct MenuOptionItem;

// Builds the information page that edits an entry (title and content as stored). The information
// panel owns those pages and hands the builder in, so the rows need not know them.
using EditInfoPage = std::function<QWidget*(DetailInformationTypeBox kind, const QString& title, const QString& content)>;

// One gym information entry on a card: the kind's icon and heading with an options menu (Edit,
// Delete), and, for some kinds, the content on a second line.
class DetailKindCard : public DecoratedBox {
    Q_OBJECT
public:
    struct Look {
        DetailInformationTypeBox kind = DetailInformationTypeBox::text;
        QString iconPath = {};  // none for the text card
        int iconHeight = 25;
        bool tinted = false;
        QString heading = {};
        bool showContent = false;
        bool editable = true;
    };

    DetailKindCard(const Look& look, QString title, QString content, std::function<void()> onDelete,
                   EditInfoPage editPage, QWidget* parent = nullptr);

    DetailInformationTypeBox kind() const { return kind_; }
    QString heading() const;
    QString contentText() const;  // the second line, empty when there is none
    // Titles of the options menu, in order.
    QStringList optionTitles() const;
    // Runs the option of that title ("Edit" opens the edit page and completes when it closes).
    void runOption(const QString& title);

private:
    QCoro::Task<void> edit();

    DetailInformationTypeBox kind_;
    QString title_;
    QString content_;
    EditInfoPage editPage_;
    QLabel* heading_;
    QLabel* content_label_ = nullptr;
    QList<MenuOptionItem> options_;
};

class EmailButtonContainer : public DetailKindCard {
    Q_OBJECT
public:
    EmailButtonContainer(QString content, std::function<void()> onDelete, EditInfoPage editPage, QWidget* parent = nullptr);
};

class InstagramButtonContainer : public DetailKindCard {
    Q_OBJECT
public:
    InstagramButtonContainer(QString content, std::function<void()> onDelete, EditInfoPage editPage,
                             QWidget* parent = nullptr);
};

class PhoneButtonContainer : public DetailKindCard {
    Q_OBJECT
public:
    PhoneButtonContainer(QString content, std::function<void()> onDelete, EditInfoPage editPage, QWidget* parent = nullptr);
};

class FacebookButtonContainer : public DetailKindCard {
    Q_OBJECT
public:
    FacebookButtonContainer(QString content, std::function<void()> onDelete, EditInfoPage editPage,
                            QWidget* parent = nullptr);
};

// Only Delete: a location is taken from the gym document, not typed.
class LocationButtonContainer : public DetailKindCard {
    Q_OBJECT
public:
    explicit LocationButtonContainer(std::function<void()> onDelete, QWidget* parent = nullptr);
};

// The entry's title as heading and its content below.
class TextInfoButtonContainer : public DetailKindCard {
    Q_OBJECT
public:
    TextInfoButtonContainer(QString title, QString content, std::function<void()> onDelete, EditInfoPage editPage,
                            QWidget* parent = nullptr);
};

}  // namespace palvo
