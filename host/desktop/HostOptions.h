#pragma once

// The desktop host's command line. Qt never sees it: Qt takes its own options (-plugin, -style,
// -platform, ...) out of the arguments it is given, with one dash or two, and would take ours.
// Qt's settings come from the environment instead (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...).

#include <QString>
#include <QStringList>

namespace host {

struct HostOptions {
    QString plugin;   // the module's plugin file
    QString snapshot; // save a picture of the window here and quit; empty: run
    QString drawing;  // the drawing to open; empty: none
    bool help = false;
};

// Reads the arguments after the program's name: "--plugin FILE", "--snapshot IMAGE" (either also
// as "--name=value"), "-h" or "--help", at most one drawing, and "--" before a drawing whose name
// starts with a dash. False with the reason in Portuguese.
bool parseHostOptions(const QStringList& arguments, HostOptions* options, QString* error);

// The help text.
QString hostUsage();

} // namespace host
