#pragma once

#include <QWidget>

// The entry point the host resolves in data/app.so. The arguments are passed on, never read.
extern "C" int palvo_app_main(QWidget* contentArea, int argc, char** argv);
