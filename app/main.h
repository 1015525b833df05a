#pragma once

#include <QWidget>
#include <memory>

namespace palvo {
class KeyValueStore;
}

// The entry point the host resolves in data/app.so. The arguments are passed on, never read.
extern "C" int palvo_app_main(QWidget* contentArea, int argc, char** argv);

// The default key-value store, opened at start.
std::shared_ptr<palvo::KeyValueStore> appKeyValueStore();
