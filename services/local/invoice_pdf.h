#pragma once

#include <QByteArray>
#include <QStringList>

namespace palvo::services {

// A one-page PDF with the given lines in a standard font. Written by hand (no painter, no fonts to
// load) so that it is the same bytes for the same lines and needs no display.
QByteArray invoicePdf(const QStringList& lines);

}  // namespace palvo::services
