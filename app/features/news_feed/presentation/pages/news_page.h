#pragma once

#include "platform/value/value.h"

#include <QList>
#include <QString>
#include <QWidget>

// The dashboard's news panel: the header with the add button and one card per post, in the stored
// order. The dashboard builds it again whenever the gym or the administrator changes.
class NewsPage : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QList<palvo::ValueMap> news = {};
        QString adminImageSource = {};
        QString adminName = {};
        QString gymName = {};
    };

    explicit NewsPage(Options options, QWidget* parent = nullptr);

    // Opens the editor for a new post (what the add button does), unless posting is forbidden.
    void openNewPost();

private:
    Options options_;
};
