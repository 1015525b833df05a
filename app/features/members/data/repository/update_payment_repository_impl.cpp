/*
 * Hands the payment to the datasource and returns its task unchanged.
 */
#include "app/features/members/data/repository/update_payment_repository_impl.h"

QCoro::Task<palvo::ValueMap> UpdatePaymentRepositoryImpl::updatePayment(PaymentUpdate payment) {
    return _updatePaymentDatasource->updatePayment(std::move(payment));
}
