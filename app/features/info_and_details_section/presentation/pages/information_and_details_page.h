#pragma once

#include <QWidget>

class DetailsController;
class QVBoxLayout;

// The dashboard's information panel: the header with its add button and one row per entry. Its
// controller is created with the panel and removed with it, so each visit loads the entries anew.
class InformationAndDetailsPage : public QWidget {
    Q_OBJECT
public:
    explicit InformationAndDetailsPage(QWidget* parent = nullptr);

    // Opens the kind chooser (what the add button does), unless adding is forbidden.
    void openKindChooser();

private:
    DetailsController& controller_;
};
