#pragma once

#include <QWidget>

#include "app/components/common_custom_widgts/elided_label.h"
#include "app/components/common_custom_widgts/round_network_photo.h"

namespace palvo {

// The head of the profile and member pages: the round photo (100 × 100) and, beside it, the name in
// bold and the subtitle in grey, which can be copied; each on one line, ending in "…" when it does not
// fit.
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
    ElidedLabel* name() const { return name_; }
    ElidedLabel* subtitle() const { return subtitle_; }

private:
    RoundNetworkPhoto* photo_;
    ElidedLabel* name_;
    ElidedLabel* subtitle_;
};

}  // namespace palvo
