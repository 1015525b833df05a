#pragma once

#include <QWidget>

// Holds the place of a page or panel that is not part of the console yet.
class FeaturePlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit FeaturePlaceholder(const QString& title, QWidget* parent = nullptr);
};
