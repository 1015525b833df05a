#pragma once

#include "app/components/accordions/standard_accordion/palvo_accordion_header.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace palvo {

struct ExpansionController;

// The month shown as the heading of an accordion that opens to one row per month key, in the given
// order, divided by lines; a tap on a row hands its key to `choose`. The accordion stays open or
// closed as `expansion` says, and tells it when the user opens or closes it.
PalvoAccordionHeader* monthSelectorAccordion(const QString& shownMonthKey, const QStringList& monthKeys,
                                             ExpansionController& expansion,
                                             const std::function<void(const QString&)>& choose, QWidget* parent);

}  // namespace palvo
