#pragma once

// The interface through which the host drives a module: it casts the plugin's root object to it
// with qobject_cast and calls `install` once with itself.

#include <QObject>
#include <QString>

class BrivantoHost;

#define BrivantoModule_iid "br.com.brivanto.Brivanto.Module/1"

class BrivantoModule {
public:
    virtual ~BrivantoModule() = default;
    virtual int apiVersion() const = 0;
    virtual int product() const = 0;
    virtual QString name() const = 0;
    virtual QString version() const = 0;
    virtual void install(BrivantoHost* host) = 0;
};

Q_DECLARE_INTERFACE(BrivantoModule, BrivantoModule_iid)
