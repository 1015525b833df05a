#pragma once

#include "app/core/common_models/admin_model.h"
#include "platform/reactive/rx.h"
#include "platform/registry/controller.h"

// Holds the signed-in administrator (the empty model when there is none); GetUserDataSource::getAdmin
// is its only writer.
class UserController : public palvo::Controller {
    Q_OBJECT
public:
    palvo::Rx<palvo::AdminModel> admin;
};
