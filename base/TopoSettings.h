#pragma once

#include <QSettings>
#include <QString>

// The layer that holds the stake grid. Every tool compares layer names with it exactly.
extern const QString kCamadaGrade;

// The module's per-user settings: INI format, user scope, organisation and application
// "Brivanto"; every key lies in the group "TOPO". Each use opens its own store and lets it go,
// which writes it.
QSettings topoSettings();
