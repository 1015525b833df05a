#pragma once

#include "platform/reactive/rx.h"

struct NewsFeedState {
    // True while a post is being written; the editor then shows the loading indicator.
    palvo::Rx<bool> isSaving{false};
};
