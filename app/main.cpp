#include "app/main.h"

extern "C" int palvo_app_main(QWidget* contentArea, int argc, char** argv) {
    (void)contentArea; (void)argc; (void)argv;
    return 0;
}
