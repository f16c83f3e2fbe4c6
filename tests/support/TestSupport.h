#pragma once

// Helpers that every test executable shares.

#include <QString>

namespace teste {

// A file of the shipped test data (tests/data).
QString arquivoDeDados(const QString& nome);

// The folder that holds this run's settings store and scratch files; emptied at start.
QString pastaTemporaria();

} // namespace teste
