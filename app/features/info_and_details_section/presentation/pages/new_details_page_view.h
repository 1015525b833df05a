#pragma once

#include "app/components/buttons/data_button_with_column/detail_information_type_box.h"
#include "platform/navigation/overlay.h"

#include <QList>
#include <QWidget>
#include <functional>

class InfoTypeBoxWidget;

// The kind chooser: one card per kind of information entry. A card opens the kind's page, or, when
// the gym already has an entry of a kind that allows only one, a warning that offers to edit or
// delete it.
class NewDetailsPageView : public QWidget {
    Q_OBJECT
public:
    explicit NewDetailsPageView(QWidget* parent = nullptr);

    const QList<InfoTypeBoxWidget*>& cards() const { return cards_; }

    // What a card does for its kind; answers the handle of the dialog or sheet it opened.
    palvo::OverlayHandle openDetailBottomDialog(palvo::DetailInformationTypeBox kind);
    // The warning about an existing entry; its buttons act without closing it.
    palvo::OverlayHandle showDialogForEditOrDelete(const QString& message, std::function<void()> onEdit,
                                                   std::function<void()> onDelete, bool isFirstButtonShowing = true);

private:
    QList<InfoTypeBoxWidget*> cards_;
};
