#pragma once

#include <QApplication>

namespace palvo::host {

// The program's application object. An exception that escapes an event handler would otherwise
// unwind through the event loop and end the program; here it is handed to the error presenter
// (which logs it and tells the user) and the loop goes on with the next event.
class PalvoApplication : public QApplication {
public:
    PalvoApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace palvo::host
