#pragma once

#include <QStringList>

namespace palvo {
class Navigator;
}


// The six named routes of the console, in order, with their middlewares.
class PalvoRoutes {
public:
    static const QStringList& names();
    static void install(palvo::Navigator& navigator);
};
