/*
 * Passes the three writes of the gym's information entries on to the datasource unchanged. The
 * methods are plain functions, not coroutines: they hand back the datasource's own task, so its
 * result or exception reaches the caller at the co_await.
 */
#include "app/features/info_and_details_section/data/repository/details_repository_impl.h"

#include "app/features/info_and_details_section/data/datsource/details_datasource.h"

// The datasource must not be null, as each method dereferences it without a test.
DetailsRepositoryImpl::DetailsRepositoryImpl(std::shared_ptr<DetailsDatasource> datasource)
    : _detailsDatasource(std::move(datasource)) {}

QCoro::Task<QList<palvo::ValueMap>> DetailsRepositoryImpl::storeNewInfoInGym(QString content, QString gymId,
                                                                             QString infoType, QString title) {
    // The strings are moved into the parameters of the datasource's coroutine, which keeps them in
    // its own frame.
    return _detailsDatasource->storeNewInfoInGym(std::move(content), std::move(gymId), std::move(infoType), std::move(title));
}

QCoro::Task<QList<palvo::ValueMap>> DetailsRepositoryImpl::removeInfoFromGym(QString content, QString gymId,
                                                                             QString infoType, QString title) {
    return _detailsDatasource->removeInfoFromGym(std::move(content), std::move(gymId), std::move(infoType), std::move(title));
}

QCoro::Task<QList<palvo::ValueMap>> DetailsRepositoryImpl::editInfoInGym(palvo::ValueMap oldEntry,
                                                                         palvo::ValueMap newEntry, QString gymId) {
    return _detailsDatasource->editInfoInGym(std::move(oldEntry), std::move(newEntry), std::move(gymId));
}
