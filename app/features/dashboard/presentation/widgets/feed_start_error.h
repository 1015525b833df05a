#pragma once

#include <QWidget>

// Shown in place of the loading indicator when the live feeds could not start: the reason and a
// button that tries again.
class FeedStartError : public QWidget {
    Q_OBJECT
public:
    explicit FeedStartError(const QString& reason, QWidget* parent = nullptr);
};
