/*
 * Builds a tool dialog's push button that Enter never presses, named only when given a name.
 */
#include "DialogoFerramenta.h"

#include <QPushButton>

QPushButton* botaoDeFerramenta(const QString& texto, const QString& nomeObjeto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    if (!nomeObjeto.isEmpty())
        b->setObjectName(nomeObjeto);
    b->setAutoDefault(false);
    return b;
}
