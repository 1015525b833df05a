#pragma once

#include <QWidget>
#include <functional>

#include "app/components/text_fields/phone_numbers.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace palvo {

class AppLocalizations;

// The phone field's list of countries with a search box that filters as the user types.
class CountryChooser : public QWidget {
    Q_OBJECT
public:
    CountryChooser(const AppLocalizations& texts, std::function<void(const PhoneCountry&)> onChosen,
                   QWidget* parent = nullptr);

    void setSearch(const QString& text);
    int shownCount() const;
    bool showsNothingFound() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void filter(const QString& text);

    std::function<void(const PhoneCountry&)> onChosen_;
    QLineEdit* search_;
    QListWidget* list_;
    QLabel* empty_;
    QList<PhoneCountry> shown_;
};

}  // namespace palvo
