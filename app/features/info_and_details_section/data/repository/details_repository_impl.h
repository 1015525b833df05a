/*
 * Connects the domain's repository interface to the datasource, so that callers can depend on the
 * interface alone.
 */
#pragma once

#include "app/features/info_and_details_section/domain/details_repository.h"

#include <memory>

class DetailsDatasource;

class DetailsRepositoryImpl final : public DetailsRepository {
public:
    explicit DetailsRepositoryImpl(std::shared_ptr<DetailsDatasource> datasource);

    QCoro::Task<QList<palvo::ValueMap>> storeNewInfoInGym(QString content, QString gymId, QString infoType,
                                                          QString title) override;
    QCoro::Task<QList<palvo::ValueMap>> removeInfoFromGym(QString content, QString gymId, QString infoType,
                                                          QString title) override;
    QCoro::Task<QList<palvo::ValueMap>> editInfoInGym(palvo::ValueMap oldEntry, palvo::ValueMap newEntry,
                                                      QString gymId) override;

private:
    /* Shared ownership keeps the datasource alive as long as the repository. A shared_ptr member
       also works with the forward declaration above, since its deleter is fixed when the pointer
       is created. */
    std::shared_ptr<DetailsDatasource> _detailsDatasource;
};
