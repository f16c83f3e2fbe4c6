#pragma once

// Numbers shown to people: dialogs, tables and texts in the drawing, legends. Files never use
// these; they take the C locale's forms.

#include <QLocale>
#include <QString>

// Portuguese (Brazil): decimal comma, "." grouping. Each tool dialog takes it as its locale, so
// that its number fields, which inherit it, read like the results beside them on any machine.
const QLocale& localBr();

// `valor` in fixed notation with `casas` decimals in the pt-BR locale. A value that rounds to
// zero shows without a sign ("0,00", never "-0,00").
QString numeroBr(double valor, int casas);
