#pragma once

#include "app/components/buttons/option_buttons_widget/options_menu_items.h"
#include "platform/navigation/overlay.h"
#include "platform/value/value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

// One post of the feed: the author's picture and name, the date, the text and, unless the
// administrator may not post news, the options Edit and Delete.
class NewsFeedEntry : public QWidget {
    Q_OBJECT
public:
    NewsFeedEntry(palvo::ValueMap post, QString gymName, bool isRestricted, QWidget* parent = nullptr);

    QString authorName() const;
    QString dateText() const;
    QString contentText() const;
    QStringList optionTitles() const;
    void runOption(const QString& title);

    // Opens the editor with the post's text (the Edit option).
    palvo::OverlayHandle openEditor();
    // Asks before deleting the post (the Delete option).
    palvo::OverlayHandle confirmRemoval();

private:
    palvo::ValueMap post_;
    QString gymName_;
    QLabel* name_;
    QLabel* date_;
    QLabel* content_;
    QList<palvo::MenuOptionItem> options_;
};
