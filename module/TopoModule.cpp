/*
 * Answers the host's identity queries with fixed values and passes install straight to
 * instalarTopografia, which registers the module's icons, menu, palette and commands.
 */
#include "TopoModule.h"

#include "TopoMenu.h"

int TopoModule::apiVersion() const
{
    return 15;
}

int TopoModule::product() const
{
    return 4;
}

QString TopoModule::name() const
{
    return QStringLiteral("Brivanto Topografia");
}

QString TopoModule::version() const
{
    return QStringLiteral("1.0");
}

void TopoModule::install(BrivantoHost* host)
{
    instalarTopografia(host);
}
