#pragma once

#include <QWidget>

// The product icon with the product name and its slogan under it.
class PalvoLogoAndTextLogo : public QWidget {
    Q_OBJECT
public:
    explicit PalvoLogoAndTextLogo(QWidget* parent = nullptr);
};
