#include "ComumDialogos.h"

#include <QDialog>
#include <QPushButton>

#include <cmath>

QPushButton* botaoDeDialogo(const QString& texto, const QString& nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    if (!nome.isEmpty())
        b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

double areaDoAnel(const std::vector<QPointF>& v)
{
    if (v.empty())
        return 0.0;
    const QPointF o = v.front();
    double dobro = 0.0;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        const QPointF a = v[i] - o;
        const QPointF b = v[i + 1] - o;
        dobro += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(dobro) / 2.0;
}

bool dialogoAberto(const QPointer<QDialog>& dialogo)
{
    return dialogo && dialogo->testAttribute(Qt::WA_DeleteOnClose);
}
