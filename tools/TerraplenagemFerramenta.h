#pragma once

// Shared by the source files of the earthworks tool (cut and fill of a platform): the state that
// the dialog's slots and pending pick callbacks hold, and the slots themselves. Not for other
// tools.

#include "Terraplenagem.h"
#include "Terreno.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class BrivantoDesenho;
class BrivantoHost;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QTabWidget;
class QTableWidget;

namespace TerraplenagemFerramenta {

inline const QString kTitulo = QStringLiteral("Corte e Aterro");

// What the last "Desenhar mapa e limite" put on the limit's layer, and the platform it was traced
// from: while that platform is in use, a pick answered with one of those rings keeps it.
struct LimiteDesenhado {
    std::vector<QPointF> plataforma;
    std::vector<std::vector<QPointF>> aneis;
};

// What every slot and pick callback of one dialog shares. Each closure holds a copy: the records
// behind the shared pointers are changed in place, so each sees the others' changes; the widgets
// belong to the dialog and are touched only while it is open.
struct Ferramenta {
    BrivantoHost* host = nullptr;
    BrivantoDesenho* desenho = nullptr;
    QPointer<QDialog> dialogo;

    QListWidget* camadas = nullptr;
    QLabel* infoMdt = nullptr;
    QTabWidget* abas = nullptr;

    QLabel* poligono = nullptr;
    QDoubleSpinBox* cota = nullptr;
    QDoubleSpinBox* caimento = nullptr;
    QDoubleSpinBox* direcao = nullptr;
    QCheckBox* taludes = nullptr;
    QDoubleSpinBox* taludeCorte = nullptr;
    QDoubleSpinBox* taludeAterro = nullptr;
    QDoubleSpinBox* fator = nullptr;
    QDoubleSpinBox* empolamento = nullptr;
    QLabel* resultado = nullptr;

    QCheckBox* cavInteiro = nullptr;
    QDoubleSpinBox* cavPasso = nullptr;
    QTableWidget* cavTabela = nullptr;
    QLabel* cavInfo = nullptr;

    QComboBox* estFonte = nullptr;
    QDoubleSpinBox* estEspacamento = nullptr;
    QLabel* estInfo = nullptr;
    QTableWidget* estTabela = nullptr;
    QCheckBox* estEscrever = nullptr;

    std::shared_ptr<Terreno::Mdt> mdt;
    std::shared_ptr<Terraplenagem::Plataforma> plataforma;
    std::shared_ptr<Terraplenagem::Resultado> ultimo;
    std::shared_ptr<std::vector<Terraplenagem::LinhaCAV>> reservatorio;
    std::shared_ptr<std::vector<Terraplenagem::Estaca>> estacas;
    std::shared_ptr<LimiteDesenhado> desenhado;
};

// Settings: read when the dialog is built (TerraplenagemDialog.cpp), written back here.
void salvarConfiguracoes(const Ferramenta& t);

// Terrain, platform and computations (TerraplenagemCalculo.cpp).
void reconstruirTerreno(const Ferramenta& t);
void escolherPlataforma(const Ferramenta& t);
void recalcular(const Ferramenta& t);
void buscarEquilibrio(const Ferramenta& t);
void atualizarReservatorio(const Ferramenta& t);
Terraplenagem::Taludes lerTaludes(const Ferramenta& t);

// Outputs (TerraplenagemSaidas.cpp).
void desenharMapa(const Ferramenta& t);
void inserirQuadro(const Ferramenta& t);
void exportarExcel(const Ferramenta& t);

} // namespace TerraplenagemFerramenta
