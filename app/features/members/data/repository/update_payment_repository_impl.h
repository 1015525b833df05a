/*
 * Declares the repository that forwards payments to a shared datasource, which must not be null
 * because updatePayment uses it unchecked.
 */
#pragma once

#include "app/features/members/data/datasource/update_payment_datasource.h"
#include "app/features/members/domain/update_payment_repository.h"

#include <memory>

class UpdatePaymentRepositoryImpl : public UpdatePaymentRepository {
public:
    explicit UpdatePaymentRepositoryImpl(std::shared_ptr<UpdatePaymentDatasource> updatePaymentDatasource)
        : _updatePaymentDatasource(std::move(updatePaymentDatasource)) {}
    QCoro::Task<palvo::ValueMap> updatePayment(PaymentUpdate payment) override;

private:
    std::shared_ptr<UpdatePaymentDatasource> _updatePaymentDatasource;
};
