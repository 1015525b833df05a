#pragma once

#include <QCoroTask>

class QWidget;



// The composition root: fills the service locator and the controller registry once, at start.
class PalvoDI {
public:
    static PalvoDI& instance();

    QCoro::Task<void> initDependencyInjection();
    // Registers the localised texts of the running locale, once; later calls do nothing.
    void getAppLocalizationDependency(QWidget* context);

private:
    PalvoDI() = default;
    QCoro::Task<void> _injectThirdPartyDependency();
    void injectDataSources();
    void injectStates();
    void injectRepositories();
    void injectControllers();
};
