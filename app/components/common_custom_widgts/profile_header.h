#pragma once

#include <QWidget>

#include "app/components/common_custom_widgts/round_network_photo.h"

class QLabel;

namespace palvo {

// The head of the profile and member pages: the round photo (100 × 100) and, beside it, the name in
// bold and the subtitle in grey, which can be selected and copied.
class ProfileHeader : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString name = {};
        QString subtitle = {};
        QString photoUrl = {};
        int left = 0, top = 0, right = 0, bottom = 0;
        int height = 150;
        PhotoLoader loader = loadPlainNetworkImage;
    };
    explicit ProfileHeader(const Options& options, QWidget* parent = nullptr);

    // Shows new values; the photo is fetched again only when its address changed.
    void setProfile(const QString& name, const QString& subtitle, const QString& photoUrl);

    RoundNetworkPhoto* photo() const { return photo_; }
    QLabel* name() const { return name_; }
    QLabel* subtitle() const { return subtitle_; }

private:
    RoundNetworkPhoto* photo_;
    QLabel* name_;
    QLabel* subtitle_;
};

}  // namespace palvo
