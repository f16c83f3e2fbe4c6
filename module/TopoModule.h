#pragma once

#include "BrivantoModule.h"

#include <QObject>

// The plugin's one root object. It holds no state: `install` registers everything the module
// offers with the host it is given.
class TopoModule : public QObject, public BrivantoModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID BrivantoModule_iid FILE "topomodule.json")
    Q_INTERFACES(BrivantoModule)

public:
    int apiVersion() const override;
    int product() const override;
    QString name() const override;
    QString version() const override;
    void install(BrivantoHost* host) override;
};
